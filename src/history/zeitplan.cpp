/*
 * A scrolling chart widget: rows with a caption, each holding bars placed by day number plus
 * minute and drawn against a minute axis with hour marks. Callers add rows and bars by index and
 * set each bar's look through the setze_ functions, which ignore indices out of range. richte_ein
 * replaces the whole Einrichtung. zeichne draws both the screen view, from the scroll position,
 * and the printed page.
 */
#include "history/zeitplan.h"

#include "widgets/farben.h"
#include "widgets/meldung.h"

#include <QDate>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int32_t STANDARD_BALKENFARBE = 0xC0C0C0;  // a bar whose colour was never set
constexpr int32_t LINIENFARBE = 0xC8C8C8;
constexpr int32_t TOENUNG = 0xF4F4F4;
constexpr int MINUTEN_JE_TAG = 1440;
constexpr int RAND_RECHTS = 14;  // room for the last hour label
constexpr int MAX_SCHRIFTEN = 16;
constexpr int DRUCK_TITELHOEHE = 40;

// Maps the stored alignment codes: 0 is left, 1 is right, and any other value is centred.
Qt::Alignment waagrecht(int16_t ausrichtung)
{
    switch (ausrichtung) {
    case 0: return Qt::AlignLeft;
    case 1: return Qt::AlignRight;
    default: return Qt::AlignHCenter;
    }
}

QFont schrift_in_pixeln(QFont f, int pixel, bool fett)
{
    f.setPixelSize(std::max(1, pixel));
    f.setBold(fett);
    return f;
}

}  // namespace

Zeitplan::Zeitplan(QWidget* parent) : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(1);
    // Scrolling by the user is copied into e.erste_zeile, which richte_ein in turn pushes back to
    // the scroll bar.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int zeile) { e.erste_zeile = zeile; });
}

// ---------------------------------------------------------------------------
// Content

void Zeitplan::leeren()
{
    liste.clear();
    passe_bildlauf_an();
    viewport()->update();
}

int16_t Zeitplan::neue_zeile(const QString& titel)
{
    // Row indices are int16_t, so a new row is refused with -1 once the list is past that range.
    if (liste.size() > std::numeric_limits<int16_t>::max())
        return -1;
    liste.append({titel, {}});
    return int16_t(liste.size() - 1);
}

int16_t Zeitplan::neuer_balken(int16_t zeile, int32_t start, int32_t ende, int32_t tag_von, int32_t tag_bis,
                               const QString& text)
{
    // A bar for an unknown row is refused with -1. Passing that -1 on to a setze_ function has no
    // effect, because balken_an rejects it.
    if (zeile < 0 || zeile >= liste.size())
        return -1;
    QList<Balken>& balken = liste[zeile].balken;
    if (balken.size() > std::numeric_limits<int16_t>::max())
        return -1;
    Balken b;
    b.start = start;
    b.ende = ende;
    b.tag_von = tag_von;
    b.tag_bis = tag_bis;
    b.text = text;
    balken.append(b);
    return int16_t(balken.size() - 1);
}

Zeitplan::Balken* Zeitplan::balken_an(int16_t zeile, int16_t balken)
{
    // The bounds check behind every setze_ function: it gives null for any index outside the rows
    // or outside that row's bars.
    if (zeile < 0 || zeile >= liste.size() || balken < 0 || balken >= liste[zeile].balken.size())
        return nullptr;
    return &liste[zeile].balken[balken];
}

void Zeitplan::setze_balkenfarbe(int16_t zeile, int16_t balken, int32_t farbe)
{
    if (Balken* b = balken_an(zeile, balken))
        b->farbe = farbe;
}

void Zeitplan::setze_muster(int16_t zeile, int16_t balken, int32_t muster)
{
    if (Balken* b = balken_an(zeile, balken))
        b->muster = muster;
}

void Zeitplan::setze_balkenart(int16_t zeile, int16_t balken, int16_t art)
{
    if (Balken* b = balken_an(zeile, balken))
        b->art = art;
}

void Zeitplan::setze_balkentext(int16_t zeile, int16_t balken, const QString& text)
{
    if (Balken* b = balken_an(zeile, balken))
        b->text = text;
}

