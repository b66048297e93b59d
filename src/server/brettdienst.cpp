/*
 * Sets up the board service and loads its state at start. The constructor hands the delay limits
 * to the password delay, starts its clock and connects a single-shot precise timer to
 * gib_antworten_frei. db_laden opens Mitarbeiter.db in the program folder and reads the board,
 * statuses, MSNs and administrator password through Brettspeicher. It sets geladen only when every
 * required table was read, then gathers all problems into one text that melde logs and emits.
 * Until db_laden creates db_mitarbeiter, brett() answers from freies_brett().
 */
#include "server/brettdienst.h"

#include "common/log.h"
#include "server/crypt_text.h"

#include <QDir>

Brettdienst::Brettdienst(Gemeinsam& g, Verbindungen& n, std::function<QDateTime()> u, const Bremsgrenzen& b,
                         QObject* parent)
    : QObject(parent), gemeinsam(g), netz(n), db(QStringLiteral("tablomat_%1").arg(quintptr(this))), uhr(std::move(u))
{
    bremse.setze_grenzen(b);
    laufzeit.start();
    antwort_uhr.setSingleShot(true);
    antwort_uhr.setTimerType(Qt::PreciseTimer);
    connect(&antwort_uhr, &QTimer::timeout, this, &Brettdienst::gib_antworten_frei);
}

const std::array<MitarbeiterDaten, ANZ_PLAETZE>& Brettdienst::brett() const
{
    return db_mitarbeiter ? *db_mitarbeiter : freies_brett();
}

void Brettdienst::melde(const QString& text)
{
    qCWarning(tablomat_log, "%s", qUtf8Printable(text));
    emit meldung(text);
}

void Brettdienst::db_laden()
{
    // Reset first, so an early return below leaves the administrator login barred.
    geladen = false;
    // Made only once; a repeated db_laden reuses the array, and a board that is not replaced keeps
    // its old contents.
    if (!db_mitarbeiter)
        db_mitarbeiter = std::make_unique<std::array<MitarbeiterDaten, ANZ_PLAETZE>>();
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
    // The MSNs do not count toward geladen.
    lade_msn();
    // A tab_pw without rows gives the empty text, so only a failed read counts as missing.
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
    // Tested even when everything was read, so a read-only file is reported at start.
    if (!db.schreibbar())
        text.append(QStringLiteral("%1\r\nKeine \u00C4nderung wird gespeichert. Bitte Schreibrecht und freien "
                                   "Platz pr\u00FCfen und den Server neu starten.").arg(db.fehler()));
    if (!text.isEmpty())
        melde(text.join(QStringLiteral("\r\n\r\n")));
}

// False when the table could not be read; a row count other than 8000 loads
// nothing and is no error.
bool Brettdienst::lade_mitarbeiter()
{
    const auto anzahl = speicher.lies_brett(*db_mitarbeiter);
    if (!anzahl)
        return false;
    // A row count other than ANZ_PLAETZE leaves the board and letztes_objekt untouched, yet counts
    // as read.
    if (*anzahl != ANZ_PLAETZE)
        return true;
    // Drops the cached board message so brett_teile builds it again from the new places.
    brett_geaendert();
    // letztes_objekt ends at the highest index with a non-empty Anzeige. With places 3 and 17
    // shown it becomes 17; with none shown it keeps its previous value.
    for (int k = 0; k < ANZ_PLAETZE; ++k) {
        if (!(*db_mitarbeiter)[size_t(k)].Anzeige.isEmpty())
            letztes_objekt = int16_t(k);
    }
    return true;
}

// False unless all 20 statuses were read.
bool Brettdienst::lade_status()
{
    bool ok = false;
    const QList<StatusDaten> liste = speicher.lies_status(ok);
    // Copies at most ANZ_STATUS entries; a shorter list leaves the remaining entries of
    // status_liste unchanged.
    for (int i = 0; i < ANZ_STATUS && i < liste.size(); ++i)
        gemeinsam.status_liste[i] = liste[i];
    return ok && liste.size() >= ANZ_STATUS;
}

void Brettdienst::lade_msn()
{
    const QList<QString> liste = speicher.lies_msn();
    // Rows beyond ANZ_MSN are ignored, and a failed read is not reported.
    for (int i = 0; i < ANZ_MSN && i < liste.size(); ++i)
        gemeinsam.msn_liste[i] = liste[i];
}
