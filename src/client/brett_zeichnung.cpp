/*
 * Works out, for the page of the board shown, which place each grid cell holds, what text it shows
 * and how it looks. seitenzeilen walks the page row by row and column by column, maps each cell to
 * a place through platz_der_zelle, then asks zellentext and zellenaussehen for that place. Cells
 * whose place lies past the board get empty text and the default look, because both helpers check
 * ist_platz first.
 */
#include "client/brett_zeichnung.h"

#include <QStringList>

namespace {

int32_t seitenanfang(const Brettansicht& ansicht)
{
    // Page start is page number times cells per page, widened to 32 bits before multiplying; page
    // 2 of 24 cells starts at place 48.
    return int32_t(ansicht.g_seite) * ansicht.g_anz_zellen;
}

}  // namespace

bool ist_platz(int32_t platz)
{
    return platz >= 0 && platz < ANZ_PLAETZE;
}

std::optional<int32_t> statusfarbe(const StatusListe& status_liste, int32_t status)
{
    if (status < 0 || status >= ANZ_STATUS)
        return std::nullopt;
    return status_liste[status].Farbe;
}

QString zellentext(const MitarbeiterListe& liste, int32_t platz, const Brettansicht& ansicht)
{
    if (!ist_platz(platz))
        return {};
    const MitarbeiterDaten& m = liste[platz];
    // The order matches the anzeige boxes by index: 0 time, 1 note, 2 function.
    const QString* zeilen[3] = {&m.Zeit, &m.Notiz, &m.Funktion};
    QString text = m.Anzeige;
    for (int i = 0; i < 3; ++i) {
        if (ansicht.anzeige[i])
            text += QStringLiteral("\r\n") + *zeilen[i];
    }
    return text;
}

Zellenaussehen zellenaussehen(const MitarbeiterListe& liste, int32_t platz, const StatusListe& status_liste)
{
    if (!ist_platz(platz))
        return {};
    const MitarbeiterDaten& m = liste[platz];
    if (m.ist_label != 0)
        return {true, FARBE_UEBERSCHRIFT, FARBE_WEISS};
    // A place without a display name is coloured as free whatever its stored status.
    const int32_t status = m.Anzeige.isEmpty() ? STATUS_FREI : m.Status;
    return {false, statusfarbe(status_liste, status), FARBE_SCHWARZ};
}

int16_t zeilenhoehe(const Brettansicht& ansicht)
{
    int16_t hoehe = 10;
    for (bool an : ansicht.anzeige) {
        if (an)
            hoehe += 16;
    }
    return hoehe;
}

int32_t platz_der_zelle(const Brettansicht& ansicht, int32_t zeile, int32_t spalte)
{
    // Rows and columns count from 1 and nothing is range-checked; with 6 columns and page start
    // 48, row 2 column 3 gives 48 + 6 + 2 = 56.
    return seitenanfang(ansicht) + (zeile - 1) * ansicht.g_anz_spalten + (spalte - 1);
}

std::optional<Zelle> zelle_des_platzes(const Brettansicht& ansicht, int32_t platz)
{
    if (ansicht.g_anz_spalten <= 0 || ansicht.g_anz_zellen <= 0)
        return std::nullopt;
    const int32_t anfang = seitenanfang(ansicht);
    if (platz < anfang || platz >= anfang + ansicht.g_anz_zellen)
        return std::nullopt;
    const int32_t im_blatt = platz - anfang;
    // The inverse of platz_der_zelle: place 56 on a page starting at 48 with 6 columns is 8 into
    // the page, so row 8 / 6 + 1 = 2, column 8 % 6 + 1 = 3.
    return Zelle{im_blatt / ansicht.g_anz_spalten + 1, im_blatt % ansicht.g_anz_spalten + 1};
}

int32_t anzahl_seiten(const Brettansicht& ansicht)
{
    if (ansicht.g_anz_zellen <= 0)
        return 0;
    // Integer division, so a last page with fewer cells is not counted.
    return ANZ_PLAETZE / ansicht.g_anz_zellen;
}

int32_t spaltenbreite(int32_t grid_breite_twips, const Brettansicht& ansicht)
{
    if (ansicht.g_anz_spalten <= 0)
        return 0;
    return grid_breite_twips / ansicht.g_anz_spalten;
}

std::vector<Brettzeile> seitenzeilen(const Brettansicht& ansicht, const MitarbeiterListe& liste,
                                     const StatusListe& status_liste)
{
    std::vector<Brettzeile> zeilen;
    if (ansicht.g_anz_spalten <= 0 || ansicht.g_anz_zeilen <= 0)
        return zeilen;
    zeilen.reserve(ansicht.g_anz_zeilen);
    for (int32_t r = 1; r <= ansicht.g_anz_zeilen; ++r) {
        const int32_t erster = platz_der_zelle(ansicht, r, 1);
        QStringList texte;
        Brettzeile zeile;
        zeile.aussehen.reserve(ansicht.g_anz_spalten);
        for (int32_t c = 0; c < ansicht.g_anz_spalten; ++c) {
            texte << zellentext(liste, erster + c, ansicht);
            // On a last row running past the board, the extra cells get empty text and the default
            // look.
            zeile.aussehen.push_back(zellenaussehen(liste, erster + c, status_liste));
        }
        zeile.texte = texte.join(QLatin1Char('\t'));
        zeilen.push_back(std::move(zeile));
    }
    return zeilen;
}
