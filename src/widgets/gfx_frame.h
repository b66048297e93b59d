// GFXFrameX: the panel of the main window's areas, a rounded rectangle with a
// soft shadow to the lower right. The drawing is kept as an image of its own
// and made anew only when a property is assigned or Refresh is called; the
// controls inside sit above it.
#pragma once

#include "widgets/streifenbild.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class Zeichenflaeche;

class GFXFrameX : public QWidget {
    Q_OBJECT
public:
    // A new panel: 2310 x 1920 twips, the defaults set, nothing drawn yet.
    explicit GFXFrameX(QWidget* host = nullptr);

    int32_t FillColour() const { return m_FillColour; }
    void FillColour(int32_t farbe);
    int32_t BackColour() const { return m_BackColour; }
    void BackColour(int32_t farbe);
    int16_t SollRefresh() const { return int16_t(m_SollRefresh); }
    void SollRefresh(int16_t wert);
    int32_t BorderColour() const { return m_BorderColour; }
    void BorderColour(int32_t farbe);
    void Refresh();

    // A stored design: key and value in property order. Keys are matched
    // without regard to case; a value equal to its default is not stored.
    using Eigenschaften = std::vector<std::pair<QString, int32_t>>;
    void UserControl_InitProperties();
    void UserControl_ReadProperties(const Eigenschaften& design);
    Eigenschaften UserControl_WriteProperties() const;

    // The kept drawing, as shown.
    QImage bild() const;
    // Makes the drawing asked for last, if it is not made yet.
    void zeichne() const;

    static int32_t BlendColour(int32_t a, int32_t b, int steps, int index);
    struct Farbteile {
        double rot, gruen, blau;
    };
    static Farbteile SplitColour(int32_t farbe);
    static int16_t TwipsToPixels(int16_t twips);
    // The smoothing of one pixel: each part the mean of the four, halves to even.
    static int32_t Mittelfarbe(int32_t oben, int32_t rechts, int32_t unten, int32_t links);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // Notes the drawing for the current size and colours; it is made when
    // first looked at, so a hidden panel costs nothing until it is shown.
    void DrawFrame();
    void SmoothCorners(Zeichenflaeche& flaeche, int r, int32_t hintergrund) const;
    static int32_t GetNeighbourPixel(const Zeichenflaeche& flaeche, int x, int y, int richtung);
    int32_t standardfarbe() const;  // the host's background colour

    int32_t m_FillColour = 0;
    int32_t m_BackColour = 0;
    int32_t m_SollRefresh = 0;
    int32_t m_BorderColour = 0;
    mutable Streifenbild gehalten;  // the kept drawing
    mutable int breite_px = 0, hoehe_px = 0;  // W and H of the last drawing
    struct Zeichnung {
        int breite = 0, hoehe = 0;
        int32_t fill = 0, back = 0, border = 0;
        bool operator==(const Zeichnung&) const = default;
    };
    mutable Zeichnung gezeichnet;  // what the kept image was drawn for
    mutable std::optional<Zeichnung> bestellt;  // the drawing asked for last, while not yet made
    void zeichne_rahmen(Zeichenflaeche& flaeche, const Zeichnung& jetzt) const;
};
