// The board commands of the main window: mouse on the board, the cell menu,
// moves, and the page and geometry choices.
#include "mainwindow/main_window.h"

#include "common/zahl.h"
#include "dialogs/objekt_editor.h"
#include "dialogs/passwort_dialog.h"
#include "history/form6.h"
#include "mainwindow/brett_grid.h"
#include "widgets/sev_grid.h"
#include "widgets/farben.h"
#include "widgets/meldung.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

namespace {

// The stored option is a list position, not a count: lege_zaehlliste_fest writes the position, and
// lies_geometrie turns it back into a count through spalten_an or zeilen_an.
constexpr int SPALTEN_MIN = 2, SPALTEN_ANZAHL = 9;  // 2 .. 10
constexpr int ZEILEN_ANZAHL = 8;                    // 5 .. 40 in steps of 5

// Position 0 gives 2 columns and position 8 gives 10; zeilen_an turns position 3 into 20 rows.
int spalten_an(int position) { return position + SPALTEN_MIN; }
int zeilen_an(int position) { return 5 * (position + 1); }

// A stored position: -1 stands for the list's own default; anything else outside it counts as 0.
int position_aus(const QString& wert, int bei_minus_eins, int anzahl)
{
    // With the defaults lies_geometrie passes, a stored -1 for columns gives position 5, that is 7
    // columns; a stored 12 lies outside 0..8 and gives position 0, that is 2 columns.
    const int p = zahl_oder_0<int16_t>(wert);
    if (p == -1)
        return bei_minus_eins;
    return p >= 0 && p < anzahl ? p : 0;
}

// Rounds in the current rounding mode, by default to the nearest value with halves going to the
// even one, so 2.5 gives 2.
int runde(double x) { return int(std::nearbyint(x)); }

// A count list shows all its counts: rows get lower where the list's height asks for it.
void zeige_alle_eintraege(QListWidget* liste)
{
    // Keeps an empty list from dividing by its count of zero below.
    if (liste->count() == 0)
        return;
    const int innen = liste->height() - 2 * liste->frameWidth();
    // Each row gets the smaller of its natural height and an equal share of the inner height: an
    // inner height of 120 px, 8 entries and a natural 18 px give 15 px.
    const int hoehe = std::min(liste->sizeHintForRow(0), innen / liste->count());
    for (int i = 0; i < liste->count(); ++i)
        liste->item(i)->setSizeHint(QSize(liste->width() - 2 * liste->frameWidth(), hoehe));
}

}  // namespace

// A cell of the page shown that holds a place of the board.
bool Form1::auf_der_seite(int32_t row, int32_t col) const
{
    // Rows and columns count from 1. On a page with 7 columns, row 2, column 3 is cell 9; that
    // index must lie below the page's cell count, and the place the cell holds must lie below
    // ANZ_PLAETZE.
    return row >= 1 && col >= 1 && col <= ansicht.g_anz_spalten
           && (row - 1) * ansicht.g_anz_spalten + col - 1 < ansicht.g_anz_zellen
           && platz_der_zelle(ansicht, row, col) < ANZ_PLAETZE;
}

