// The board's memory and database: loading at start and the board requests.
#include "server/form3.h"

#include "common/nachrichten.h"
#include "common/text.h"
#include "common/zahl.h"
#include "common/zeit.h"
#include "server/crypt_text.h"

#include <QDir>


void Form3::db_laden()
{
    geladen = false;
    const QString zurueckspielen = QStringLiteral(
        "Der Server l\u00E4sst keine Administrator-Anmeldung zu. Bitte Mitarbeiter.db aus einer "
        "Sicherungskopie zur\u00FCckspielen und den Server neu starten.");
    if (!db.db_oeffnen(gemeinsam.programm_ordner)) {
        melde(QStringLiteral("Datenbank kann nicht ge\u00F6ffnet werden: %1\r\n"
                             "Keine \u00C4nderung wird gespeichert. %2").arg(db.fehler(), zurueckspielen));
        return;
    }
    QStringList fehlt;
    if (!lade_mitarbeiter())
        fehlt.append(QStringLiteral("tab_Mitarbeiter"));
    if (!lade_status())
        fehlt.append(QStringLiteral("tab_Status"));
    lade_msn();
    if (const auto pw = speicher.lies_admin_pw())
        admin_pw = entschluesseln(*pw, gemeinsam.g_schluessel);
    else
        fehlt.append(QStringLiteral("tab_pw"));
    geladen = fehlt.isEmpty();

    // One message at start says everything that is wrong with the file.
    QStringList text;
    if (db.neu_angelegt())
        text.append(QStringLiteral("Die Datenbank %1 war %2 und wurde neu angelegt: "
                                   "alle Pl\u00E4tze sind frei, das Administrator-Passwort ist leer.")
                        .arg(QDir::toNativeSeparators(db.pfad()),
                             db.war_leer() ? QStringLiteral("leer") : QStringLiteral("nicht vorhanden")));
    if (!geladen)
        text.append(QStringLiteral("Die Datenbank %1 konnte nicht gelesen werden (%2). %3")
                        .arg(QDir::toNativeSeparators(db.pfad()), fehlt.join(QStringLiteral(", ")), zurueckspielen));
    if (!db.schreibbar())
        text.append(QStringLiteral("%1\r\nKeine \u00C4nderung wird gespeichert. Bitte Schreibrecht und freien "
                                   "Platz pr\u00FCfen und den Server neu starten.").arg(db.fehler()));
    if (!text.isEmpty())
        melde(text.join(QStringLiteral("\r\n\r\n")));
}

// False when the table could not be read; a row count other than 8000 loads
// nothing and is no error.
bool Form3::lade_mitarbeiter()
{
    const auto anzahl = speicher.lies_brett(db_mitarbeiter);
    if (!anzahl)
        return false;
    if (*anzahl != ANZ_PLAETZE)
        return true;
    brett_geaendert();
    for (int k = 0; k < ANZ_PLAETZE; ++k) {
        if (!db_mitarbeiter[size_t(k)].Anzeige.isEmpty())
            letztes_objekt = int16_t(k);
    }
    return true;
}

// False unless all 20 statuses were read.
bool Form3::lade_status()
{
    bool ok = false;
    const QList<StatusDaten> liste = speicher.lies_status(ok);
    for (int i = 0; i < ANZ_STATUS && i < liste.size(); ++i)
        gemeinsam.status_liste[i] = liste[i];
    return ok && liste.size() >= ANZ_STATUS;
}

void Form3::lade_msn()
{
    const QList<QString> liste = speicher.lies_msn();
    for (int i = 0; i < ANZ_MSN && i < liste.size(); ++i)
        gemeinsam.msn_liste[i] = liste[i];
}