void Zeitplan::setze_ausrichtung(int16_t zeile, int16_t balken, int16_t ausrichtung)
{
    if (Balken* b = balken_an(zeile, balken))
        b->ausrichtung = ausrichtung;
}

void Zeitplan::auffrischen(bool zeichnen)
{
    passe_bildlauf_an();
    if (zeichnen)
        viewport()->update();
}

// ---------------------------------------------------------------------------
// Set-up

void Zeitplan::richte_ein(const Einrichtung& neu)
{
    // The scroll bar is set after its range is recomputed, so an erste_zeile beyond the rows is
    // clamped, and the clamped value is written back.
    e = neu;
    setFrameShape(e.rahmen == 0 ? QFrame::NoFrame : QFrame::Box);
    passe_bildlauf_an();
    verticalScrollBar()->setValue(neu.erste_zeile);
    e.erste_zeile = verticalScrollBar()->value();
    viewport()->update();
}

int16_t Zeitplan::neue_schrift(int16_t groesse, int16_t gewicht)
{
    // At most 16 fonts are kept; a 17th is refused with -1. New fonts start centred (2).
    if (schrift_liste.size() >= MAX_SCHRIFTEN)
        return -1;
    schrift_liste.append({groesse, gewicht, 2});
    viewport()->update();
    return int16_t(schrift_liste.size() - 1);
}

void Zeitplan::setze_schrift_ausrichtung(int16_t index, int16_t ausrichtung)
{
    if (index < 0 || index >= schrift_liste.size())
        return;
    schrift_liste[index].ausrichtung = ausrichtung;
    viewport()->update();
}

Zeitplan::Schrift Zeitplan::kopfschrift() const
{
    // Only the first font is used, for the head and the row captions. With no font, Schrift{}
    // applies, and the size is clamped to 6–48 pixels.
    Schrift s = schrift_liste.isEmpty() ? Schrift{} : schrift_liste.first();
    s.groesse = std::clamp<int16_t>(s.groesse, 6, 48);
    return s;
}

QString Zeitplan::datumstext() const
{
    // erster_tag is a day number from TAG_NULL. In the format, D, n, M and Y become the weekday
    // name, the day, the month name and the year; other characters are copied.
    const QDate tag = TAG_NULL.addDays(e.erster_tag);
    QString text;
    for (const QChar c : e.datumsformat) {
        if (c == u'D')
            text += e.tagesnamen.value(tag.dayOfWeek() % 7);
        else if (c == u'n')
            text += QString::number(tag.day());
        else if (c == u'M')
            text += e.monatsnamen.value(tag.month() - 1);
        else if (c == u'Y')
            text += QString::number(tag.year());
        else
            text += c;
    }
    return text;
}

// ---------------------------------------------------------------------------
// Drawing

int Zeitplan::kopfhoehe() const
{
    // Two text lines of font size plus 6, one for the date and one for the hour labels: size 16
    // gives 44 pixels.
    return 2 * (kopfschrift().groesse + 6);
}

void Zeitplan::passe_bildlauf_an()
{
    const int hoehe = std::max(1, int(e.zeilenhoehe));
    // Counts the whole rows that fit below the head. A 300-pixel viewport with a 44-pixel head and
    // 30-pixel rows shows 8, so 20 rows scroll from 0 to 12.
    const int sichtbar = std::max(0, (viewport()->height() - kopfhoehe()) / hoehe);
    QScrollBar* leiste = verticalScrollBar();
    leiste->setRange(0, std::max<int>(0, int(liste.size()) - sichtbar));
    leiste->setPageStep(std::max(1, sichtbar));
}

void Zeitplan::resizeEvent(QResizeEvent* ereignis)
{
    QAbstractScrollArea::resizeEvent(ereignis);
    passe_bildlauf_an();
}

void Zeitplan::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    zeichne(p, viewport()->rect(), verticalScrollBar()->value(), std::max(1, int(e.zeilenhoehe)));
}

