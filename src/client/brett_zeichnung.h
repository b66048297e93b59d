// The board drawing without the grid: what each cell of the page shown says
// and how it looks, and the rule between places and cells.
#pragma once

#include "common/typen.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

using MitarbeiterListe = std::array<MitarbeiterDaten, ANZ_PLAETZE>;

constexpr int32_t FARBE_UEBERSCHRIFT = 0xFF0000;  // blue back of a heading
constexpr int32_t FARBE_WEISS = 0xFFFFFF;
constexpr int32_t FARBE_SCHWARZ = 0;

// The board view: geometry of a page, the page shown and the three display
// boxes "+Uhrzeit", "+Infotext", "+Funktion" (ticked = true).
struct Brettansicht {
    int16_t g_anz_zeilen = 0;
    int16_t g_anz_spalten = 0;
    int16_t g_anz_zellen = 0;
    int16_t g_seite = 0;
    std::array<bool, 3> anzeige{};
};

// Colours are 0x00BBGGRR; no back colour leaves the grid's own.
struct Zellenaussehen {
    bool fett = false;
    std::optional<int32_t> hintergrund;
    int32_t textfarbe = FARBE_SCHWARZ;
    bool operator==(const Zellenaussehen&) const = default;
};

// A grid cell, row and column from 1.
struct Zelle {
    int32_t zeile = 0;
    int32_t spalte = 0;
    bool operator==(const Zelle&) const = default;
};

// One grid row of the page shown: the cell texts joined by TAB and the look of each cell.
struct Brettzeile {
    QString texte;
    std::vector<Zellenaussehen> aussehen;
};

bool ist_platz(int32_t platz);

// The colour of a status; none for a number outside 0..19.
std::optional<int32_t> statusfarbe(const StatusListe& status_liste, int32_t status);

// Anzeige, then a CR LF line for each ticked box: Zeit, Notiz, Funktion.
// Empty for an index outside the board.
QString zellentext(const MitarbeiterListe& liste, int32_t platz, const Brettansicht& ansicht);

Zellenaussehen zellenaussehen(const MitarbeiterListe& liste, int32_t platz, const StatusListe& status_liste);

// In the grid's unit: 10 for one line, 16 more for each ticked box.
int16_t zeilenhoehe(const Brettansicht& ansicht);

// The place shown in a cell of the page shown.
int32_t platz_der_zelle(const Brettansicht& ansicht, int32_t zeile, int32_t spalte);
// The cell of a place; none when the place is not on the page shown.
std::optional<Zelle> zelle_des_platzes(const Brettansicht& ansicht, int32_t platz);

// Whole pages only; 0 for a page without cells.
int32_t anzahl_seiten(const Brettansicht& ansicht);

// Every column gets the whole-number share of the grid's width.
int32_t spaltenbreite(int32_t grid_breite_twips, const Brettansicht& ansicht);

std::vector<Brettzeile> seitenzeilen(const Brettansicht& ansicht, const MitarbeiterListe& liste,
                                     const StatusListe& status_liste);