void Form1::grid_Mitarbeiter_MouseDown(int32_t row, int32_t col, int16_t button)
{
    if (client.darf_einstellen() != 1) {
        meldungen.zeige(QStringLiteral("Nicht erlaubt"));
        return;
    }
    // A press outside the page's cells leaves the menu and the drag state as they were.
    if (!auf_der_seite(row, col))
        return;
    const int32_t i = platz_der_zelle(ansicht, row, col);
    // The cell's index on the page is kept for the release, where MouseUp adds it to the place of
    // cell (1,1) to find the drag's source.
    g_zelle_maus = (row - 1) * ansicht.g_anz_spalten + col - 1;
    g_auswahl = i;
    // The left button closes the cell menu and starts a drag; the right button opens the menu for
    // this place.
    if (button == 1) {
        frame_status->hide();
        ziehen = 1;
        grid_Mitarbeiter->beginne_ziehen();
    } else if (button == 2) {
        const Twips f3 = twips_von(Frame3);
        const int gitter = twips_von(grid_Mitarbeiter).breite;
        const int menue = twips_von(frame_status).breite;
        // The menu's left edge goes to the right edge of the clicked column: a grid 6015 twips
        // wide with 7 columns, at column 3, gives 18045 rounded, then 18045/7 = 2577 twips right
        // of Frame3's left edge.
        int x = f3.links + runde(double(gitter) * col) / ansicht.g_anz_spalten;
        if (x + menue > f3.links + f3.breite)
            x = f3.links + runde(double(gitter) * (col - 1)) / ansicht.g_anz_spalten - menue + 140;
        frame_status->move(twips_zu_pixel(x), twips_zu_pixel(f3.oben + 200));
        label_info->setText(client.brett()[i].Anzeige);
        frame_status->show();
        frame_status->raise();
    }
}

void Form1::grid_Mitarbeiter_MouseUp(int32_t row, int32_t col)
{
    const bool auf_zelle = auf_der_seite(row, col);
    const int32_t j = platz_der_zelle(ansicht, row, col);
    if (ziehen == 1) {
        // A release outside the page's cells moves nothing.
        if (auf_zelle) {
            // The drag's source replaces any place chosen earlier with kopieren.
            g_kopie_von = platz_der_zelle(ansicht, 1, 1) + g_zelle_maus;
            g_kopie_nach = j;
            tauschen();
        }
        // Reset on every release, so a later release does not swap again.
        ziehen = 0;
    }
    // Any release on the grid closes an open count list.
    List_spalten->hide();
    List_zeilen->hide();
    if (!auf_zelle)
        return;
    // The three tooltip labels show the released cell's details, whether or not a drag ended
    // there.
    const MitarbeiterDaten& m = client.brett()[j];
    label_tooltip[0]->setText(m.Funktion + QStringLiteral("\r\n") + m.Vorname + u' ' + m.Nachname);
    label_tooltip[1]->setText(m.Zeit);
    label_tooltip[2]->setText(m.Notiz);
}

void Form1::grid_Mitarbeiter_ZiehenAbbrechen()
{
    // With ziehen at 0, the next release only updates the tooltip.
    ziehen = 0;
}

void Form1::tauschen()
{
    // The checks run in this order: a source must be set; a swap with itself is dropped quietly; a
    // target outside the places is dropped quietly; an occupied target is refused with a message.
    if (g_kopie_von < 0) {
        meldungen.zeige(QStringLiteral("Erst ein Objekt kopieren"));
        return;
    }
    if (g_kopie_von == g_kopie_nach)
        return;
    if (g_kopie_nach < 0 || g_kopie_nach >= ANZ_PLAETZE)
        return;
    // A place counts as occupied when its Anzeige is not empty.
    if (!client.brett()[g_kopie_nach].Anzeige.isEmpty()) {
        meldungen.zeige(QStringLiteral("Tauschen nicht m\u00F6glich: Dieses Objekt ist schon belegt."), MeldungsSymbol::stopp);
        return;
    }
    client.tausche(g_kopie_von, g_kopie_nach);
    // Only a completed swap clears both choices. After a refusal the copied source stays, so
    // another target can be tried with einfügen.
    g_kopie_von = -1;
    g_kopie_nach = -1;
}

void Form1::SonicClick1_Click(int k)
{
    // g_auswahl is the place of the last mouse press on a cell or of SonicClick2_Click. Headings
    // take no status, and the info text sent with the status stays in the field.
    if (client.brett()[g_auswahl].ist_label != 0) {
        meldungen.zeige(QStringLiteral("Das geht bei einer \u00DCberschrift nicht"));
        return;
    }
    frame_status->hide();
    client.sende_status(g_auswahl, k, txt_info->text());
}

void Form1::cmd_info_Click()
{
    frame_status->hide();
    // Sends the info text on its own, then empties the field.
    client.sende_info(g_auswahl, txt_info->text());
    txt_info->clear();
}

