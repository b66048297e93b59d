// The board's tables as the handlers need them: typed reads and writes by
// column name over the Datenbank connection. The handlers hold no SQL.
#pragma once

#include "common/typen.h"
#include "server/datenbank.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// One row of tab_Mitarbeiter: its key, the enciphered password and the place.
struct BrettZeile {
    int32_t LNr = 0;
    QString Passwort;
    MitarbeiterDaten m;
};

class Brettspeicher {
public:
    explicit Brettspeicher(Datenbank& db) : db(db) {}

    // The rows by LNr straight into the places, row k into place k, when the
    // table holds exactly one row per place; otherwise, and when it could not
    // be read (nullopt), brett stays as it was. The row count.
    std::optional<int32_t> lies_brett(std::array<MitarbeiterDaten, ANZ_PLAETZE>& brett);
    // The statuses by LNr, as far as they were read; gelesen tells whether all were.
    QList<StatusDaten> lies_status(bool& gelesen);
    QList<QString> lies_msn();
    // The enciphered administrator password; nullopt when tab_pw could not be read.
    std::optional<QString> lies_admin_pw();

    // Rows whose login equals login without regard to case, at most hoechstens.
    QList<BrettZeile> zeilen_mit_login(const QString& login, int hoechstens);

    // 1 = done, 0 = failed, as Datenbank reports it.
    int16_t setze_status(int32_t lnr, int16_t status, const QString& zeit, const QString& notiz);
    int16_t setze_notiz(int32_t lnr, const QString& notiz);
    // The place data of MITARBEITER_ÄNDERN.
    int16_t setze_platzdaten(int32_t lnr, const MitarbeiterDaten& m);
    int16_t setze_passwort(int32_t lnr, const QString& verschluesselt);
    int16_t setze_admin_pw(const QString& verschluesselt);
    // All rows of tab_Status, all rows of tab_msn, by LNr, in one transaction each.
    int16_t setze_farben(const StatusListe& liste);
    int16_t setze_msn(const MsnListe& liste);

    // Two rows exchange every column but their key, in one transaction. On
    // success quelle and ziel hold the rows as they were before.
    bool tausche(int32_t quelle_lnr, int32_t ziel_lnr, BrettZeile& quelle, BrettZeile& ziel);

private:
    Datenbank& db;
};
