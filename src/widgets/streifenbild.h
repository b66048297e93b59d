// The form the panel control keeps its drawing in.
#pragma once

#include <QImage>
#include <QSize>

class QPainter;

// An RGB32 image kept small: its longest run of equal rows and its longest run
// of equal columns are held once each, and painting repeats them. A panel is
// mostly such runs, so its drawing shrinks to its corners and edges.
class Streifenbild {
public:
    Streifenbild() = default;
    explicit Streifenbild(const QImage& bild);

    bool isNull() const { return kern.isNull(); }
    QSize size() const { return groesse; }
    // Paints the whole image with its top left corner at 0, 0.
    void male(QPainter& maler) const;
    QImage als_bild() const;

private:
    QImage kern;  // the image with both runs cut to one row and one column
    QSize groesse;
    int zeile = 0, zeilen = 1;    // the run of rows: first row, how many
    int spalte = 0, spalten = 1;  // the run of columns
};
