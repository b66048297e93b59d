#include "server/empfang.h"

#include "common/protokoll.h"

QList<QByteArray> empfange_stueck(QByteArray& puffer, const QByteArray& chunk)
{
    if (chunk.size() >= ENDE_LAENGE && chunk.startsWith(g_msg_anfang) && chunk.endsWith(g_msg_ende))
        puffer = chunk;
    else
        puffer.append(chunk);
    if (puffer.size() < ENDE_LAENGE || !puffer.endsWith(g_msg_ende))
        return {};
    const QByteArray text = std::exchange(puffer, {});
    QList<QByteArray> nachrichten;
    qsizetype von = 0;
    for (qsizetype ende; (ende = text.indexOf(g_msg_ende, von)) >= 0; von = ende + ENDE_LAENGE)
        if (ende - von > 1)
            nachrichten.append(text.sliced(von + 1, ende - von - 1));
    return nachrichten;
}
