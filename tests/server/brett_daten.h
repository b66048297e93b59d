// A real server whose database the test fills, reads and spoils through a
// second connection, with a fixed clock and helpers to log in and to sync.
#pragma once

#include "common/nachrichten.h"
#include "server/crypt_text.h"
#include "server/datenbank.h"
#include "server_umgebung.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <vector>

// The server's clock in these tests, and the time text it gives.
inline QDateTime testzeit() { return QDateTime(QDate(2026, 9, 3), QTime(8, 5, 42)); }
inline const QString TESTZEIT_TEXT = QStringLiteral("03.09.2026 08:05");
// What the server of these tests is built with: v, its clock at testzeit.
inline Servervorgaben mit_testzeit(Servervorgaben v = {})
{
    v.uhr = testzeit;
    return v;
}

// One row of tab_Mitarbeiter as the test writes it (index = LNr - 1).
struct Platz {
    int index = 0;
    QString login;
    QString passwort;
    QString anzeige;
    int16_t fremdsehen = 0;
    int16_t einstellen = 0;
    int16_t label = 0;
    QString nachname;
    QString vorname;
    QString funktion;
    QString telefon;
    int16_t status = 0;
    QString notiz;
    QString zeit;
};

// The twelve fields of a place in ALLE_MITARBEITER.
inline QStringList brett_felder(const Platz& p)
{
    const auto n = [](int v) { return QString::number(v); };
    return {p.nachname, p.vorname,  p.login,          p.notiz,          n(p.status),  p.anzeige,
            p.funktion, p.telefon,  n(p.fremdsehen),  n(p.einstellen),  n(p.label),   p.zeit};
}

// The twelve fields of place k in an ALLE_MITARBEITER payload.
inline QStringList platz_in(const QString& alle, int k)
{
    return felder(alle).mid(2 + 12 * k, 12);
}

// Payloads a peer received, without the connection lists that every connect and close sends.
inline QStringList antworten(const Gegenstelle& g)
{
    QStringList r;
    for (const QString& p : g.empfangen())
        if (!p.startsWith(QStringLiteral("ALLE_CLIENTS\t")) && schluesselwort(p) != QStringLiteral("USER"))
            r.append(p);
    return r;
}

// Sends a request that is always answered to everybody and waits until each peer
// has its answer. Requests and messages keep their order, so whatever a peer
// had not received before the marker was never sent to it.
inline void warte_auf_marke(Gegenstelle& sender, const std::vector<Gegenstelle*>& alle)
{
    static int zaehler = 0;
    const QString marke = QStringLiteral("marke_%1").arg(++zaehler);
    sender.sende(QStringLiteral("HIER_MEIN_NAME\t") + marke);
    for (Gegenstelle* g : alle)
        EXPECT_TRUE(warte_bis([&] {
            for (const QString& p : g->empfangen())
                if (p.startsWith(QStringLiteral("ALLE_CLIENTS\t")) && p.contains(marke))
                    return true;
            return false;
        })) << "marker " << marke.toStdString();
}

// The history file of a month in the program folder ordner.
inline QString verlauf_datei(const QTemporaryDir& ordner, const QString& monat)
{
    return QDir(ordner.path()).filePath(QStringLiteral("Verlauf/") + monat + QStringLiteral(".dat"));
}

