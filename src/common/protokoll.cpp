#include "common/protokoll.h"

QList<QByteArray> in_stuecke(const QByteArray& payload, qsizetype stueck)
{
    if (payload.size() <= stueck)
        return {g_msg_anfang + payload + g_msg_ende};
    const qsizetype n = payload.size() / stueck + 1;
    QList<QByteArray> teile;
    teile.reserve(n);
    for (qsizetype k = 0; k < n; ++k) {
        QByteArray teil = payload.mid(k * stueck, stueck);
        if (k == 0)
            teil.prepend(g_msg_anfang);
        if (k == n - 1)
            teil.append(g_msg_ende);
        teile.append(teil);
    }
    return teile;
}

QStringList felder(const QString& payload)
{
    return payload.split(QChar(9));
}

QString nachricht(const QString& wort, const QStringList& f)
{
    return f.isEmpty() ? wort : wort + g_trenner + f.join(g_trenner);
}

std::optional<QByteArray> nimm_stueck(QByteArray& puffer, const QByteArray& chunk)
{
    if (chunk.size() >= ENDE_LAENGE && chunk.startsWith(g_msg_anfang) && chunk.endsWith(g_msg_ende))
        puffer = chunk;
    else
        puffer.append(chunk);
    if (puffer.size() < ENDE_LAENGE || !puffer.endsWith(g_msg_ende))
        return std::nullopt;
    return std::exchange(puffer, {});
}

// ---------------------------------------------------------------------------
// Requests of the workstation

QString status_neu(int32_t platz, int32_t status, const QString& zeit, const QString& info)
{
    return nachricht(QStringLiteral("STATUS_NEU"), {QString::number(platz), QString::number(status), zeit, info});
}