void Form1::copy_paste_Click(int n)
{
    // n follows the cell menu's buttons: 0 kopieren, 1 einfügen, 2 schließen, 3 Objekt-Daten
    // ändern, 4 Statistik. Only schließen works without the right to change settings, and it does
    // nothing beyond hiding the menu.
    if (n != 2 && client.darf_einstellen() != 1) {
        meldungen.zeige(QStringLiteral("Nicht erlaubt"));
        return;
    }
    frame_status->hide();
    switch (n) {
    case 0:
        g_kopie_von = g_auswahl;
        break;
    case 1:
        g_kopie_nach = g_auswahl;
        // Without a copied source, the target is only recorded and nothing is swapped.
        if (g_kopie_von >= 0)
            tauschen();
        break;
    case 3: {
        Form4 editor(client, g_auswahl, this);
        editor.zeige();
        // The board is rebuilt after the editor's zeige returns, so changes made there show on the
        // board.
        baue_tabelle();
        break;
    }
    case 4:
        zeige_statistik();
        break;
    }
}

void Form1::zeige_statistik()
{
    // A window an answer made before loads its own place; one made for another goes.
    if (form6 && form6->auswahl() != g_auswahl)
        delete form6;
    if (!form6)
        form6 = new Form6(client, g_auswahl, meldungen, this);
    form6->zeige();
    // Closing unloads the window; the next "Statistik" loads a new one.
    delete form6;
}

void Form1::SonicClick2_Click()
{
    // A user number below 1 is the administrator login, which has no place of its own.
    if (client.benutzer_nr() < 1) {
        meldungen.zeige(QStringLiteral("ALs Administrator nicht m\u00F6glich"));
        return;
    }
    // User number n owns place n - 1, so user 1 sets the status of place 0.
    g_auswahl = client.benutzer_nr() - 1;
    const Twips f4 = twips_von(Frame4);
    // When darf_fremdsehen is not 0, the menu opens to the right of Frame4; otherwise it opens at
    // the fixed point 360, 1360 twips.
    if (client.darf_fremdsehen() != 0)
        frame_status->move(twips_zu_pixel(f4.links + f4.breite), twips_zu_pixel(f4.oben));
    else
        frame_status->move(twips_zu_pixel(360), twips_zu_pixel(1360));
    label_info->setText(client.login_name());
    frame_status->show();
    frame_status->raise();
}

void Form1::cmd_status_Click()
{
    if (client.benutzer_nr() < 1) {
        meldungen.zeige(QStringLiteral("Nur als normaler Benutzer m\u00F6glich"));
        return;
    }
    // Form5 is the dialog behind the button labelled Passwort ändern.
    Form5 dialog(client, meldungen, this);
    dialog.zeige();
}

void Form1::Check_anzeige_Click(int)
{
    // Each box rebuilds the board with all three boxes read again, so the index is not needed.
    baue_tabelle();
}

void Form1::baue_tabelle()
{
    // The free baue_tabelle sees the boxes only through ansicht, so they are copied there first:
    // index 0 is Uhrzeit, 1 is Infotext and 2 is Funktion.
    for (int i = 0; i < 3; ++i)
        ansicht.anzeige[i] = Check_anzeige[i]->isChecked();
    ::baue_tabelle(*grid_Mitarbeiter, ansicht, client.brett(), gemeinsam.status_liste);
}

void Form1::zeichne_zelle(int32_t platz)
{
    ::zeichne_zelle(*grid_Mitarbeiter, ansicht, platz, client.brett(), gemeinsam.status_liste);
}

