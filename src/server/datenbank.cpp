#include "server/datenbank.h"

#include "common/farbe.h"
#include "common/log.h"

#include "common/typen.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringView>
#include <array>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <memory>
#include <string_view>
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

// The connection's sqlite3 handle, for the collation and the queries. Calling
// the system's sqlite3 functions on it is sound only because Qt's QSQLITE
// driver is built against the system libsqlite3 (Debian's build), the library
// linked here: a driver with its own copy of SQLite would hand out a handle of
// another library.
sqlite3* sqlite_handle(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// Runs arbeit in one transaction: true when all of it stands, else false,
// nothing of it stands and grund says why.
template <typename Arbeit>
bool in_einem_zug(QSqlDatabase& db, QString& grund, Arbeit arbeit)
{
    if (!db.transaction()) {
        grund = db.lastError().text();
        return false;
    }
    if (!arbeit()) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        grund = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// The collation goes onto Qt's own connection, so that the statements run
// through Qt Sql can use it.
bool setze_sortierung(sqlite3* handle, QString& fehler)
{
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

// Whole numbers as plain decimal text, whatever the storage class.
QString als_text(double d)
{
    if (std::isfinite(d) && d == std::trunc(d))
        return d == 0 ? QStringLiteral("0") : QString::number(d, 'f', 0);
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// Statements go to the sqlite3 handle itself: Qt Sql would turn every value
// read into a QVariant of UTF-16 first, which at start costs more than the read.
// The values go to the '?' placeholders in order; all of them must be given.
bool binde(sqlite3_stmt* anweisung, const QVariantList& werte)
{
    int n = 0;
    for (const QVariant& wert : werte) {
        ++n;
        int rc = SQLITE_OK;
        switch (wert.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = wert.isNull() ? sqlite3_bind_null(anweisung, n) : sqlite3_bind_int64(anweisung, n, wert.toLongLong());
            break;
        case QMetaType::Double:
            rc = wert.isNull() ? sqlite3_bind_null(anweisung, n) : sqlite3_bind_double(anweisung, n, wert.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = wert.toByteArray();
            rc = b.isNull() ? sqlite3_bind_null(anweisung, n)
                            : sqlite3_bind_blob(anweisung, n, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            if (!wert.isValid() || (wert.isNull() && wert.typeId() != QMetaType::QString)) {
                rc = sqlite3_bind_null(anweisung, n);
                break;
            }
            // A text that is not there (a missing request field) is the empty text; bound
            // as Null it would match no "Login = ?" and leave Null in the row.
            const QByteArray text = wert.toString().toUtf8();
            rc = sqlite3_bind_text(anweisung, n, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return n == sqlite3_bind_parameter_count(anweisung);
}

using Anweisungszeiger = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// The statement with its values bound; empty, with fehler set, when it fails.
Anweisungszeiger vorbereite(sqlite3* handle, const QString& sql, const QVariantList& werte, QString* fehler)
{
    sqlite3_stmt* roh = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &roh, nullptr);
    Anweisungszeiger anweisung(roh, sqlite3_finalize);
    if (rc != SQLITE_OK || !roh || !binde(roh, werte)) {
        if (fehler)
            *fehler = rc != SQLITE_OK || !roh ? QString::fromUtf8(sqlite3_errmsg(handle))
                                              : QStringLiteral("Parameteranzahl stimmt nicht");
        return {nullptr, sqlite3_finalize};
    }
    return anweisung;
}

bool fuehre_aus(sqlite3* handle, const QString& sql, const QVariantList& werte, QString* fehler = nullptr)
{
    const Anweisungszeiger anweisung = vorbereite(handle, sql, werte, fehler);
    if (!anweisung)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(anweisung.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE && fehler)
        *fehler = QString::fromUtf8(sqlite3_errmsg(handle));
    return rc == SQLITE_DONE;
}

// The first column of the first row; false, with fehler set, when there is none.
bool erster_wert(sqlite3* handle, const QString& sql, QString& wert, QString& fehler)
{
    const Anweisungszeiger anweisung = vorbereite(handle, sql, {}, &fehler);
    if (!anweisung)
        return false;
    if (sqlite3_step(anweisung.get()) != SQLITE_ROW) {
        fehler = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    wert = Ergebniszeile(anweisung.get()).text(0);
    return true;
}

bool lege_an(sqlite3* handle, QString& fehler)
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
        if (!fuehre_aus(handle, sql, {}, &fehler))
            return false;

    if (!fuehre_aus(handle,
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO tab_Mitarbeiter "
                                   "SELECT i, '', '', '', '', '', 0, '', '', '', '', '', '', '', 0, 0, 0, '' FROM n"),
                    {ANZ_PLAETZE}, &fehler))
        return false;

    for (int i = 0; i < ANZ_STATUS; ++i)
        if (!fuehre_aus(handle, QStringLiteral("INSERT INTO tab_Status (LNr, Name, Farbe) VALUES (?, ?, ?)"),
                        {i + 1, QString::fromUtf8(START_STATUS[i].name), START_STATUS[i].farbe}, &fehler))
            return false;

    if (!fuehre_aus(handle,
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO tab_msn SELECT i, '' FROM n"),
                    {ANZ_MSN}, &fehler))
        return false;

    // The cipher turns the empty password into the empty text.
    return fuehre_aus(handle, QStringLiteral("INSERT INTO tab_pw (pw) VALUES ('')"), {}, &fehler);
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
    handle = nullptr;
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

    handle = sqlite_handle(db);
    QString grund;
    if (!setze_sortierung(handle, grund))
        return scheitern(grund);

    // Reading the schema proves the file is a database.
    QString tabellen;
    if (!erster_wert(handle, QStringLiteral("SELECT count(*) FROM sqlite_master"), tabellen, grund))
        return scheitern(grund);
    // One fdatasync per change instead of the rollback journal's four, just as
    // durable; the file stays an ordinary SQLite database. Only once the file is
    // known to be sound, since switching writes to it.
    const auto schalte_wal = [&] {
        fuehre_aus(handle, QStringLiteral("PRAGMA journal_mode=WAL"), {});
        fuehre_aus(handle, QStringLiteral("PRAGMA synchronous=FULL"), {});
    };
    if (!neu) {
        if (tabellen == QStringLiteral("0"))
            return scheitern(QStringLiteral("die Datei enth\u00E4lt keine Tabellen"));
        // Damaged pages would otherwise show only when a request happens to touch them.
        QString befund;
        if (!erster_wert(handle, QStringLiteral("PRAGMA integrity_check"), befund, grund))
            return scheitern(grund);
        if (befund != QStringLiteral("ok"))  // the first finding is enough to tell
            return scheitern(QStringLiteral("die Datei ist besch\u00E4digt (%1)")
                                 .arg(befund.split(u'\n').mid(0, 2).join(u' ')));
        schalte_wal();
        return true;
    }
    if (!in_einem_zug(db, grund, [&] { return lege_an(handle, grund); }))
        return scheitern(grund);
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
    const bool ok = begonnen && fuehre_aus(handle, QStringLiteral("UPDATE tab_pw SET pw = pw"), {}, &grund);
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
    return fuehre_aus(handle, sql, werte, &grund) ? 1 : abgelehnt(grund);
}

int16_t Datenbank::db_ausfuehren_zusammen(const QList<Anweisung>& anweisungen)
{
    if (const auto grund = nicht_schreibbar())
        return abgelehnt(*grund);
    QString grund;
    const bool ok = in_einem_zug(db, grund, [&] {
        return std::all_of(anweisungen.begin(), anweisungen.end(),
                           [&](const Anweisung& a) { return fuehre_aus(handle, a.sql, a.werte, &grund); });
    });
    return ok ? 1 : abgelehnt(grund);
}

Ergebniszeile::Ergebniszeile(sqlite3_stmt* anweisung)
    : anweisung(anweisung), letzte(size_t(std::max(sqlite3_column_count(anweisung), 0)))
{
}

int Ergebniszeile::spalten() const
{
    return sqlite3_column_count(anweisung);
}

QString Ergebniszeile::text(int spalte) const
{
    const int typ = sqlite3_column_type(anweisung, spalte);
    if (typ == SQLITE_NULL || spalte < 0 || size_t(spalte) >= letzte.size())
        return {};
    if (typ == SQLITE_FLOAT)
        return als_text(sqlite3_column_double(anweisung, spalte));
    Letzter& l = letzte[size_t(spalte)];
    if (typ == SQLITE_INTEGER) {
        const qint64 zahl = sqlite3_column_int64(anweisung, spalte);
        if (l.typ != typ || l.zahl != zahl) {
            l.typ = typ;
            l.zahl = zahl;
            l.text = QString::number(zahl);
        }
        return l.text;
    }
    // SQLite keeps the text as UTF-8: read as such, without its own conversion to UTF-16.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(anweisung, spalte));
    const std::string_view bytes(text ? text : "", size_t(sqlite3_column_bytes(anweisung, spalte)));
    if (l.typ != typ || l.bytes != bytes) {
        l.typ = typ;
        l.bytes.assign(bytes);
        l.text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }
    return l.text;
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
    if (!db.isOpen() || !handle)
        return 0;

    const Anweisungszeiger anweisung = vorbereite(handle, sql, werte, nullptr);
    if (!anweisung)
        return 0;
    sqlite3_stmt* roh = anweisung.get();

    // The count is known only at the end; a failure on the way keeps the rows read.
    const Ergebniszeile z(roh);
    int32_t anzahl = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(roh)) == SQLITE_ROW) {
        zeile(z);
        ++anzahl;
    }
    abfrage_ok = rc == SQLITE_DONE;
    return anzahl;
}
