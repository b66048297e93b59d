/*
 * Shrinks an image by keeping one copy of its longest run of equal rows and one of its longest run
 * of equal columns, then paints it back at full size. The constructor finds the rows first and
 * compares columns only over the rows it keeps. male cuts each axis into three bands, before, in
 * and after the run, and paints the nine pieces from kern; als_bild does the same onto a new image
 * of the first size.
 */
#include "widgets/streifenbild.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>
#include <utility>

namespace {

// The longest run of equal neighbours among n items: its first item and its
// length; gleich(i, j) compares a run's first item i with item j.
template <typename Gleich>
std::pair<int, int> laengster_lauf(int n, Gleich gleich)
{
    // Starts as a run of one at 0, so n of 0 or 1 gives {0, 1}; the strict comparison keeps the
    // earliest of equally long runs. Rows A A B B B C give {2, 3}.
    std::pair<int, int> bester{0, 1};
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && gleich(i, j))
            ++j;
        if (j - i > bester.second)
            bester = {i, j - i};
        i = j;
    }
    return bester;
}

// Where a part of the whole image comes from in the kept one: a run is one
// row or column there.
struct Band {
    int ziel, ziel_laenge, quelle, quelle_laenge;
};

std::array<Band, 3> baender(int laenge, int lauf, int lauf_laenge)
{
    // Length 10 with a run of 4 at 3 gives {0,3,0,3}, {3,4,3,1}, {7,3,4,3}; a run at either end
    // leaves an empty band.
    return {Band{0, lauf, 0, lauf}, Band{lauf, lauf_laenge, lauf, 1},
            Band{lauf + lauf_laenge, laenge - lauf - lauf_laenge, lauf + 1, laenge - lauf - lauf_laenge}};
}

}  // namespace

Streifenbild::Streifenbild(const QImage& bild) : groesse(bild.size())
{
    if (bild.isNull())
        return;
    const int b = bild.width(), h = bild.height();
    const qsizetype zeilenbytes = qsizetype(b) * sizeof(QRgb);
    std::tie(zeile, zeilen) = laengster_lauf(h, [&](int i, int j) {
        return std::memcmp(bild.constScanLine(i), bild.constScanLine(j), zeilenbytes) == 0;
    });
    // With h 10 and rows 3 to 6 equal, kern_h is 7, and kern rows 4 to 6 come from rows 7 to 9.
    const int kern_h = h - zeilen + 1;
    auto quellzeile = [&](int y) {
        return reinterpret_cast<const QRgb*>(bild.constScanLine(y <= zeile ? y : y + zeilen - 1));
    };
    std::tie(spalte, spalten) = laengster_lauf(b, [&](int i, int j) {
        for (int y = 0; y < kern_h; ++y)
            if (quellzeile(y)[i] != quellzeile(y)[j])
                return false;
        return true;
    });
    const int kern_b = b - spalten + 1;
    kern = QImage(kern_b, kern_h, QImage::Format_RGB32);
    for (int y = 0; y < kern_h; ++y) {
        const QRgb* von = quellzeile(y);
        QRgb* nach = reinterpret_cast<QRgb*>(kern.scanLine(y));
        // With b 8, spalte 2 and spalten 3, pixels 0 to 2 and 5 to 7 fill a kern 6 wide.
        std::copy(von, von + spalte + 1, nach);
        std::copy(von + spalte + spalten, von + b, nach + spalte + 1);
    }
}

void Streifenbild::male(QPainter& maler) const
{
    if (kern.isNull())
        return;
    for (const Band& z : baender(groesse.height(), zeile, zeilen)) {
        for (const Band& s : baender(groesse.width(), spalte, spalten)) {
            if (z.ziel_laenge <= 0 || s.ziel_laenge <= 0)
                continue;
            // Pieces outside both runs, and runs of one pixel, are copied as they are.
            if (z.ziel_laenge == z.quelle_laenge && s.ziel_laenge == s.quelle_laenge) {
                maler.drawImage(QPoint(s.ziel, z.ziel), kern, QRect(s.quelle, z.quelle, s.quelle_laenge, z.quelle_laenge));
                continue;
            }
            // A run: each of its pixels stands for a line of one colour.
            const bool zeilen_lauf = z.ziel_laenge != z.quelle_laenge, spalten_lauf = s.ziel_laenge != s.quelle_laenge;
            for (int y = 0; y < z.quelle_laenge; ++y)
                for (int x = 0; x < s.quelle_laenge; ++x)
                    maler.fillRect(spalten_lauf ? s.ziel : s.ziel + x, zeilen_lauf ? z.ziel : z.ziel + y,
                                   spalten_lauf ? s.ziel_laenge : 1, zeilen_lauf ? z.ziel_laenge : 1,
                                   QColor(kern.pixel(s.quelle + x, z.quelle + y)));
        }
    }
}

QImage Streifenbild::als_bild() const
{
    if (kern.isNull())
        return {};
    QImage ganz(groesse, QImage::Format_RGB32);
    QPainter maler(&ganz);
    male(maler);
    return ganz;
}