void Zeitplan::zeichne(QPainter& p, const QRect& flaeche, int erste, int zeilenhoehe) const
{
    const Schrift kopf = kopfschrift();
    const QFont kopf_schrift = schrift_in_pixeln(font(), kopf.groesse, kopf.gewicht != 0);
    const int textzeile = kopf.groesse + 6;
    const int kopf_hoehe = 2 * textzeile;
    // The caption column is capped at half the width. x1 keeps RAND_RECHTS pixels free on the
    // right and lies at least one pixel past x0.
    const int spalte = std::clamp<int>(e.spaltenbreite, 0, flaeche.width() / 2);
    const int x0 = flaeche.left() + spalte;
    const int x1 = std::max(x0 + 1, flaeche.right() - RAND_RECHTS);

    // The axis spans the date range's days, from the first minute shown.
    const int64_t gesamt = int64_t(std::max(1, e.letzter_tag - e.erster_tag)) * MINUTEN_JE_TAG;
    const int64_t links = std::clamp<int64_t>(e.erste_minute, 0, gesamt - 1);
    const auto x_von = [&](int64_t minute) {
        // Maps minutes linearly to x, with links at x0 and gesamt at x1. With links 0, gesamt 1440
        // and a 720-pixel axis, minute 600 lies 300 pixels right of x0.
        return x0 + double(minute - links) * (x1 - x0) / double(gesamt - links);
    };

    p.fillRect(flaeche, als_qcolor(e.hintergrund));
    const QPen linie(als_qcolor(LINIENFARBE), 0);

    // Head: "Tage" over the captions, the date and the hour marks over the axis.
    p.setFont(kopf_schrift);
    p.setPen(Qt::black);
    p.drawText(QRect(flaeche.left(), flaeche.top(), spalte, kopf_hoehe), waagrecht(kopf.ausrichtung) | Qt::AlignVCenter,
               QStringLiteral("Tage"));
    p.drawText(QRect(x0 + 4, flaeche.top(), x1 - x0, textzeile), Qt::AlignLeft | Qt::AlignVCenter, datumstext());
    const int achse = flaeche.top() + kopf_hoehe - 1;
    const int schritt = std::max<int>(1, e.stundenschritt);
    // Draws a mark for each hour from the first shown minute to the end of the axis. Labels appear
    // only every stundenschritt hours, written 0–23, with the end of each day shown as 24.
    for (int64_t stunde = 0; stunde * 60 <= gesamt; ++stunde) {
        if (stunde * 60 < links)
            continue;
        const double x = x_von(stunde * 60);
        p.drawLine(QLineF(x, achse - 6, x, achse));
        if (stunde % schritt == 0) {
            const QString zahl = QString::number(stunde % 24 == 0 && stunde > 0 ? 24 : stunde % 24);
            p.drawText(QRectF(x - 20, flaeche.top() + textzeile, 40, textzeile - 6), Qt::AlignCenter, zahl);
        }
    }
    if (e.teilstriche > 0)
        for (int64_t m = 0; m <= gesamt; m += e.teilstriche)
            if (m >= links && m % 60 != 0)
                p.drawLine(QLineF(x_von(m), achse - 3, x_von(m), achse));
    p.drawLine(flaeche.left(), achse, flaeche.right(), achse);

    // Rows.
    const QRect zeilenflaeche(flaeche.left(), achse + 1, flaeche.width(), flaeche.bottom() - achse);
    p.save();
    // Rows are clipped to the area below the axis, so a partly visible last row is cut at the
    // area's bottom edge.
    p.setClipRect(zeilenflaeche);
    QFont balken_schrift = font();
    // |balkenschrift| points are turned into pixels at 4/3, so -8 gives 11.
    balken_schrift.setPixelSize(std::max(1, int(std::lround(std::abs(e.balkenschrift) * 4.0 / 3.0))));
    for (int i = std::max(0, erste); i < liste.size(); ++i) {
        // Rows start at the scroll position erste; drawing stops at the first row that lies below
        // the area.
        const int y = zeilenflaeche.top() + (i - erste) * zeilenhoehe;
        if (y > flaeche.bottom())
            break;
        const QRect zeile(flaeche.left(), y, flaeche.width(), zeilenhoehe);
        if (e.getoent && i % 2 == 1)
            p.fillRect(zeile, als_qcolor(TOENUNG));
        p.setPen(Qt::black);
        p.setFont(kopf_schrift);
        p.drawText(QRect(flaeche.left() + 2, y, spalte - 4, zeilenhoehe), waagrecht(kopf.ausrichtung) | Qt::AlignVCenter,
                   liste[i].titel);
        p.setPen(linie);
        if (e.gitter)
            for (int64_t m = std::max<int64_t>(links, 0) + (60 - links % 60) % 60; m <= gesamt; m += 60)
                p.drawLine(QLineF(x_von(m), y, x_von(m), y + zeilenhoehe));
        p.drawLine(flaeche.left(), y + zeilenhoehe - 1, flaeche.right(), y + zeilenhoehe - 1);

        const int abstand = std::clamp<int>(e.balkenabstand, 0, zeilenhoehe / 3);
        for (const Balken& b : liste[i].balken) {
            // A bar's own days become minutes on the axis: tag_von one day after erster_tag with
            // start 480 gives minute 1920.
            const int64_t von = int64_t(b.tag_von - e.erster_tag) * MINUTEN_JE_TAG + b.start;
            const int64_t bis = int64_t(b.tag_bis - e.erster_tag) * MINUTEN_JE_TAG + b.ende;
            // A bar that ends before it starts, or lies outside the axis, shows nothing.
            if (bis <= von || bis <= links || von >= gesamt)
                continue;
            const double xa = x_von(std::max(von, links));
            const double xe = x_von(std::min(bis, gesamt));
            QRectF r(xa, y + abstand, xe - xa, zeilenhoehe - 2 * abstand - 1);
            // art 0 draws a thin bar over the middle third of the row; any other art fills the row
            // except for the gap abstand above and below.
            if (b.art == 0)
                r = QRectF(xa, y + zeilenhoehe / 3.0, xe - xa, zeilenhoehe / 3.0);
            const QColor farbe = als_qcolor(b.farbe.value_or(STANDARD_BALKENFARBE));
            // A patterned bar gets the background colour first, so the diagonal hatch shows over
            // that colour and not over row tint or grid lines.
            if (b.muster != 0)
                p.fillRect(r, als_qcolor(e.hintergrund));
            p.fillRect(r, QBrush(farbe, b.muster == 0 ? Qt::SolidPattern : Qt::BDiagPattern));
            if (e.balkenrahmen) {
                p.setPen(QPen(Qt::black, 0));
                p.drawRect(r);
            }
            // The text only where it fits into its bar.
            p.setFont(balken_schrift);
            const QRectF textraum = r.adjusted(2, 0, -2, 0);
            if (!b.text.isEmpty() && p.fontMetrics().horizontalAdvance(b.text) <= textraum.width()) {
                // Text on a solid bar takes the colour schrift_auf picks for that fill; on a hatch
                // it is black.
                p.setPen(b.muster == 0 ? schrift_auf(farbe) : QColor(Qt::black));
                p.drawText(textraum, waagrecht(b.ausrichtung) | Qt::AlignVCenter, b.text);
            }
        }
    }
    p.restore();
}

