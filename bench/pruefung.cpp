// tablomat-pruefung: what the check of Mitarbeiter.db at server start costs on
// a full board (8000 used places), against opening the file without it.
#include "server/crypt_text.h"
#include "server/datenbank.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// An odd count, so the median at index size/2 is the exact middle value: with 51 sorted times it
// is index 25, with 25 times below and 25 above.
constexpr int LAEUFE = 51;

// Takes its vector by value, so sorting leaves the caller's samples in the order they were
// measured; it needs at least one value.
double median(std::vector<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte[werte.size() / 2];
}

// The time of one statement on a fresh connection to the file, in ms.
double zeit_von(const QString& datei, const QString& sql)
{
    // The result stays at -1 when the file does not open, the statement fails, or its first value
    // is not "ok".
    double ms = -1;
    {
        // The inner block ends the database handle and the query before removeDatabase; the fixed
        // connection name allows one such connection at a time.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pruefung"));
        db.setDatabaseName(datei);
        if (db.open()) {
            QSqlQuery q(db);
            QElapsedTimer uhr;
            uhr.start();
            // Only the statement and the read of its first row are timed; opening the connection
            // lies outside the clock.
            if (q.exec(sql) && q.next() && q.value(0).toString() == QStringLiteral("ok"))
                ms = double(uhr.nsecsElapsed()) / 1e6;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pruefung"));
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir ordner;
    {
        // Filling runs in its own block, so its connection is closed before the timed rounds open
        // the file.
        Datenbank db(QStringLiteral("pruefung_fuellen"));
        // Stops unless db_oeffnen succeeds and db_ausfuehren returns 1; the UPDATE writes text
        // into every field of each row, so the checks read a file the size of a full board.
        if (!db.db_oeffnen(ordner.path())
            || db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Nachname = 'Nachname' || LNr, "
                                               "Vorname = 'Vorname', Login = 'benutzer' || LNr, Passwort = ?, "
                                               "Notiz = 'im Haus bis 17 Uhr', status = LNr % 19, "
                                               "Anzeige = 'Mitarbeiter ' || LNr, Funktion = 'Sachbearbeitung', "
                                               "Telefon = '030 ' || (100000 + LNr), zeit = '01.02.2024 08:15'"),
                                {verschluesseln(QStringLiteral("pw"), QStringLiteral("quarzlampegrunfix"))})
                   != 1) {
            std::fprintf(stderr, "cannot prepare the database\n");
            return 1;
        }
    }
    const QString datei = QDir(ordner.path()).filePath(QStringLiteral("Mitarbeiter.db"));
    std::vector<double> integrity, quick, oeffnen;
    for (int k = 0; k < LAEUFE; ++k) {
        integrity.push_back(zeit_von(datei, QStringLiteral("PRAGMA integrity_check")));
        quick.push_back(zeit_von(datei, QStringLiteral("PRAGMA quick_check")));
        Datenbank db(QStringLiteral("pruefung_oeffnen"));
        QElapsedTimer uhr;
        uhr.start();
        if (!db.db_oeffnen(ordner.path()))
            return 1;
        // The time covers db_oeffnen as a whole, its check of the file included.
        oeffnen.push_back(double(uhr.nsecsElapsed()) / 1e6);
    }
    std::printf("Mitarbeiter.db with 8000 used places: %lld bytes\n", qlonglong(QFileInfo(datei).size()));
    std::printf("PRAGMA integrity_check: %.2f ms median of %d\n", median(integrity), LAEUFE);
    std::printf("PRAGMA quick_check: %.2f ms median of %d\n", median(quick), LAEUFE);
    std::printf("db_oeffnen with the check: %.2f ms median of %d\n", median(oeffnen), LAEUFE);
    return 0;
}
