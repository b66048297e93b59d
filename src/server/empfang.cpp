#include "server/empfang.h"

#include "common/protokoll.h"

QList<QByteArray> empfange_stueck(QByteArray& puffer, const QByteArray& chunk)
{
    const auto ganz = nimm_stueck(puffer, chunk);
    if (!ganz)
        return {};
    const QByteArray& text = *ganz;
    // Cut at every end marker; each piece loses its first character, the start marker.
    QList<QByteArray> nachrichten;
    qsizetype von = 0;
    for (qsizetype ende; (ende = text.indexOf(g_msg_ende, von)) >= 0; von = ende + ENDE_LAENGE)
        if (ende - von > 1)
            nachrichten.append(text.sliced(von + 1, ende - von - 1));
    return nachrichten;
}
