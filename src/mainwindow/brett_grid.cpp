/*
 * Draws the board into its SevGrid in two ways: a full rebuild of the page shown from the rows
 * that seitenzeilen returns, and the redraw of one place's cell with its status colour and text.
 * Sanduhr holds the wait cursor for the rebuild's whole length.
 */
#include "mainwindow/brett_grid.h"

#include "common/farbe.h"

#include <QApplication>
#include <vector>

namespace {

// The hourglass for the whole rebuild, restored however it ends.
struct Sanduhr {
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Override cursors stack, so each set needs exactly one restore; copying is deleted so that no
    // second restore can come from a copy.
    ~Sanduhr() { QApplication::restoreOverrideCursor(); }
    Sanduhr(const Sanduhr&) = delete;
    Sanduhr& operator=(const Sanduhr&) = delete;
};

}  // namespace

void sanduhr_vorladen()
{
    // A temporary: the cursor is set and restored within this one statement.
    Sanduhr{};
}

void baue_tabelle(SevGrid& grid, const Brettansicht& ansicht, const MitarbeiterListe& mitarbeiter_liste,
                  const StatusListe& status_liste)
{
    Sanduhr sanduhr;
    grid.hide();
    grid.leeren();
    // Redraw stays off while the rows are added and is switched back on before the grid is shown
    // and refreshed.
    grid.setze_neuzeichnen(false);
    grid.setze_zeilenhoehe(zeilenhoehe(ansicht));

    std::vector<SevGrid::Zellenbild> bilder;
    for (const Brettzeile& zeile : seitenzeilen(ansicht, mitarbeiter_liste, status_liste)) {
        bilder.clear();
        for (const Zellenaussehen& a : zeile.aussehen)
            bilder.push_back({a.fett, a.hintergrund, a.textfarbe});
        grid.neue_zeile(zeile.texte, std::nullopt, bilder);
    }

    for (int32_t c = 1; c <= ansicht.g_anz_spalten; ++c)
        grid.setze_spaltenoption(c, true);
    // One width for all columns, worked out from the grid's width in twips.
    const int32_t breite = spaltenbreite(pixel_zu_twips(grid.width()), ansicht);
    for (int32_t c = 1; c <= ansicht.g_anz_spalten; ++c)
        grid.setze_spaltenbreite(c, breite);

    grid.setze_neuzeichnen(true);
    grid.show();
    grid.auffrischen();
}

void zeichne_zelle(SevGrid& grid, const Brettansicht& ansicht, int32_t platz,
                   const MitarbeiterListe& mitarbeiter_liste, const StatusListe& status_liste)
{
    const auto zelle = zelle_des_platzes(ansicht, platz);
    if (!zelle || !ist_platz(platz))
        return;
    const MitarbeiterDaten& m = mitarbeiter_liste[platz];
    const auto farbe = statusfarbe(status_liste, m.Status);
    if (!farbe)
        return;
    grid.setze_hintergrund(zelle->zeile, zelle->spalte, *farbe);
    grid.setze_text(zelle->zeile, zelle->spalte,
                    m.Anzeige.isEmpty() ? QString() : zellentext(mitarbeiter_liste, platz, ansicht));
}