void Form1::lies_geometrie()
{
    // The entries are refilled and their rows fitted before the stored positions are read.
    List_spalten->clear();
    for (int p = 0; p < SPALTEN_ANZAHL; ++p)
        List_spalten->addItem(QString::number(spalten_an(p)));
    List_zeilen->clear();
    for (int p = 0; p < ZEILEN_ANZAHL; ++p)
        List_zeilen->addItem(QString::number(zeilen_an(p)));
    zeige_alle_eintraege(List_spalten);
    zeige_alle_eintraege(List_zeilen);
    const int spalten = position_aus(client.optionen().lese(ini::ANZ_SPALTEN), 5, SPALTEN_ANZAHL);
    const int zeilen = position_aus(client.optionen().lese(ini::ANZ_ZEILEN), 6, ZEILEN_ANZAHL);
    ansicht.g_anz_spalten = int16_t(spalten_an(spalten));
    cmd_zeile_spalte[0]->setText(QString::number(ansicht.g_anz_spalten));
    ansicht.g_anz_zeilen = int16_t(zeilen_an(zeilen));
    cmd_zeile_spalte[1]->setText(QString::number(ansicht.g_anz_zeilen));
    // With both defaults, 7 columns times 35 rows give 245 cells per page.
    ansicht.g_anz_zellen = int16_t(ansicht.g_anz_zeilen * ansicht.g_anz_spalten);
}

void Form1::fuelle_seitenliste()
{
    const int seiten = anzahl_seiten(ansicht);
    List1->clear();
    // Each entry names the first place of its page, counted from 0: with 245 cells per page the
    // entries read > 0, > 245, > 490 and so on. An entry's row is the page number that List1_Click
    // sets.
    for (int p = 0; p < seiten; ++p)
        List1->addItem(QStringLiteral("> %1").arg(ansicht.g_anz_zellen * p));
}

void Form1::cmd_zeile_spalte_ListeZeigen(int index)
{
    List_spalten->setVisible(index == 0);
    List_zeilen->setVisible(index == 1);
    QListWidget* offen = index == 0 ? List_spalten : List_zeilen;
    offen->raise();
    // The arrow keys choose at once, starting from the count shown.
    const int jetzt = index == 0 ? ansicht.g_anz_spalten - SPALTEN_MIN : ansicht.g_anz_zeilen / 5 - 1;
    // Only the current index is set, with no selection. bei_wahl acts on selection changes, so
    // this marks the starting entry without choosing it. For example, 7 columns give position 5,
    // and 35 rows give 35/5 - 1 = 6.
    offen->selectionModel()->setCurrentIndex(offen->model()->index(jetzt, 0), QItemSelectionModel::NoUpdate);
    offen->setFocus();
}

void Form1::lege_zaehlliste_fest(bool spalten, int position)
{
    (spalten ? List_zeilen : List_spalten)->hide();
    if (spalten)
        ansicht.g_anz_spalten = int16_t(spalten_an(position));
    else
        ansicht.g_anz_zeilen = int16_t(zeilen_an(position));
    ansicht.g_anz_zellen = int16_t(ansicht.g_anz_zeilen * ansicht.g_anz_spalten);
    // The position is stored, not the count, which is what position_aus expects when reading it
    // back.
    client.optionen().schreibe(spalten ? ini::ANZ_SPALTEN : ini::ANZ_ZEILEN, QString::number(position));
    cmd_zeile_spalte[spalten ? 0 : 1]->setText(QString::number(spalten ? ansicht.g_anz_spalten : ansicht.g_anz_zeilen));
    (spalten ? List_spalten : List_zeilen)->hide();
    // The page list is rebuilt before the clamp below, since the count of pages follows the new
    // cell count.
    fuelle_seitenliste();
    // The page shown may lie beyond the last page of the new geometry; the view falls back to the last one.
    ansicht.g_seite = int16_t(std::min<int>(ansicht.g_seite, anzahl_seiten(ansicht) - 1));
    baue_tabelle();
}

void Form1::List_spalten_Click(int position)
{
    lege_zaehlliste_fest(true, position);
}

void Form1::List_zeilen_Click(int position)
{
    lege_zaehlliste_fest(false, position);
}

void Form1::List1_Click(int position)
{
    // The row in List1 is the page number, counted from 0.
    ansicht.g_seite = int16_t(position);
    baue_tabelle();
}
