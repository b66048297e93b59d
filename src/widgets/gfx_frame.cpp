#include "widgets/gfx_frame.h"

#include "widgets/farben.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/mman.h>
#include <tuple>
#include <utility>

namespace {

int runde_gerade(double x)
{
    return int(std::nearbyint(x));  // the default mode rounds halves to even
}

}  // namespace

// ---------------------------------------------------------------------------
// Zeichenflaeche

namespace {

// An image on pages of its own, given back when it goes. A panel's drawing
// surface is large and short-lived: glibc, freeing a block that large, would
// raise its threshold for blocks mapped on their own, and smaller blocks that
// came later would stay in the heap for good.
QImage eigene_seiten(int breite, int hoehe)
{
    struct Seiten {
        void* anfang;
        size_t laenge;
    };
    const size_t laenge = size_t(breite) * size_t(hoehe) * sizeof(QRgb);
    void* anfang = laenge ? mmap(nullptr, laenge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) : MAP_FAILED;
    if (anfang == MAP_FAILED)
        return QImage(breite, hoehe, QImage::Format_RGB32);
    return QImage(static_cast<uchar*>(anfang), breite, hoehe, qsizetype(breite) * sizeof(QRgb), QImage::Format_RGB32,
                  [](void* info) {
                      const Seiten* s = static_cast<Seiten*>(info);
                      munmap(s->anfang, s->laenge);
                      delete s;
                  },
                  new Seiten{anfang, laenge});
}

}  // namespace

void Zeichenflaeche::leere(int breite, int hoehe, int32_t farbe)
{
    bild = eigene_seiten(std::max(breite, 0), std::max(hoehe, 0));
    bild.fill(als_rgb(farbe));
}

int32_t Zeichenflaeche::GetPixel(int x, int y) const
{
    if (!bild.valid(x, y))
        return CLR_INVALID;
    return aus_rgb(bild.pixel(x, y));
}

void Zeichenflaeche::SetPixelV(int x, int y, int32_t farbe)
{
    if (bild.valid(x, y))
        bild.setPixel(x, y, als_rgb(farbe));
}

void Zeichenflaeche::RoundRect(int links, int oben, int rechts, int unten, int ellipse_b, int ellipse_h, int32_t stift,
                               std::optional<int32_t> pinsel)
{
    if (rechts <= links || unten <= oben)
        return;
    // A pixel belongs to the shape when its centre lies inside the rectangle
    // whose corners are quarters of an ellipse_b x ellipse_h ellipse.
    const double rx = std::min(ellipse_b, rechts - links) / 2.0;
    const double ry = std::min(ellipse_h, unten - oben) / 2.0;
    auto innen = [&](int x, int y) {
        if (x < links || x >= rechts || y < oben || y >= unten)
            return false;
        const double px = x + 0.5, py = y + 0.5;
        double dx = 0, dy = 0;
        if (px < links + rx)
            dx = links + rx - px;
        else if (px > rechts - rx)
            dx = px - (rechts - rx);
        if (py < oben + ry)
            dy = oben + ry - py;
        else if (py > unten - ry)
            dy = py - (unten - ry);
        if (dx == 0 || dy == 0 || rx <= 0 || ry <= 0)
            return true;
        return (dx / rx) * (dx / rx) + (dy / ry) * (dy / ry) <= 1.0;
    };
    // The shape is convex: each row holds one span of pixels. A pixel of the
    // span is outline when a neighbour above, below or beside lies outside.
    auto spanne = [&](int y, int& von, int& bis) {
        if (y < oben || y >= unten)
            return false;
        von = links;
        while (von < rechts && !innen(von, y))
            ++von;
        if (von >= rechts)
            return false;
        bis = rechts - 1;
        while (bis > von && !innen(bis, y))
            --bis;
        return true;
    };
    for (int y = oben; y < unten; ++y) {
        int von, bis, oben_von = 0, oben_bis = -1, unten_von = 0, unten_bis = -1;
        if (!spanne(y, von, bis))
            continue;
        const bool mit_oben = spanne(y - 1, oben_von, oben_bis);
        const bool mit_unten = spanne(y + 1, unten_von, unten_bis);
        int innen_von = bis + 1, innen_bis = bis;  // empty unless both neighbours' rows are there
        if (mit_oben && mit_unten) {
            innen_von = std::max({von + 1, oben_von, unten_von});
            innen_bis = std::min({bis - 1, oben_bis, unten_bis});
        }
        if (innen_von > innen_bis) {
            for (int x = von; x <= bis; ++x)
                SetPixelV(x, y, stift);
            continue;
        }
        for (int x = von; x < innen_von; ++x)
            SetPixelV(x, y, stift);
        for (int x = innen_bis + 1; x <= bis; ++x)
            SetPixelV(x, y, stift);
        if (pinsel && y >= 0 && y < bild.height()) {
            QRgb* zeile = reinterpret_cast<QRgb*>(bild.scanLine(y));
            const QRgb farbe = als_rgb(*pinsel);
            for (int x = std::max(innen_von, 0); x <= std::min(innen_bis, bild.width() - 1); ++x)
                zeile[x] = farbe;
        }
    }
}