inline QByteArray lies_datei(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void schreibe_datei(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << pfad.toStdString();
    f.write(inhalt);
}

// A note of 2500 characters on every place and the last place shown: a board
// of about 20 MB, more than the socket buffers hold.
inline void fuelle_brett(Datenbank& db)
{
    ASSERT_EQ(db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Notiz = ?"), {QString(2500, QChar('n'))}), 1);
    ASSERT_EQ(db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Anzeige = 'zuletzt' WHERE LNr = ?"),
                               {ANZ_PLAETZE}),
              1);
}

// Writes place p's row (the password enciphered with schluessel).
inline void schreibe_platz(Datenbank& db, const Platz& p, const QString& schluessel)
{
    // Texts go in as the empty text, never as Null.
    const auto t = [](const QString& s) { return QVariant(s.isNull() ? QStringLiteral("") : s); };
    ASSERT_EQ(db.db_ausfuehren(
                  QStringLiteral("UPDATE tab_Mitarbeiter SET Nachname = ?, Vorname = ?, Login = ?, Passwort = ?, "
                                 "Notiz = ?, status = ?, Anzeige = ?, Funktion = ?, Telefon = ?, "
                                 "darf_fremdsehen = ?, darf_einstellen = ?, ist_label = ?, zeit = ? WHERE LNr = ?"),
                  {t(p.nachname), t(p.vorname), t(p.login), t(verschluesseln(p.passwort, schluessel)),
                   t(p.notiz), p.status, t(p.anzeige), t(p.funktion), t(p.telefon), p.fremdsehen, p.einstellen,
                   p.label, t(p.zeit), p.index + 1}),
              1);
}

// Sends a login on g and waits for its answer: the LOGIN_STATUS payload, empty when none came.
inline QString melde_an(Gegenstelle& g, const QString& login, const QString& passwort, int ms = 5000)
{
    g.sende(nachricht(QStringLiteral("LOGIN"), {login, passwort, QStringLiteral("0")}));
    return g.erwarte(QStringLiteral("LOGIN_STATUS"), ms);
}
inline QString melde_admin_an(Gegenstelle& g, const QString& passwort = {})
{
    g.sende(nachricht(QStringLiteral("LOGIN"), {QString(), passwort, QStringLiteral("1")}));
    return g.erwarte(QStringLiteral("LOGIN_STATUS"));
}

struct BrettUmgebung : ServerUmgebung {
    QString admin_passwort;  // as stored in tab_pw

    explicit BrettUmgebung(const Servervorgaben& v = mit_testzeit()) : ServerUmgebung(v) { zweite(); }

    // Writes the places and restarts the server so that it loads them.
    void belege(const std::vector<Platz>& plaetze)
    {
        for (const Platz& p : plaetze)
            schreibe(p);
        neu_starten();
    }

    // The big board of fuelle_brett, loaded by a restart.
    void grosses_brett()
    {
        fuelle_brett(zweite());
        neu_starten();
    }

    void schreibe(const Platz& p) { schreibe_platz(zweite(), p, gemeinsam.g_schluessel); }

    void setze_admin_passwort(const QString& pw)
    {
        ASSERT_EQ(zweite().db_ausfuehren(QStringLiteral("UPDATE tab_pw SET pw = ?"),
                                       {verschluesseln(pw, gemeinsam.g_schluessel)}),
                  1);
        admin_passwort = pw;
    }

    // All columns of place index's row as text.
    QStringList zeile(int index)
    {
        Tabelle t;
        EXPECT_EQ(zweite().hole_daten(t, QStringLiteral("SELECT * FROM tab_Mitarbeiter WHERE LNr = ?"), {index + 1}),
                  1);
        return t[0].mid(0, 18);
    }

    QString wert(const QString& sql, const QVariantList& werte = {})
    {
        Tabelle t;
        zweite().hole_daten(t, sql, werte);
        return t[0][0];
    }

    // From now on every update of the table (or of the rows that wann selects) is refused.
    void sperre(const QString& tabelle, const QString& wann = {})
    {
        static int zaehler = 0;
        const QString sql = QStringLiteral("CREATE TRIGGER sperre_%1 BEFORE UPDATE ON %2 %3 "
                                           "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")
                                .arg(++zaehler)
                                .arg(tabelle, wann.isEmpty() ? QString() : QStringLiteral("WHEN ") + wann);
        ASSERT_EQ(zweite().db_ausfuehren(sql), 1) << sql.toStdString();
    }

    // A new connection whose login was accepted; LOGIN_STATUS and the board before it are in its list.
    std::unique_ptr<Gegenstelle> anmelden(const QString& login, const QString& passwort)
    {
        auto g = verbinde();
        angenommen(melde_an(*g, login, passwort));
        return g;
    }
    std::unique_ptr<Gegenstelle> als_admin()
    {
        auto g = verbinde();
        angenommen(melde_admin_an(*g, admin_passwort));
        return g;
    }

    QString verlauf_datei(const QString& monat) const { return ::verlauf_datei(ordner, monat); }

private:
    static void angenommen(const QString& antwort)
    {
        EXPECT_TRUE(antwort.startsWith(QStringLiteral("LOGIN_STATUS\t0\t"))) << antwort.toStdString();
    }
};
