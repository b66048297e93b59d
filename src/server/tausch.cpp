// The move of a place: two rows exchange everything but their key.
#include "server/form3.h"

#include "common/nachrichten.h"
#include "common/zahl.h"

namespace {

// Columns the exchange writes, by position; the rest stay with the row.
struct Spalte {
    int position;
    const char* name;
    bool zahl;
};
constexpr Spalte tausch_spalten[] = {
    {1, "Nachname", false}, {2, "Vorname", false}, {3, "Login", false},      {4, "Passwort", false},
    {5, "Notiz", false},    {6, "status", true},   {7, "Anzeige", false},    {8, "Funktion", false},
    {13, "Telefon", false}, {14, "darf_fremdsehen", true}, {15, "darf_einstellen", true},
    {16, "ist_label", true}, {17, "zeit", false},
};

QString zelle(const Tabelle& t, int spalte)
{
    return !t.isEmpty() && spalte < t[0].size() ? t[0][spalte] : QString();
}

Anweisung schreibe_zeile(const Tabelle& von, int32_t lnr)
{
    QString sql = QStringLiteral("UPDATE tab_Mitarbeiter SET ");
    QVariantList werte;
    for (const Spalte& s : tausch_spalten) {
        if (!werte.isEmpty())
            sql += QStringLiteral(", ");
        sql += QLatin1String(s.name) + QStringLiteral(" = ?");
        const QString text = zelle(von, s.position);
        werte.append(s.zahl ? QVariant(qlonglong(zahl_oder_0<int64_t>(text))) : QVariant(text));
    }
    sql += QStringLiteral(" WHERE LNr = ?");
    werte.append(lnr);
    return {sql, werte};
}

void uebernimm(MitarbeiterDaten& m, const Tabelle& t)
{
    m.Nachname = zelle(t, 1);
    m.Vorname = zelle(t, 2);
    m.Login = zelle(t, 3);
    m.Anzeige = zelle(t, 7);
    m.Telefon = zelle(t, 13);
    m.Funktion = zelle(t, 8);
    m.darf_fremdsehen = zahl_oder_0<int16_t>(zelle(t, 14));
    m.darf_einstellen = zahl_oder_0<int16_t>(zelle(t, 15));
    m.ist_label = zahl_oder_0<int16_t>(zelle(t, 16));
    m.Status = zahl_oder_0<int16_t>(zelle(t, 6));
    m.Zeit = zelle(t, 17);
    m.Notiz = zelle(t, 5);
}

}  // namespace

void Form3::tausche_mitarbeiter(const QString& msg, int16_t)
{
    const Tauschen anfrage = lies_tauschen(felder(msg));
    const int32_t quelle_lnr = anfrage.quelle + 1;
    const int32_t ziel_lnr = anfrage.ziel + 1;
    const QString abfrage = QStringLiteral("SELECT * FROM tab_Mitarbeiter WHERE LNr = ?");
    Tabelle ziel_zeile, quell_zeile;
    const int32_t ziel_anzahl = db.hole_daten(ziel_zeile, abfrage, {ziel_lnr});
    const int32_t quell_anzahl = db.hole_daten(quell_zeile, abfrage, {quelle_lnr});
    if (quell_anzahl != 1 || ziel_anzahl != 1)
        return;
    // Both rows change together or not at all, so a failing second update cannot leave a place twice.
    if (db.db_ausfuehren_zusammen({schreibe_zeile(quell_zeile, ziel_lnr), schreibe_zeile(ziel_zeile, quelle_lnr)}) != 1)
        return;

    const int32_t quelle = quelle_lnr - 1, ziel = ziel_lnr - 1;
    uebernimm(db_mitarbeiter[ziel], quell_zeile);
    uebernimm(db_mitarbeiter[quelle], ziel_zeile);
    brett_geaendert();
    if (ziel > letztes_objekt && !db_mitarbeiter[ziel].Anzeige.isEmpty())
        letztes_objekt = int16_t(ziel);
    tausche_login(quelle, ziel);

    for (const int32_t platz : {quelle, ziel}) {
        const MitarbeiterDaten& m = db_mitarbeiter[platz];
        Server_SendMessage(baue_mitarbeiter_aendern(platz, m), -1, -1);
        Server_SendMessage(baue_neuer_status(platz, m.Status, m.Zeit, m.Notiz), -1, -1);
    }
}