// ---------------------------------------------------------------------------
// Streifenbild

namespace {

// The longest run of equal neighbours among n items: its first item and its
// length; gleich(i, j) compares a run's first item i with item j.
template <typename Gleich>
std::pair<int, int> laengster_lauf(int n, Gleich gleich)
{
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
    QImage bild(groesse, QImage::Format_RGB32);
    QPainter maler(&bild);
    male(maler);
    return bild;
}

// ---------------------------------------------------------------------------
// GFXFrameX

GFXFrameX::GFXFrameX(QWidget* host) : QWidget(host)
{
    setze_twips(this, 0, 0, 2310, 1920);
    UserControl_InitProperties();
}

int32_t GFXFrameX::standardfarbe() const
{
    return als_farbe((parentWidget() ? parentWidget()->palette() : palette()).color(QPalette::Window));
}

void GFXFrameX::UserControl_InitProperties()
{
    m_FillColour = standardfarbe();
    m_BackColour = standardfarbe();
    m_SollRefresh = 0;
    m_BorderColour = 0;
}

namespace {

const char* const SCHLUESSEL[] = {"FillColour", "BackColour", "SollRefresh", "BorderColour"};

}  // namespace

void GFXFrameX::UserControl_ReadProperties(const Eigenschaften& design)
{
    const int32_t standard[] = {standardfarbe(), standardfarbe(), 0, 0};
    int32_t* ziel[] = {&m_FillColour, &m_BackColour, &m_SollRefresh, &m_BorderColour};
    for (int i = 0; i < 4; ++i) {
        *ziel[i] = standard[i];
        for (const auto& [schluessel, wert] : design) {
            if (schluessel.compare(QLatin1String(SCHLUESSEL[i]), Qt::CaseInsensitive) == 0) {
                *ziel[i] = wert;
                break;
            }
        }
    }
    m_SollRefresh = int16_t(m_SollRefresh);
    DrawFrame();
}

GFXFrameX::Eigenschaften GFXFrameX::UserControl_WriteProperties() const
{
    const int32_t standard[] = {standardfarbe(), standardfarbe(), 0, 0};
    const int32_t wert[] = {m_FillColour, m_BackColour, m_SollRefresh, m_BorderColour};
    Eigenschaften design;
    for (int i = 0; i < 4; ++i)
        if (wert[i] != standard[i])
            design.emplace_back(QLatin1String(SCHLUESSEL[i]), wert[i]);
    return design;
}

void GFXFrameX::FillColour(int32_t farbe)
{
    m_FillColour = farbe;
    DrawFrame();
}

void GFXFrameX::BackColour(int32_t farbe)
{
    m_BackColour = farbe;
    DrawFrame();
}

void GFXFrameX::SollRefresh(int16_t wert)
{
    m_SollRefresh = wert;
    DrawFrame();
}

void GFXFrameX::BorderColour(int32_t farbe)
{
    m_BorderColour = farbe;
    DrawFrame();
}

void GFXFrameX::Refresh()
{
    DrawFrame();
}

GFXFrameX::Farbteile GFXFrameX::SplitColour(int32_t farbe)
{
    return {double(farbe & 255), double((farbe / 256) & 255), double((farbe / 65536) & 255)};
}

int32_t GFXFrameX::BlendColour(int32_t a, int32_t b, int steps, int index)
{
    const Farbteile ta = SplitColour(a), tb = SplitColour(b);
    auto teil = [&](double pa, double pb) {
        const int ia = int(pa), ib = int(pb);
        return ia - ((ia - ib) / steps) * index;  // the division first, cut toward zero
    };
    return teil(ta.rot, tb.rot) + 256 * teil(ta.gruen, tb.gruen) + 65536 * teil(ta.blau, tb.blau);
}

int16_t GFXFrameX::TwipsToPixels(int16_t twips)
{
    return int16_t(runde_gerade(double(twips) / TWIPS_PRO_PIXEL));
}

int32_t GFXFrameX::Mittelfarbe(int32_t oben, int32_t rechts, int32_t unten, int32_t links)
{
    const Farbteile t[] = {SplitColour(oben), SplitColour(rechts), SplitColour(unten), SplitColour(links)};
    const int rot = runde_gerade((t[0].rot + t[1].rot + t[2].rot + t[3].rot) / 4);
    const int gruen = runde_gerade((t[0].gruen + t[1].gruen + t[2].gruen + t[3].gruen) / 4);
    const int blau = runde_gerade((t[0].blau + t[1].blau + t[2].blau + t[3].blau) / 4);
    return rot + 256 * gruen + 65536 * blau;
}

void GFXFrameX::DrawFrame()
{
    bestellt = Zeichnung{width(), height(), m_FillColour, m_BackColour, m_BorderColour};
    update();
}

QImage GFXFrameX::bild() const
{
    zeichne();
    return gehalten.als_bild();
}

void GFXFrameX::zeichne() const
{
    if (!bestellt)
        return;
    const Zeichnung jetzt = *std::exchange(bestellt, std::nullopt);
    // The drawing depends only on the size and the three colours: the same
    // ones again would give the image that is kept already.
    if (gezeichnet == jetzt && !gehalten.isNull())
        return;
    gezeichnet = jetzt;
    Zeichenflaeche flaeche;
    flaeche.leere(jetzt.breite, jetzt.hoehe, jetzt.back);
    zeichne_rahmen(flaeche, jetzt);
    gehalten = Streifenbild(flaeche.bild);
}

void GFXFrameX::zeichne_rahmen(Zeichenflaeche& flaeche, const Zeichnung& jetzt) const
{
    // Sizes are 16-bit numbers of twips; a larger panel stays cleared.
    const int breite_twips = pixel_zu_twips(jetzt.breite), hoehe_twips = pixel_zu_twips(jetzt.hoehe);
    constexpr int GRENZE = std::numeric_limits<int16_t>::max();
    if (breite_twips > GRENZE || hoehe_twips > GRENZE)
        return;
    const int W = TwipsToPixels(int16_t(breite_twips));
    const int H = TwipsToPixels(int16_t(hoehe_twips));
    breite_px = W;
    hoehe_px = H;

    const int32_t basis = BlendColour(0x000000, jetzt.back, 100, 50);
    for (int i = 0; i <= 5; ++i)
        flaeche.RoundRect(10 - i, 11 - i, W - 5 + i, H - 5 + i, 10, 10, BlendColour(basis, jetzt.back, 5, i));
    SmoothCorners(flaeche, 1, jetzt.back);
    flaeche.RoundRect(0, 1, W - 5, H - 5, 10, 10, jetzt.border, jetzt.fill);
}

int32_t GFXFrameX::GetNeighbourPixel(const Zeichenflaeche& flaeche, int x, int y, int richtung)
{
    switch (richtung) {
    case 0: return flaeche.GetPixel(x, y - 1);
    case 1: return flaeche.GetPixel(x + 1, y);
    case 2: return flaeche.GetPixel(x, y + 1);
    default: return flaeche.GetPixel(x - 1, y);
    }
}

void GFXFrameX::SmoothCorners(Zeichenflaeche& flaeche, int r, int32_t hintergrund) const
{
    const int W = breite_px, H = hoehe_px;
    const struct {
        int x_von, x_bis, y_von, y_bis;
    } bereiche[] = {
        {W - 20, W - 3, H - 20, H - 3},  // lower right
        {W - 20, W - 3, r, r + 20},      // upper right
        {5, 20, H - 20, H - 3},          // lower left
    };
    for (const auto& b : bereiche)
        for (int x = b.x_von; x <= b.x_bis; ++x)
            for (int y = b.y_von; y <= b.y_bis; ++y)
                if (flaeche.GetPixel(x, y) == hintergrund)
                    flaeche.SetPixelV(x, y, Mittelfarbe(GetNeighbourPixel(flaeche, x, y, 0), GetNeighbourPixel(flaeche, x, y, 1),
                                                        GetNeighbourPixel(flaeche, x, y, 2), GetNeighbourPixel(flaeche, x, y, 3)));
}

void GFXFrameX::paintEvent(QPaintEvent*)
{
    // A panel resized without a new drawing shows the old one; the rest is background.
    QPainter maler(this);
    maler.fillRect(rect(), als_qcolor(m_BackColour));
    zeichne();
    gehalten.male(maler);
}
