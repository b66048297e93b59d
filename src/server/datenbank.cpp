#include "server/datenbank.h"

#include "common/farbe.h"
#include "common/log.h"

#include "common/typen.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringView>
#include <array>
#include <cmath>
#include <cstring>
#include <sqlite3.h>
#include <utility>

namespace {

struct StartStatus {
    const char* name;
    int32_t farbe;
};

// The statuses of a new file; the last one marks an empty place.
constexpr std::array<StartStatus, ANZ_STATUS> START_STATUS{{
    {"anwesend", 65280},
    {"abwesend", 255},
    {"Besprechung", 65535},
    {"Pause", 16776960},
    {"Mittagspause", 33023},
    {"Telefonat", 16744448},
    {"außer Haus", 16711935},
    {"Dienstreise", 8388736},
    {"Urlaub", 32768},
    {"krank", 128},
    {"Homeoffice", 8421376},
    {"Schulung", 32896},
    {"Gleitzeit", 8454016},
    {"Termin", 8421631},
    {"Kundenbesuch", 16744576},
    {"Feierabend", 4210752},
    {"nicht stören", 12632256},
    {"gleich zurück", 8454143},
    {"Sonstiges", 16777215},
    {"frei", FARBE_GRAU},
}};
static_assert(STATUS_FREI == ANZ_STATUS - 1);

// SQLite hands over UTF-16 in native order on even addresses (SQLITE_UTF16_ALIGNED).
int vergleiche_ohne_gross_klein(void*, int laenge_a, const void* a, int laenge_b, const void* b)
{
    if (laenge_a == laenge_b && std::memcmp(a, b, static_cast<size_t>(laenge_a)) == 0)
        return 0;
    const QStringView text_a(static_cast<const char16_t*>(a), laenge_a / 2);
    const QStringView text_b(static_cast<const char16_t*>(b), laenge_b / 2);
    return text_a.compare(text_b, Qt::CaseInsensitive);
}

// The collation goes onto the sqlite3 handle of Qt's own connection, so that
// the statements run through Qt Sql can use it. Calling the system's sqlite3
// functions on that handle is sound only because Qt's QSQLITE driver is built
// against the system libsqlite3 (Debian's build), the library linked here: a
// driver with its own copy of SQLite would hand out a handle of another library.
bool setze_sortierung(QSqlDatabase& db, QString& fehler)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) {
        fehler = QStringLiteral("kein SQLite-Handle");
        return false;
    }
    sqlite3* handle = *static_cast<sqlite3* const*>(v.constData());
    if (!handle) {
        fehler = QStringLiteral("kein SQLite-Handle");
        return false;
    }
    const int rc = sqlite3_create_collation_v2(handle, OHNE_GROSS_KLEIN, SQLITE_UTF16_ALIGNED,
                                               nullptr, vergleiche_ohne_gross_klein, nullptr);
    if (rc != SQLITE_OK) {
        fehler = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    return true;
}

// A text that is not there (a missing request field) is the empty text; bound
// as Null it would match no "Login = ?" and leave Null in the row.
void binde(QSqlQuery& q, const QVariantList& werte)
{
    for (const QVariant& wert : werte) {
        const bool fehlender_text = wert.typeId() == QMetaType::QString && wert.toString().isNull();
        q.addBindValue(fehlender_text ? QVariant(QStringLiteral("")) : wert);
    }
}

bool fuehre_aus(QSqlDatabase& db, const QString& sql, const QVariantList& werte, QString* fehler = nullptr)
{
    QSqlQuery q(db);
    bool ok = q.prepare(sql);
    if (ok) {
        binde(q, werte);
        ok = q.exec();
    }
    if (!ok && fehler)
        *fehler = q.lastError().text();
    return ok;
}