// ---------------------------------------------------------------------------
// Printing

void Zeitplan::drucke(const Meldungsdienst& meldungen)
{
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setDocName(titel_text);
    QPrintDialog dialog(&drucker, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!drucke_auf(drucker))
        meldungen.zeige(QStringLiteral("Drucken nicht m\u00F6glich"));
}

bool Zeitplan::drucke_auf(QPrinter& drucker) const
{
    QPainter p;
    if (!p.begin(&drucker))
        return false;
    // Laid out in screen pixels, then scaled to fill the page.
    const int breite = std::max(width(), 400);
    const int zeilenhoehe = std::max(1, int(e.druck_zeilenhoehe > 0 ? e.druck_zeilenhoehe : e.zeilenhoehe));
    const int hoehe = kopfhoehe() + int(liste.size()) * zeilenhoehe + 1;
    // One factor for both axes keeps the chart's proportions: a 4800-pixel page width and an
    // 800-pixel layout give 6 unless the height limits it.
    const double massstab = std::min(drucker.width() / double(breite), drucker.height() / double(DRUCK_TITELHOEHE + hoehe));
    p.scale(massstab, massstab);
    p.setFont(schrift_in_pixeln(font(), 18, true));
    p.drawText(QRect(0, 0, breite, DRUCK_TITELHOEHE), Qt::AlignLeft | Qt::AlignVCenter, titel_text);
    // Printing starts from row 0, so every row is printed whatever the scroll position.
    zeichne(p, QRect(0, DRUCK_TITELHOEHE, breite, hoehe), 0, zeilenhoehe);
    // The result of end() tells drucke whether to show its failure message.
    return p.end();
}
