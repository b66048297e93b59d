// Records and sizes shared by the board server and the workstation.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

constexpr int ANZ_PLAETZE = 8000;  // board places, index 0..7999, LNr = index + 1
constexpr int ANZ_STATUS = 20;     // status numbers 0..19
constexpr int ANZ_MSN = 10;        // MSN i sets status i
constexpr int STATUS_FREI = 19;    // the colour of an empty place

// One board place.
struct MitarbeiterDaten {
    QString Nachname;
    QString Vorname;
    QString Login;
    QString Anzeige;   // empty marks a free place
    QString Funktion;
    int16_t Status = 0;
    QString Notiz;
    QString Zeit;
    QString Telefon;
    int16_t ist_label = 0;
    int16_t darf_fremdsehen = 0;
    int16_t darf_einstellen = 0;
};

// A board of free places, zeroed at compile time: a board made only when it
// is first written answers with this until then, and none of its 1.6 MB is
// touched before.
inline const std::array<MitarbeiterDaten, ANZ_PLAETZE>& freies_brett()
{
    static constinit const std::array<MitarbeiterDaten, ANZ_PLAETZE> frei{};
    return frei;
}

// One status: name and colour (0x00BBGGRR).
struct StatusDaten {
    QString Name;
    int32_t Farbe = 0;
};

using StatusListe = std::array<StatusDaten, ANZ_STATUS>;
using MsnListe = std::array<QString, ANZ_MSN>;