// Whole numbers as plain decimal text, whatever the storage class.
QString als_text(const QVariant& wert)
{
    if (wert.isNull())
        return {};
    switch (wert.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(wert.toLongLong());
    case QMetaType::Double: {
        const double d = wert.toDouble();
        if (std::isfinite(d) && d == std::trunc(d))
            return d == 0 ? QStringLiteral("0") : QString::number(d, 'f', 0);
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return wert.toString();
    }
}

bool lege_an(QSqlDatabase& db, QString& fehler)
{
    const QStringList tabellen{
        QStringLiteral("CREATE TABLE tab_Mitarbeiter ("
                       "LNr INTEGER PRIMARY KEY, Nachname TEXT, Vorname TEXT, Login TEXT, "
                       "Passwort TEXT, Notiz TEXT, status INTEGER, Anzeige TEXT, Funktion TEXT, "
                       "Reserve1 TEXT, Reserve2 TEXT, Reserve3 TEXT, Reserve4 TEXT, Telefon TEXT, "
                       "darf_fremdsehen INTEGER, darf_einstellen INTEGER, ist_label INTEGER, "
                       "zeit TEXT)"),
        QStringLiteral("CREATE TABLE tab_Status (LNr INTEGER PRIMARY KEY, Name TEXT, Farbe INTEGER)"),
        QStringLiteral("CREATE TABLE tab_msn (LNr INTEGER PRIMARY KEY, msn TEXT)"),
        QStringLiteral("CREATE TABLE tab_pw (pw TEXT)"),
    };
    for (const QString& sql : tabellen)
        if (!fuehre_aus(db, sql, {}, &fehler))
            return false;

    if (!fuehre_aus(db,
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO tab_Mitarbeiter "
                                   "SELECT i, '', '', '', '', '', 0, '', '', '', '', '', '', '', 0, 0, 0, '' FROM n"),
                    {ANZ_PLAETZE}, &fehler))
        return false;

    for (int i = 0; i < ANZ_STATUS; ++i)
        if (!fuehre_aus(db, QStringLiteral("INSERT INTO tab_Status (LNr, Name, Farbe) VALUES (?, ?, ?)"),
                        {i + 1, QString::fromUtf8(START_STATUS[i].name), START_STATUS[i].farbe}, &fehler))
            return false;

    if (!fuehre_aus(db,
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO tab_msn SELECT i, '' FROM n"),
                    {ANZ_MSN}, &fehler))
        return false;

    // The cipher turns the empty password into the empty text.
    return fuehre_aus(db, QStringLiteral("INSERT INTO tab_pw (pw) VALUES ('')"), {}, &fehler);
}

}  // namespace

Datenbank::Datenbank(QString verbindungsname) : name(std::move(verbindungsname)) {}

Datenbank::~Datenbank()
{
    schliessen();
}

