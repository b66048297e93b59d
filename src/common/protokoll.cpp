/*
 * Frames payloads for the wire and takes framed text back out of received chunks. in_stuecke
 * splits a payload into pieces and puts the start marker on the first and the end marker on the
 * last. nimm_stueck gathers chunks in a per-connection buffer and uses letztes_ende to find the
 * last end marker. The other helpers split a payload at TABs, test its keyword and strip separator
 * and marker characters from field text.
 */
#include "common/protokoll.h"

#include "common/text.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the last end marker starts, or -1. Searched backwards for its last
// byte, which message text hardly ever holds: bytes without a marker cost one
// pass of memrchr.
qsizetype letztes_ende(QByteArrayView bytes)
{
    qsizetype bis = bytes.size();
    while (bis >= ENDE_LAENGE) {
        const void* p = memrchr(bytes.data(), g_msg_ende.back(), size_t(bis));
        if (!p)
            return -1;
        const qsizetype ende = static_cast<const char*>(p) - bytes.data() + 1;
        if (bytes.first(ende).endsWith(g_msg_ende))
            return ende - ENDE_LAENGE;
        // The byte found does not close a marker, so the search continues before it.
        bis = ende - 1;
    }
    return -1;
}

}  // namespace

QList<QByteArray> in_stuecke(const QByteArray& payload, qsizetype stueck)
{
    if (payload.size() <= stueck)
        return {g_msg_anfang + payload + g_msg_ende};
    // Example: 25000 bytes in pieces of 10000 give three pieces of 10000, 10000 and 5000; exactly
    // 20000 also gives three, the last holding only the end marker.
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

bool hat_wort(QByteArrayView payload, QStringView wort)
{
    const qsizetype tab = payload.indexOf('\t');
    return aus_cp1252(tab < 0 ? payload : payload.first(tab)) == wort;
}

QString als_feld(const QString& text)
{
    const auto fremd = [](QChar c) { return ist_trenner_oder_marke(c.unicode()); };
    if (std::none_of(text.cbegin(), text.cend(), fremd))
        return text;
    QString sauber = text;
    sauber.removeIf(fremd);
    return sauber;
}

QString nachricht(QStringView wort, const QStringList& f)
{
    QString text = wort.toString();
    for (const QString& feld : f)
        text += g_trenner + als_feld(feld);
    return text;
}

std::optional<QByteArray> nimm_stueck(QByteArray& puffer, const QByteArray& chunk)
{
    // The buffer never holds a whole end marker, so only the new bytes and the
    // nine before them can complete one.
    qsizetype ab = 0;
    // A chunk that is a whole framed message by itself replaces the buffer and drops any
    // unfinished text it held.
    if (chunk.size() >= ENDE_LAENGE && chunk.startsWith(g_msg_anfang) && chunk.endsWith(g_msg_ende)) {
        puffer = chunk;
    } else {
        // Example: a 100-byte buffer is searched from byte 91, so a marker split across old and
        // new bytes is still found.
        ab = std::max<qsizetype>(0, puffer.size() - (ENDE_LAENGE - 1));
        puffer.append(chunk);
    }
    const qsizetype letztes = letztes_ende(QByteArrayView(puffer).sliced(ab));
    if (letztes < 0)
        return std::nullopt;
    const qsizetype ganz = ab + letztes + ENDE_LAENGE;
    if (ganz == puffer.size())
        return std::exchange(puffer, {});
    QByteArray fertig = puffer.first(ganz);
    puffer.remove(0, ganz);
    return fertig;
}
