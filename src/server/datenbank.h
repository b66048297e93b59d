// The board database Mitarbeiter.db (SQLite through Qt Sql): one connection,
// statements that report 1 or 0, queries into a table of texts.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A query result: rows 0..count, columns 0..field count; the last row and
// column are spare and empty. A Null reads as the empty text.
using Tabelle = QList<QStringList>;

// The row a running query stands on, its values in their text form (see Tabelle).
// A column that holds what it held in the row before gives that row's text again,
// shared: a board's repeated texts cost one string, and no conversion.
class Ergebniszeile {
public:
    explicit Ergebniszeile(sqlite3_stmt* anweisung);
    int spalten() const;
    QString text(int spalte) const;

private:
    struct Letzter {
        int typ = 0;
        qint64 zahl = 0;
        std::string bytes;
        QString text;
    };
    sqlite3_stmt* anweisung;
    mutable std::vector<Letzter> letzte;  // per column
};

struct Anweisung {
    QString sql;
    QVariantList werte;  // bound in order to the statement's '?' placeholders
};

// The collation that compares logins without regard to case, umlauts included:
// "... WHERE Login = ? COLLATE OHNE_GROSS_KLEIN".
inline constexpr const char* OHNE_GROSS_KLEIN = "OHNE_GROSS_KLEIN";

class Datenbank {
public:
    // Each object owns one Qt Sql connection of that name.
    explicit Datenbank(QString verbindungsname);
    ~Datenbank();
    Datenbank(const Datenbank&) = delete;
    Datenbank& operator=(const Datenbank&) = delete;

    // Opens <ordner>/Mitarbeiter.db, replacing a connection held before. A missing
    // or empty file is created pre-filled (8000 free places, 20 statuses, 10 empty
    // MSNs, the enciphered empty password). A file that is not a sound database is
    // left exactly as it is: false, with fehler() set.
    bool db_oeffnen(const QString& ordner);
    QString fehler() const { return letzter_fehler; }
    QString pfad() const { return datei; }
    // The last db_oeffnen created the file; war_leer: in place of one that held nothing.
    bool neu_angelegt() const { return angelegt; }
    bool war_leer() const { return leer_vorgefunden; }
    // Whether the open file takes changes; why not in fehler().
    bool schreibbar();
    // The last hole_daten read every row without an error.
    bool gelesen() const { return abfrage_ok; }

    // 1 = done, 0 = failed; a failure is one line on stderr. An update matching no row is done.
    int16_t db_ausfuehren(const QString& sql, const QVariantList& werte = {});
    // Runs all statements in one transaction: 1 when all were done, else 0 and none stands.
    int16_t db_ausfuehren_zusammen(const QList<Anweisung>& anweisungen);
    // Row count; daten receives the rows (see Tabelle). Never throws; on a failure
    // before the count is known the result is 0.
    int32_t hole_daten(Tabelle& daten, const QString& sql, const QVariantList& werte = {});
    // The same query, each row handed to zeile as it is read, without a table.
    int32_t hole_zeilen(const QString& sql, const QVariantList& werte,
                        const std::function<void(const Ergebniszeile&)>& zeile);

private:
    void schliessen();
    int16_t abgelehnt(const QString& grund) const;
    std::optional<QString> nicht_schreibbar() const;

    QString name;
    QString datei;
    QSqlDatabase db;
    sqlite3* handle = nullptr;  // the connection's own; queries read through it
    QString letzter_fehler;
    bool angelegt = false;
    bool leer_vorgefunden = false;
    bool abfrage_ok = false;
};
