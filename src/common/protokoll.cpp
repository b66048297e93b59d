#include "common/protokoll.h"

#include <algorithm>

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
    // The buffer never holds a whole end marker, so only the new bytes and the
    // nine before them can complete one.
    qsizetype ab = 0;
    if (chunk.size() >= ENDE_LAENGE && chunk.startsWith(g_msg_anfang) && chunk.endsWith(g_msg_ende)) {
        puffer = chunk;
    } else {
        ab = std::max<qsizetype>(0, puffer.size() - (ENDE_LAENGE - 1));
        puffer.append(chunk);
    }
    const qsizetype letztes = QByteArrayView(puffer).sliced(ab).lastIndexOf(g_msg_ende);
    if (letztes < 0)
        return std::nullopt;
    const qsizetype ganz = ab + letztes + ENDE_LAENGE;
    if (ganz == puffer.size())
        return std::exchange(puffer, {});
    QByteArray fertig = puffer.first(ganz);
    puffer.remove(0, ganz);
    return fertig;
}

// ---------------------------------------------------------------------------
// Month history

QString baue_hole_verlauf(int32_t platz, const QString& monat)
{
    return QStringLiteral("HOLE_VERLAUF") + g_trenner + QString::number(platz) + g_trenner + monat;
}

QList<VerlaufPaar> lies_hier_verlauf(const QString& payload)
{
    const QStringList f = payload.split(g_trenner);
    QList<VerlaufPaar> paare;
    for (qsizetype i = 1; i + 1 < f.size(); i += 2)
        paare.append({f[i], f[i + 1]});
    return paare;
}

// ---------------------------------------------------------------------------
// Requests of the workstation

QString status_neu(int32_t platz, int32_t status, const QString& zeit, const QString& info)
{
    return nachricht(QStringLiteral("STATUS_NEU"), {QString::number(platz), QString::number(status), zeit, info});
}

// ---------------------------------------------------------------------------
// Requests of the administration dialogs

namespace {

QString flagge(int16_t wert) { return wert == 1 ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

QString baue_neue_farben(const StatusListe& liste)
{
    QStringList f;
    for (const StatusDaten& s : liste)
        f.append(s.Name);
    for (const StatusDaten& s : liste)
        f.append(QString::number(s.Farbe));
    return nachricht(QStringLiteral("NEUE_FARBEN"), f) + g_trenner;
}

QString baue_neue_msn(const MsnListe& msn)
{
    return nachricht(QStringLiteral("NEUE_MSN"), QStringList(msn.begin(), msn.end())) + g_trenner;
}

QString baue_neues_passwort(const QString& alt, const QString& neu)
{
    return nachricht(QStringLiteral("NEUES_PASSWORT"), {alt, neu});
}

QString baue_mitarbeiter_aendern(int32_t platz, const MitarbeiterDaten& m)
{
    return nachricht(QStringLiteral("MITARBEITER_\u00C4NDERN"),
                     {QString::number(platz), m.Nachname, m.Vorname, m.Login, m.Anzeige, m.Telefon, m.Funktion,
                      flagge(m.darf_fremdsehen), flagge(m.darf_einstellen), flagge(m.ist_label)});
}

QString baue_pw_neu(int32_t lnr, const QString& neu)
{
    return nachricht(QStringLiteral("PW_NEU"), {QString::number(lnr), neu});
}
