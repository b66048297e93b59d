// The grid control of the main window (board, history list, incoming-call
// list). Rows and columns count from 1; colours are 0x00BBGGRR; widths in twips.
#pragma once

#include <QScrollBar>
#include <QTableWidget>
#include <cstdint>
#include <optional>
#include <span>

class ZellenDelegate;

class SevGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int32_t GITTER_FARBE = 0x808080;  // outside the cells
    static constexpr int32_t ZEILEN_FARBE = 0xE0E0E0;  // a cell whose back colour was never set

    explicit SevGrid(QWidget* parent = nullptr);

    // Removes every row; columns that only rows brought go with them, those
    // defined by neue_spalte stay.
    void leeren();
    // A cell's weight, back colour and text colour; what is not named stays
    // as a new cell has it (the back colour: the row's).
    struct Zellenbild {
        std::optional<bool> fett;
        std::optional<int32_t> hintergrund;
        std::optional<int32_t> textfarbe;
    };
    // Cell texts joined by TAB, CR LF breaks a line. Position 1 makes it the
    // first row, none the last. The cells, from the first, look as aussehen
    // says, as if set one by one. Returns the new row's number.
    int32_t neue_zeile(const QString& texte, std::optional<int32_t> position = std::nullopt,
                       std::span<const Zellenbild> aussehen = {});

    void setze_text(int32_t zeile, int32_t spalte, const QString& text);
    void setze_hintergrund(int32_t zeile, int32_t spalte, int32_t farbe);
    void setze_textfarbe(int32_t zeile, int32_t spalte, int32_t farbe);
    void setze_fett(int32_t zeile, int32_t spalte, bool fett);
    QString text(int32_t zeile, int32_t spalte) const;  // line breaks as CR LF
    int32_t hintergrund(int32_t zeile, int32_t spalte) const;
    int32_t textfarbe(int32_t zeile, int32_t spalte) const;
    bool fett(int32_t zeile, int32_t spalte) const;

    // For every row, those to come too: 10 shows one line, each 16 more one more.
    void setze_zeilenhoehe(int32_t einheit);
    int32_t zeilenhoehe() const { return einheit; }

    // A column the grid does not have is skipped.
    void setze_spaltenbreite(int32_t spalte, int32_t twips);
    // The column option: the column's cells wrap their text at word ends.
    void setze_spaltenoption(int32_t spalte, bool an);
    bool spaltenoption(int32_t spalte) const;

    // A captioned column; inside the set-up bracket the columns defined
    // replace the grid's columns one by one, keeping the cells of the rows.
    void neue_spalte(const QString& schluessel, const QString& titel, int32_t breite_twips);
    // Off drops the columns beyond those defined since it was switched on.
    void setze_einrichten(bool an);
    // The numeric setting: the number of heading rows; 0 (the start) shows
    // no column captions, 1 or more shows them.
    void setze_kopfzeilen(int32_t anzahl);

    void setze_neuzeichnen(bool an);
    void auffrischen();
    void doItemsLayout() override;

    // The vertical scroll bar stands beside the grid, right of its last
    // column, instead of over it; shown only while the rows overflow.
    void rollbalken_daneben();
    const QScrollBar* rollbalken() const { return daneben; }

    // The mouse-down handler starts a drag of the cell pressed.
    void beginne_ziehen();
    bool zieht() const { return ziehen; }

signals:
    // Row and column 0 when the pointer is on no row or column; button 1 left, 2 right, 4 middle.
    void maus_runter(int32_t zeile, int32_t spalte, int16_t taste);
    void maus_hoch(int32_t zeile, int32_t spalte);
    // A pending drag ended without a drop on a cell: released elsewhere (sent
    // before that release's maus_hoch) or the window lost activation while the
    // button was down, e.g. to a message box.
    void ziehen_abgebrochen();

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // Columns never scroll sideways: only the wheel's turn up and down counts.
    void wheelEvent(QWheelEvent* e) override;

private:
    QTableWidgetItem* zelle(int32_t zeile, int32_t spalte);
    const QTableWidgetItem* zelle(int32_t zeile, int32_t spalte) const;
    QTableWidgetItem* kopf(int32_t spalte);
    void ende_ziehen();
    void lege_rollbalken(bool lage = true);
    void lege_zeilenhoehe();
    // A new row whose painting moves the rows below it down instead of a
    // repaint of all; doItemsLayout lays it out while zeilen_geschoben is set.
    bool zeilen_schiebbar(int zeile) const;
    void fuege_geschoben_ein(int zeile);

    ZellenDelegate* delegat = nullptr;
    int32_t einheit = 10;
    bool geometrie_offen = false;  // columns resized while the redraw switch was off
    int definierte_spalten = 0;
    bool im_aufbau = false;
    int aufgebaute_spalten = 0;
    bool ziehen = false;
    bool zeilen_geschoben = false;  // while fuege_geschoben_ein lays out the rows it moved
    QScrollBar* daneben = nullptr;
};
