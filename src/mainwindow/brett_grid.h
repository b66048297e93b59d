// The board drawn into its grid: the full rebuild of the page shown and the
// redraw of one cell.
#pragma once

#include "client/brett_zeichnung.h"
#include "widgets/sev_grid.h"

// The hourglass's cursor is read from the cursor theme's files at its first
// use, several ms; loading it once beforehand keeps that out of the first
// board build after the login.
void sanduhr_vorladen();

void baue_tabelle(SevGrid& grid, const Brettansicht& ansicht, const MitarbeiterListe& mitarbeiter_liste,
                  const StatusListe& status_liste);

// Nothing when the place is not on the page shown. The back colour comes
// first; a status without a colour leaves the cell as it was. Bold and text
// colour stay, so a heading keeps its white bold text until the next rebuild.
void zeichne_zelle(SevGrid& grid, const Brettansicht& ansicht, int32_t platz,
                   const MitarbeiterListe& mitarbeiter_liste, const StatusListe& status_liste);