void Datenbank::schliessen()
{
    if (!db.isValid())
        return;
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

bool Datenbank::db_oeffnen(const QString& ordner)
{
    schliessen();
    letzter_fehler.clear();
    angelegt = false;
    datei = QDir(ordner).filePath(QStringLiteral("Mitarbeiter.db"));
    auto scheitern = [&](const QString& grund) {
        letzter_fehler = QStringLiteral("%1 l\u00E4sst sich nicht \u00F6ffnen: %2").arg(QDir::toNativeSeparators(datei), grund);
        schliessen();
        return false;
    };
    // Only a file that is not there (or holds nothing, as a creation cut short
    // leaves it) is created; anything else is somebody's data.
    const QFileInfo vorher(datei);
    leer_vorgefunden = vorher.exists() && vorher.isFile() && vorher.size() == 0;
    const bool neu = !vorher.exists() || leer_vorgefunden;

    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(datei);
    if (!db.open())
        return scheitern(db.lastError().text());

    QString grund;
    if (!setze_sortierung(db, grund))
        return scheitern(grund);

    // Reading the schema proves the file is a database.
    bool gelesen = false;
    qlonglong tabellen = 0;
    {
        QSqlQuery probe(db);
        gelesen = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && probe.next();
        if (gelesen)
            tabellen = probe.value(0).toLongLong();
        else
            grund = probe.lastError().text();
    }
    if (!gelesen)
        return scheitern(grund);
    // One fdatasync per change instead of the rollback journal's four, just as
    // durable; the file stays an ordinary SQLite database. Only once the file is
    // known to be sound, since switching writes to it.
    const auto schalte_wal = [&] {
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=FULL"));
    };
    if (!neu) {
        if (tabellen == 0)
            return scheitern(QStringLiteral("die Datei enth\u00E4lt keine Tabellen"));
        // Damaged pages would otherwise show only when a request happens to touch them.
        QSqlQuery pruefung(db);
        if (!pruefung.exec(QStringLiteral("PRAGMA integrity_check")) || !pruefung.next())
            return scheitern(pruefung.lastError().text());
        const QString befund = pruefung.value(0).toString();
        if (befund != QStringLiteral("ok"))  // the first finding is enough to tell
            return scheitern(QStringLiteral("die Datei ist besch\u00E4digt (%1)")
                                 .arg(befund.split(u'\n').mid(0, 2).join(u' ')));
        schalte_wal();
        return true;
    }
    if (!db.transaction())
        return scheitern(db.lastError().text());
    if (!lege_an(db, grund)) {
        db.rollback();
        return scheitern(grund);
    }
    if (!db.commit()) {
        grund = db.lastError().text();
        db.rollback();
        return scheitern(grund);
    }
    schalte_wal();
    angelegt = true;
    return true;
}

bool Datenbank::schreibbar()
{
    if (!db.isOpen())
        return false;
    // A change that is rolled back needs what every real one needs: the file and its journal.
    QString grund;
    const bool begonnen = db.transaction();
    const bool ok = begonnen && fuehre_aus(db, QStringLiteral("UPDATE tab_pw SET pw = pw"), {}, &grund);
    if (!begonnen)
        grund = db.lastError().text();
    else
        db.rollback();
    if (!ok)
        letzter_fehler = QStringLiteral("%1 l\u00E4sst sich nicht beschreiben: %2").arg(QDir::toNativeSeparators(datei), grund);
    return ok;
}

int16_t Datenbank::abgelehnt(const QString& grund) const
{
    // The requester is never told; the server's operator is.
    qCWarning(tablomat_log, "\u00C4nderung nicht gespeichert (%s): %s",
              qUtf8Printable(QDir::toNativeSeparators(datei)), qUtf8Printable(grund));
    return 0;
}

// A file deleted while it is open still takes changes (into its journal), which
// would all be gone at the next start.
std::optional<QString> Datenbank::nicht_schreibbar() const
{
    if (!db.isOpen())
        return QStringLiteral("Datenbank nicht ge\u00F6ffnet");
    if (!QFileInfo::exists(datei))
        return QStringLiteral("die Datei ist nicht mehr vorhanden");
    return std::nullopt;
}

int16_t Datenbank::db_ausfuehren(const QString& sql, const QVariantList& werte)
{
    if (const auto grund = nicht_schreibbar())
        return abgelehnt(*grund);
    QString grund;
    return fuehre_aus(db, sql, werte, &grund) ? 1 : abgelehnt(grund);
}

int16_t Datenbank::db_ausfuehren_zusammen(const QList<Anweisung>& anweisungen)
{
    if (const auto grund = nicht_schreibbar())
        return abgelehnt(*grund);
    if (!db.transaction())
        return abgelehnt(db.lastError().text());
    QString grund;
    for (const Anweisung& a : anweisungen) {
        if (!fuehre_aus(db, a.sql, a.werte, &grund)) {
            db.rollback();
            return abgelehnt(grund);
        }
    }
    if (!db.commit()) {
        grund = db.lastError().text();
        db.rollback();
        return abgelehnt(grund);
    }
    return 1;
}

int Ergebniszeile::spalten() const
{
    return q.record().count();
}

QString Ergebniszeile::text(int spalte) const
{
    return als_text(q.value(spalte));
}

int32_t Datenbank::hole_daten(Tabelle& daten, const QString& sql, const QVariantList& werte)
{
    Tabelle zeilen;
    int spalten = 0;
    const int32_t anzahl = hole_zeilen(sql, werte, [&](const Ergebniszeile& z) {
        if (zeilen.isEmpty())
            spalten = z.spalten();
        QStringList zeile;
        zeile.reserve(spalten + 1);
        for (int j = 0; j < spalten; ++j)
            zeile.append(z.text(j));
        zeile.append(QString());
        zeilen.append(std::move(zeile));
    });
    if (anzahl == 0) {
        daten = Tabelle{QStringList{QString()}};
        return 0;
    }
    zeilen.append(QStringList(spalten + 1, QString()));
    daten = std::move(zeilen);
    return anzahl;
}

int32_t Datenbank::hole_zeilen(const QString& sql, const QVariantList& werte,
                               const std::function<void(const Ergebniszeile&)>& zeile)
{
    abfrage_ok = false;
    if (!db.isOpen())
        return 0;

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return 0;
    binde(q, werte);
    if (!q.exec())
        return 0;

    // The count is known only at the end; a failure on the way keeps the rows read.
    const Ergebniszeile z(q);
    int32_t anzahl = 0;
    while (q.next()) {
        zeile(z);
        ++anzahl;
    }
    abfrage_ok = !q.lastError().isValid();
    return anzahl;
}