void Form3::setze_status(const QString& msg, int16_t)
{
    const StatusNeu anfrage = lies_status_neu(felder(msg));
    const int32_t platz = anfrage.platz;
    const int16_t status = anfrage.status;
    const QString& notiz = anfrage.info;
    const QDateTime jetzt = uhr();
    const QString zeit = zeit_text(jetzt);

    MitarbeiterDaten& m = aendere_platz(platz);
    m.Status = status;
    m.Zeit = zeit;
    m.Notiz = notiz;
    if (speicher.setze_status(platz + 1, status, zeit, notiz) != 1)
        return;
    Server_SendMessage(baue_neuer_status(platz, status, zeit, notiz), -1, -1);
    // The line belongs to the change: the login and month it was made in.
    if (!m.Login.isEmpty())
        nach_versand([this, login = m.Login, jetzt, zeit, status] { haenge_verlauf_an(login, jetzt, zeit, status); });
}

void Form3::setze_info(const QString& msg, int16_t)
{
    const InfoNeu anfrage = lies_info_neu(felder(msg));
    const int32_t platz = anfrage.platz;
    const QString& notiz = anfrage.info;
    if (speicher.setze_notiz(platz + 1, notiz) != 1)
        return;
    MitarbeiterDaten& m = aendere_platz(platz);
    m.Notiz = notiz;
    Server_SendMessage(baue_neuer_status(platz, m.Status, m.Zeit, notiz), -1, -1);
}

void Form3::aendere_mitarbeiter(const QString& msg, int16_t index)
{
    const QStringList f = felder(msg);
    const int32_t platz = lies_mitarbeiter_aendern_platz(f).value_or(0);
    MitarbeiterDaten neu;
    lies_mitarbeiter_aendern(f, neu, Zahlfehler::null);
    const QString& login = neu.Login;
    const int16_t ueberschrift = neu.ist_label;

    const QList<BrettZeile> gefunden = speicher.zeilen_mit_login(login, 1);
    const bool vergeben = !gefunden.isEmpty() && gefunden[0].LNr != platz + 1;
    if (vergeben && ueberschrift != 1) {
        Server_SendMessage(baue_login_doppelt(), index, -1);
        return;
    }
    if (speicher.setze_platzdaten(platz + 1, neu) != 1)
        return;
    MitarbeiterDaten& m = aendere_platz(platz);
    lies_mitarbeiter_aendern(f, m, Zahlfehler::null);
    if (platz > letztes_objekt && !m.Anzeige.isEmpty())
        letztes_objekt = int16_t(platz);
    Server_SendMessage(msg, -1, -1);
}

void Form3::setze_farben(const QString& msg, int16_t index)
{
    StatusListe& liste = gemeinsam.status_liste;
    lies_neue_farben(felder(msg), liste, Zahlfehler::null);
    // The workstations follow the shared list, which has changed whatever the file took.
    speicher.setze_farben(liste);
    Server_SendMessage(msg, -1, index);
}

void Form3::setze_msn(const QString& msg, int16_t)
{
    const MsnListe msn = lies_neue_msn(felder(msg));
    if (speicher.setze_msn(msn) == 1)
        Server_SendMessage(msg, -1, -1);
}

void Form3::sende_alle_mitarbeiter(int16_t index)
{
    sende_teile(brett_teile(), index, -1);
}

// Up to 200 logins may ask for the 1 MB board at once: it is built once per
// change, sized first and written in one pass, and its pieces are shared.
const QList<QByteArray>& Form3::brett_teile()
{
    if (!brett_cache.isEmpty())
        return brett_cache;
    brett_cache = in_stuecke(nach_cp1252(baue_alle_mitarbeiter(letztes_objekt, db_mitarbeiter)), STUECK_SERVER);
    return brett_cache;
}

void Form3::sende_farben(int16_t index)
{
    Server_SendMessage(baue_neue_farben(gemeinsam.status_liste), index, -1);
}

void Form3::sende_msn(int16_t index)
{
    Server_SendMessage(baue_neue_msn(gemeinsam.msn_liste), index, -1);
}
