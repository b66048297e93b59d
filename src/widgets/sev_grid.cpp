#include "widgets/sev_grid.h"

#include "widgets/farben.h"
#include "widgets/schrift.h"

#include <QApplication>
#include <QHeaderView>
#include <QHash>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int ROLLE_UMBRUCH = Qt::UserRole + 1;  // column option, kept in the column's header item
constexpr int ROLLE_SCHLUESSEL = Qt::UserRole + 2;

QString als_anzeige(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

// Paints the row background under cells without a colour of their own and
// wraps words only in columns whose option is on. The style's wrapping,
// eliding and shaping of a cell is its largest cost: what it paints for a cell
// is kept as an image until something it depends on changes (text, font,
// colours, size, wrapping, state), so a paint of unchanged cells only copies.
// Most cells are painted once and never again unchanged (a new page, a
// changed cell, a history row that moves down with the ones below it): a
// cell is painted straight onto the grid the first time and gets its image
// when it is painted again.
class SevGrid::ZellenDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* maler, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const qreal dpr = maler->device() ? maler->device()->devicePixelRatioF() : 1.0;
        Schluessel k{opt.text,
                     opt.font,
                     opt.backgroundBrush.color().rgba(),
                     opt.palette.color(QPalette::Active, QPalette::Text).rgba(),
                     opt.palette.color(QPalette::Inactive, QPalette::Text).rgba(),
                     opt.palette.color(QPalette::Disabled, QPalette::Text).rgba(),
                     int(opt.features),
                     int(opt.state),
                     int(opt.displayAlignment),
                     int(opt.textElideMode),
                     opt.rect.size(),
                     dpr};
        const QWidget* w = option.widget;
        const QStyle* stil = w ? w->style() : QApplication::style();
        auto eintrag = bilder.find(k);
        if (eintrag == bilder.end()) {
            // Counted at the size of its image to come, so that the bound below holds for both.
            const QSize pixel = (QSizeF(opt.rect.size()) * dpr).toSize();
            const qsizetype groesse = qsizetype(pixel.width()) * pixel.height() * 4;
            bytes += groesse;
            bilder.insert(k, {QImage(), groesse, durchgang});
            maler->save();
            maler->setClipRect(opt.rect, Qt::IntersectClip);
            male(opt, stil, *maler, w);
            maler->restore();
            return;
        }
        if (eintrag->bild.isNull()) {
            QImage bild((QSizeF(opt.rect.size()) * dpr).toSize(), QImage::Format_RGB32);
            bild.setDevicePixelRatio(dpr);
            QPainter zeichner(&bild);
            opt.rect.moveTopLeft(QPoint(0, 0));
            male(opt, stil, zeichner, w);
            zeichner.end();
            eintrag->bild = std::move(bild);
        }
        eintrag->durchgang = durchgang;
        maler->drawImage(option.rect.topLeft(), eintrag->bild);
    }

    // Around each paint of the grid: cells not painted by the last paint go
    // once the kept ones hold more than grenze bytes.
    void neuer_durchgang() { ++durchgang; }
    void aufraeumen(qsizetype grenze)
    {
        if (bytes <= grenze)
            return;
        for (auto it = bilder.begin(); it != bilder.end();) {
            if (it->durchgang == durchgang) {
                ++it;
                continue;
            }
            bytes -= it->groesse;
            it = bilder.erase(it);
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->backgroundBrush.style() == Qt::NoBrush)
            option->backgroundBrush = als_qcolor(SevGrid::ZEILEN_FARBE);
        if (index.model()->headerData(index.column(), Qt::Horizontal, ROLLE_UMBRUCH).toBool())
            option->features |= QStyleOptionViewItem::WrapText;
        else
            option->features &= ~QStyleOptionViewItem::WrapText;
    }

private:
    void male(const QStyleOptionViewItem& opt, const QStyle* stil, QPainter& maler, const QWidget* w) const
    {
        if (!selbst_gemalt(opt, stil, maler))
            stil->drawControl(QStyle::CE_ItemViewItem, &opt, &maler, w);
    }

    // The style lays a cell's text out up to five times (for each of its
    // rectangles, for eliding and for drawing). A plain cell is drawn here as
    // the style draws it, from one layout of its text and one more for each
    // elided line: the background brush, then the lines inside the
    // focus-frame margins, the last visible one elided where the next would
    // not show by half. Decorated, checked, selected or right-to-left cells
    // stay with the style.
    bool selbst_gemalt(const QStyleOptionViewItem& opt, const QStyle* stil, QPainter& maler) const
    {
        constexpr auto andere_merkmale = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
        if ((opt.features & andere_merkmale) || !opt.showDecorationSelected || opt.direction != Qt::LeftToRight
            || (opt.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing))
            || opt.backgroundBrush.style() != Qt::SolidPattern)
            return false;

        maler.fillRect(opt.rect, opt.backgroundBrush);
        if (opt.text.isEmpty())
            return true;
        const int rand = stil->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const QRect textfeld = opt.rect.adjusted(rand, 0, -rand, 0);
        QTextOption textoption;
        textoption.setWrapMode(opt.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                              : QTextOption::ManualWrap);
        textoption.setTextDirection(opt.direction);
        textoption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));

        // Each piece of the text up to and with a line break is laid out by
        // itself and kept: history rows repeat their first line. Centred text
        // shows its first lines: they stop at the last line that fits, which
        // is cut when there is more text.
        struct Zeile {
            std::shared_ptr<const QTextLayout> satz;
            QTextLine zeile;
            qreal oben;  // of the piece, in the cell's text
        };
        std::vector<std::shared_ptr<const QTextLayout>> stuecke;
        for (qsizetype anfang = 0; anfang < opt.text.size();) {
            const qsizetype umbruch = opt.text.indexOf(QChar::LineSeparator, anfang);
            const qsizetype ende = umbruch < 0 ? opt.text.size() : umbruch + 1;
            stuecke.push_back(gelegter_satz(opt.text.mid(anfang, ende - anfang), opt, textoption, textfeld.width(), false));
            anfang = ende;
        }
        const int hoehe_max = opt.displayAlignment.testFlag(Qt::AlignVCenter) ? textfeld.height() : -1;
        std::vector<Zeile> zeilen;
        int letzte_sichtbare = -1;
        qreal oben = 0, hoehe = 0;
        bool voll = false;
        for (size_t s = 0; s < stuecke.size() && !voll; ++s) {
            // A piece ends in the empty line after its break, where the next piece begins.
            int anzahl = stuecke[s]->lineCount();
            if (s + 1 < stuecke.size() && stuecke[s]->lineAt(anzahl - 1).textLength() == 0)
                --anzahl;
            for (int j = 0; j < anzahl && !voll; ++j) {
                const QTextLine zeile = stuecke[s]->lineAt(j);
                zeilen.push_back({stuecke[s], zeile, oben});
                hoehe += zeile.height();
                voll = hoehe_max > 0 && hoehe + zeile.height() > hoehe_max;
                if (voll && (j + 1 < anzahl || s + 1 < stuecke.size()))
                    letzte_sichtbare = int(zeilen.size()) - 1;
            }
            oben = hoehe;
        }
        qreal links = 0, rechts = 0;
        for (const Zeile& z : zeilen) {
            links = std::min(links, z.zeile.x());
            rechts = std::max(rechts, z.zeile.x() + std::max(z.zeile.width(), z.zeile.naturalTextWidth()));
        }
        const QRect block = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                                QSizeF(rechts - links, hoehe).toSize(), textfeld);
        QPalette::ColorGroup gruppe = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (gruppe == QPalette::Normal && !(opt.state & QStyle::State_Active))
            gruppe = QPalette::Inactive;
        maler.setPen(opt.palette.color(gruppe, QPalette::Text));

        // Each visible line is drawn from its piece's layout; only an elided
        // one is shaped anew, by itself, where it stands.
        const QPointF ursprung(textfeld.x(), block.top());
        hoehe = 0;
        const int anzahl = int(zeilen.size());
        for (int i = 0; i < anzahl; ++i) {
            const Zeile& z = zeilen[size_t(i)];
            hoehe += z.zeile.height();
            if (hoehe + block.top() <= textfeld.top())
                continue;
            const bool zu_breit = z.zeile.naturalTextWidth() > textfeld.width();
            bool letzte_gekuerzt = letzte_sichtbare == i;
            if (!zu_breit && i + 1 < anzahl) {
                const int naechste = int(hoehe + zeilen[size_t(i) + 1].zeile.height() / 2);
                if (naechste + block.top() > textfeld.height() + textfeld.top())
                    letzte_gekuerzt = true;
            }
            if (zu_breit || letzte_gekuerzt) {
                QString text = z.satz->text().mid(z.zeile.textStart(), z.zeile.textLength());
                if (letzte_gekuerzt) {
                    if (text.endsWith(QChar::LineSeparator))
                        text.chop(1);
                    text += QChar(0x2026);
                }
                gelegter_satz(text, opt, textoption, textfeld.width(), true)
                    ->draw(&maler, ursprung + QPointF(0, z.oben + z.zeile.y()));
            } else {
                z.zeile.draw(&maler, ursprung + QPointF(0, z.oben));
            }
            if (hoehe + block.top() >= textfeld.bottom() || (letzte_sichtbare >= 0 && letzte_sichtbare == i))
                break;
        }
        return true;
    }

    // A text laid out in lines one under the other at the width, elided
    // first if asked. Cells of a page often show the same line ("Mitarbeiter
    // …", a history row's first line): each is laid out once.
    std::shared_ptr<const QTextLayout> gelegter_satz(const QString& text, const QStyleOptionViewItem& opt,
                                                     const QTextOption& textoption, int breite, bool kuerzen) const
    {
        const Satzschluessel k{text, opt.font, breite, kuerzen ? int(opt.textElideMode) : -1,
                               int(textoption.alignment()), int(textoption.wrapMode()), int(textoption.textDirection())};
        auto gefunden = saetze.find(k);
        if (gefunden != saetze.end())
            return *gefunden;
        if (saetze.size() >= 256)
            saetze.clear();
        auto satz = std::make_shared<QTextLayout>(
            kuerzen ? QFontMetrics(opt.font).elidedText(text, opt.textElideMode, breite) : text, opt.font);
        satz->setTextOption(textoption);
        // Without the cache the layout drops its shaped glyphs at the end and
        // drawing shapes each line again.
        satz->setCacheEnabled(true);
        qreal hoehe = 0;
        satz->beginLayout();
        for (;;) {
            QTextLine zeile = satz->createLine();
            if (!zeile.isValid())
                break;
            zeile.setLineWidth(breite);
            zeile.setPosition(QPointF(0, hoehe));
            hoehe += zeile.height();
        }
        satz->endLayout();
        return *saetze.insert(k, std::move(satz));
    }

    struct Schluessel {
        QString text;
        QFont schrift;
        QRgb hinten, vorne_aktiv, vorne_inaktiv, vorne_aus;
        int merkmale, zustand, ausrichtung, kuerzen;
        QSize groesse;
        qreal dpr;
        bool operator==(const Schluessel&) const = default;
        friend size_t qHash(const Schluessel& k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, k.schrift, k.hinten, k.vorne_aktiv, k.merkmale, k.zustand,
                              k.groesse.width(), k.groesse.height());
        }
    };
    struct Eintrag {
        QImage bild;  // none until the cell is painted a second time unchanged
        qsizetype groesse;
        uint64_t durchgang;
    };
    mutable QHash<Schluessel, Eintrag> bilder;
    struct Satzschluessel {
        QString text;
        QFont schrift;
        int breite, art, ausrichtung, umbruch, richtung;
        bool operator==(const Satzschluessel&) const = default;
        friend size_t qHash(const Satzschluessel& k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, k.schrift, k.breite, k.art);
        }
    };
    mutable QHash<Satzschluessel, std::shared_ptr<const QTextLayout>> saetze;
    mutable qsizetype bytes = 0;
    uint64_t durchgang = 0;
};

// A scroll bar whose range grows with every row repaints though its slider
// often stays where it was (at its least length, say). While neither the
// pointer nor a press is on it, what the style paints depends on its size,
// state and palette and on where its parts lie: that painting is kept and
// copied as long as these stay the same.
class Rollbalken : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        gezeigt = false;
        if (frei_gemalt()) {
            QScrollBar::paintEvent(e);
            return;
        }
        QStyleOptionSlider opt;
        const Aussehen a = aussehen_jetzt(opt);
        if (!(a == aussehen) || bild.isNull()) {
            bild = QImage((QSizeF(opt.rect.size()) * a.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            bild.setDevicePixelRatio(a.dpr);
            // In bands: a fill of more pixel rows than one band is split by
            // the raster engine among threads of its own, which for a bar this
            // narrow costs more (their start, their wake-ups) than the fill.
            // Each band is painted whole on an image of its own height and
            // copied, so that the style's own clipping stays inside it.
            constexpr int band = 64;
            QImage streifen(bild.width(), band, bild.format());
            streifen.setDevicePixelRatio(a.dpr);
            for (int oben = 0; oben < bild.height(); oben += band) {
                streifen.fill(Qt::transparent);
                QPainter zeichner(&streifen);
                zeichner.translate(0, -oben / a.dpr);
                style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &zeichner, this);
                zeichner.end();
                for (int z = 0; z < band && oben + z < bild.height(); ++z)
                    std::memcpy(bild.scanLine(oben + z), streifen.constScanLine(z), size_t(bild.bytesPerLine()));
            }
            aussehen = a;
        }
        QPainter maler(this);
        maler.drawImage(0, 0, bild);
        gezeigt = true;
    }

    // A new range or value that leaves every part where it was paints the
    // same again: the bar and what lies behind it are not repainted. Such a
    // change moves only the slider and the pages beside it, which follow the
    // slider; size, state and colours stay.
    void sliderChange(SliderChange change) override
    {
        if (gezeigt && !frei_gemalt()) {
            QStyleOptionSlider opt;
            initStyleOption(&opt);
            const bool gleich = (opt.sliderValue == opt.minimum) == aussehen.am_anfang
                && (opt.sliderValue == opt.maximum) == aussehen.am_ende && (opt.minimum == opt.maximum) == aussehen.leer
                && style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this)
                       == aussehen.lagen[1];
            if (gleich)
                return;
        }
        QScrollBar::sliderChange(change);
    }

private:
    static constexpr QStyle::SubControl teile[] = {QStyle::SC_ScrollBarGroove,  QStyle::SC_ScrollBarSlider,
                                                   QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine,
                                                   QStyle::SC_ScrollBarAddPage, QStyle::SC_ScrollBarSubPage,
                                                   QStyle::SC_ScrollBarFirst,   QStyle::SC_ScrollBarLast};
    static_assert(teile[1] == QStyle::SC_ScrollBarSlider);  // lagen[1] is the slider
    struct Aussehen {
        QSize groesse;
        int zustand = 0;
        Qt::LayoutDirection richtung = Qt::LeftToRight;
        qint64 farben = 0;
        bool umgekehrt = false, am_anfang = false, am_ende = false, leer = false;
        qreal dpr = 0;
        QRect lagen[std::size(teile)];
        bool operator==(const Aussehen& b) const
        {
            return groesse == b.groesse && zustand == b.zustand && richtung == b.richtung && farben == b.farben
                && umgekehrt == b.umgekehrt && am_anfang == b.am_anfang && am_ende == b.am_ende && leer == b.leer
                && dpr == b.dpr && std::equal(std::begin(lagen), std::end(lagen), std::begin(b.lagen));
        }
    };
    bool frei_gemalt() const
    {
        return underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton;
    }
    Aussehen aussehen_jetzt(QStyleOptionSlider& opt) const
    {
        initStyleOption(&opt);
        opt.subControls = QStyle::SC_All;
        opt.activeSubControls = QStyle::SC_None;
        Aussehen a{opt.rect.size(), int(opt.state), opt.direction, opt.palette.cacheKey(), opt.upsideDown,
                   opt.sliderValue == opt.minimum, opt.sliderValue == opt.maximum, opt.minimum == opt.maximum,
                   devicePixelRatioF(), {}};
        for (int i = 0; i < int(std::size(teile)); ++i)
            a.lagen[i] = style()->subControlRect(QStyle::CC_ScrollBar, &opt, teile[i], this);
        return a;
    }

    Aussehen aussehen;
    QImage bild;
    bool gezeigt = false;  // the last paint showed bild
};

namespace {

// Solid lines left to right the grid draws itself: the view strokes its lines
// pixel by pixel, which costs a third of a paint of cells kept as images.
bool linien_selbst(const SevGrid& grid)
{
    return grid.showGrid() && grid.gridStyle() == Qt::SolidLine && !grid.isRightToLeft();
}

// The application's style with black grid lines, clear for the view where
// the grid draws them.
class Gitterstil : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hinweis, const QStyleOption* option, const QWidget* w,
                  QStyleHintReturn* antwort) const override
    {
        if (hinweis == SH_Table_GridLineColor) {
            const auto* grid = qobject_cast<const SevGrid*>(w);
            return int(QColor(grid && linien_selbst(*grid) ? Qt::transparent : Qt::black).rgba());
        }
        return QProxyStyle::styleHint(hinweis, option, w, antwort);
    }
};

// The size of a caption row lays out every caption, in bold as for a
// highlighted column, which costs a font of its own. A row not on the screen
// needs no size: when it is shown its show event has the view ask again.
class Kopfzeile : public QHeaderView {
public:
    using QHeaderView::QHeaderView;
    QSize sizeHint() const override { return isVisible() ? QHeaderView::sizeHint() : QSize(); }
};

// Only the weight: the rest comes from the grid's font.
QFont schnitt(bool fett)
{
    QFont f;
    f.setBold(fett);
    return f;
}

int16_t taste_von(Qt::MouseButton knopf)
{
    switch (knopf) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

}  // namespace

SevGrid::SevGrid(QWidget* parent) : QTableWidget(parent)
{
    setFont(programmschrift());

    QPalette farben = palette();
    farben.setColor(QPalette::Base, als_qcolor(GITTER_FARBE));
    farben.setColor(QPalette::Text, Qt::black);
    setPalette(farben);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    // Styles draw their own shade otherwise. A style sheet would do it too,
    // but would put every paint of the grid and its parts through its rules.
    auto* stil = new Gitterstil(QApplication::style()->name());
    stil->setParent(this);
    setStyle(stil);

    delegat = new ZellenDelegate(this);
    setItemDelegate(delegat);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoScroll(false);
    setVerticalScrollBar(new Rollbalken(Qt::Vertical, this));
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);  // paintEvent fills what no cell covers

    setHorizontalHeader(new Kopfzeile(Qt::Horizontal, this));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    setze_zeilenhoehe(einheit);
}

void SevGrid::leeren()
{
    setRowCount(0);
    setColumnCount(definierte_spalten);
}

int32_t SevGrid::neue_zeile(const QString& texte, std::optional<int32_t> position,
                            std::span<const Zellenbild> aussehen)
{
    const QStringList felder = texte.split(QLatin1Char('\t'));
    const bool neue_spalten = felder.size() > columnCount();
    if (neue_spalten)
        setColumnCount(int(felder.size()));
    const int zeile = position ? std::clamp(*position, 1, rowCount() + 1) - 1 : rowCount();
    // With the list at its top, the rows below a new one move down by its
    // height, their painting with them: only the new row is painted. The view
    // would repaint every row at its next layout, and until then leaves
    // changed cells to that; so the layout waiting before runs first, as
    // usual, and the one for the new row at once, without the repaint.
    const bool schieben = !neue_spalten && zeile < rowCount() && verticalScrollBar()->value() == 0 && isVisible()
        && updatesEnabled() && horizontalHeader()->isHidden() && verticalScrollMode() == ScrollPerItem;
    if (schieben)
        executeDelayedItemsLayout();
    insertRow(zeile);
    if (schieben) {
        const int oben = rowViewportPosition(zeile);
        viewport()->scroll(0, rowHeight(zeile), QRect(0, oben, viewport()->width(), viewport()->height() - oben));
        zeilen_geschoben = true;
        executeDelayedItemsLayout();
        zeilen_geschoben = false;
    }
    // Each cell is complete before it goes in: a change to a cell in the grid
    // goes through the whole view.
    const int zellen = std::min(columnCount(), int(std::max(felder.size(), qsizetype(aussehen.size()))));
    for (int c = 0; c < zellen; ++c) {
        auto* z = c < felder.size() ? new QTableWidgetItem(als_anzeige(felder[c])) : new QTableWidgetItem;
        if (c < int(aussehen.size())) {
            const Zellenbild& a = aussehen[size_t(c)];
            if (a.fett)
                z->setFont(schnitt(*a.fett));
            if (a.hintergrund)
                z->setBackground(als_qcolor(*a.hintergrund));
            if (a.textfarbe)
                z->setForeground(als_qcolor(*a.textfarbe));
        }
        setItem(zeile, c, z);
    }
    return zeile + 1;
}

QTableWidgetItem* SevGrid::zelle(int32_t zeile, int32_t spalte)
{
    if (zeile < 1 || zeile > rowCount() || spalte < 1 || spalte > columnCount())
        return nullptr;
    QTableWidgetItem* z = item(zeile - 1, spalte - 1);
    if (!z) {
        z = new QTableWidgetItem;
        setItem(zeile - 1, spalte - 1, z);
    }
    return z;
}

const QTableWidgetItem* SevGrid::zelle(int32_t zeile, int32_t spalte) const
{
    if (zeile < 1 || zeile > rowCount() || spalte < 1 || spalte > columnCount())
        return nullptr;
    return item(zeile - 1, spalte - 1);
}

void SevGrid::setze_text(int32_t zeile, int32_t spalte, const QString& text)
{
    if (QTableWidgetItem* z = zelle(zeile, spalte))
        z->setText(als_anzeige(text));
}

void SevGrid::setze_hintergrund(int32_t zeile, int32_t spalte, int32_t farbe)
{
    if (QTableWidgetItem* z = zelle(zeile, spalte))
        z->setBackground(als_qcolor(farbe));
}

void SevGrid::setze_textfarbe(int32_t zeile, int32_t spalte, int32_t farbe)
{
    if (QTableWidgetItem* z = zelle(zeile, spalte))
        z->setForeground(als_qcolor(farbe));
}

void SevGrid::setze_fett(int32_t zeile, int32_t spalte, bool fett)
{
    if (QTableWidgetItem* z = zelle(zeile, spalte))
        z->setFont(schnitt(fett));
}

QString SevGrid::text(int32_t zeile, int32_t spalte) const
{
    const QTableWidgetItem* z = zelle(zeile, spalte);
    return z ? z->text().replace(QLatin1Char('\n'), QStringLiteral("\r\n")) : QString();
}

int32_t SevGrid::hintergrund(int32_t zeile, int32_t spalte) const
{
    const QTableWidgetItem* z = zelle(zeile, spalte);
    if (!z || z->background().style() == Qt::NoBrush)
        return ZEILEN_FARBE;
    return als_farbe(z->background().color());
}

int32_t SevGrid::textfarbe(int32_t zeile, int32_t spalte) const
{
    const QTableWidgetItem* z = zelle(zeile, spalte);
    if (!z || z->foreground().style() == Qt::NoBrush)
        return 0;
    return als_farbe(z->foreground().color());
}

bool SevGrid::fett(int32_t zeile, int32_t spalte) const
{
    const QTableWidgetItem* z = zelle(zeile, spalte);
    return z && z->font().bold();
}

void SevGrid::setze_zeilenhoehe(int32_t neu)
{
    // The same height again would lay out every row anew for nothing.
    if (neu == einheit && hoehe_gesetzt)
        return;
    einheit = neu;
    hoehe_gesetzt = true;
    // Unit 10 is one line of the font, each 16 more one more line; 3 pixels
    // leave room for the grid line and a little air.
    // The cells lay their lines out a whole number of pixels apart, leading included.
    const int zeilenabstand = int(std::ceil(QFontMetricsF(font()).lineSpacing()));
    const int pixel = qRound(zeilenabstand * (einheit + 6) / 16.0) + 3;
    verticalHeader()->setDefaultSectionSize(std::max(1, pixel));
}

void SevGrid::setze_spaltenbreite(int32_t spalte, int32_t twips)
{
    if (spalte < 1 || spalte > columnCount() || twips < 0)
        return;
    const int pixel = twips_zu_pixel(twips);
    if (columnWidth(spalte - 1) == pixel)
        return;
    if (!updatesEnabled()) {
        // The view answers a resize with a repaint of its own one round later,
        // after the grid has been painted: a second paint of every cell. While
        // the redraw switch is off the header resizes silently and the view's
        // geometry follows when the switch goes on.
        const QSignalBlocker still(horizontalHeader());
        setColumnWidth(spalte - 1, pixel);
        geometrie_offen = true;
        return;
    }
    setColumnWidth(spalte - 1, pixel);
}

QTableWidgetItem* SevGrid::kopf(int32_t spalte)
{
    QTableWidgetItem* k = horizontalHeaderItem(spalte - 1);
    if (!k) {
        k = new QTableWidgetItem;
        setHorizontalHeaderItem(spalte - 1, k);
    }
    return k;
}

void SevGrid::setze_spaltenoption(int32_t spalte, bool an)
{
    if (spalte < 1 || spalte > columnCount())
        return;
    // Each change repaints every row; the same value again changes nothing.
    if (spaltenoption(spalte) != an)
        kopf(spalte)->setData(ROLLE_UMBRUCH, an);
}

bool SevGrid::spaltenoption(int32_t spalte) const
{
    if (spalte < 1 || spalte > columnCount())
        return false;
    const QTableWidgetItem* k = horizontalHeaderItem(spalte - 1);
    return k && k->data(ROLLE_UMBRUCH).toBool();
}

void SevGrid::neue_spalte(const QString& schluessel, const QString& titel, int32_t breite_twips)
{
    const int index = im_aufbau ? aufgebaute_spalten++ : columnCount();
    if (index >= columnCount())
        insertColumn(index);
    QTableWidgetItem* k = kopf(index + 1);
    k->setText(titel);
    k->setData(ROLLE_SCHLUESSEL, schluessel);
    setze_spaltenbreite(index + 1, breite_twips);
    definierte_spalten = std::max(definierte_spalten, index + 1);
}

void SevGrid::setze_einrichten(bool an)
{
    if (an) {
        im_aufbau = true;
        aufgebaute_spalten = 0;
        return;
    }
    if (!im_aufbau)
        return;
    im_aufbau = false;
    setColumnCount(aufgebaute_spalten);
    definierte_spalten = aufgebaute_spalten;
}

void SevGrid::setze_kopfzeilen(int32_t anzahl)
{
    horizontalHeader()->setVisible(anzahl > 0);
}

void SevGrid::setze_neuzeichnen(bool an)
{
    if (an && geometrie_offen) {
        updateGeometries();
        geometrie_offen = false;
    }
    setUpdatesEnabled(an);
}

void SevGrid::auffrischen()
{
    viewport()->update();
}

void SevGrid::beginne_ziehen()
{
    ziehen = true;
    viewport()->setCursor(Qt::DragMoveCursor);
}

void SevGrid::ende_ziehen()
{
    ziehen = false;
    viewport()->unsetCursor();
}

void SevGrid::rollbalken_daneben()
{
    if (daneben || !parentWidget())
        return;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    daneben = new Rollbalken(Qt::Vertical, parentWidget());
    daneben->setObjectName(objectName() + QStringLiteral("_rollbalken"));
    QScrollBar* innen = verticalScrollBar();
    // A new row changes the range only; the bar's place follows the grid's.
    connect(innen, &QScrollBar::rangeChanged, this, [this] { lege_rollbalken(false); });
    connect(innen, &QScrollBar::valueChanged, daneben, &QScrollBar::setValue);
    connect(daneben, &QScrollBar::valueChanged, innen, &QScrollBar::setValue);
    lege_rollbalken();
}

void SevGrid::lege_rollbalken(bool lage)
{
    if (!daneben)
        return;
    const QScrollBar* innen = verticalScrollBar();
    daneben->setRange(innen->minimum(), innen->maximum());
    daneben->setPageStep(innen->pageStep());
    daneben->setSingleStep(innen->singleStep());
    daneben->setValue(innen->value());
    if (lage)
        daneben->setGeometry(x() + width(), y(), daneben->sizeHint().width(), height());
    daneben->setVisible(!isHidden() && innen->maximum() > innen->minimum());
}

void SevGrid::paintEvent(QPaintEvent* e)
{
    // The cells and their lines cover themselves; only the rest gets the background.
    const QRect zellen(-horizontalOffset(), -verticalOffset(), horizontalHeader()->length(),
                       verticalHeader()->length());
    const QRegion rest = e->region().subtracted(zellen);
    if (!rest.isEmpty()) {
        QPainter maler(viewport());
        const QBrush hinten = viewport()->palette().brush(viewport()->backgroundRole());
        for (const QRect& r : rest)
            maler.fillRect(r, hinten);
    }
    delegat->neuer_durchgang();
    QTableWidget::paintEvent(e);
    if (linien_selbst(*this))
        male_linien(e->region());
    // Twice the cells in view, so that a page's images outlive a paint of a part of it.
    const QSize sicht = viewport()->size() * viewport()->devicePixelRatioF();
    delegat->aufraeumen(2 * qsizetype(sicht.width()) * sicht.height() * 4);
}

void SevGrid::male_linien(const QRegion& region)
{
    // Where the view puts them: under each row and right of each column, in
    // each dirty rectangle up to the last row and column, as fills.
    const QHeaderView* waagrecht = horizontalHeader();
    const QHeaderView* senkrecht = verticalHeader();
    if (waagrecht->count() == 0 || senkrecht->count() == 0)
        return;
    const bool links_oben = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, nullptr, this);
    const int x = waagrecht->length() - waagrecht->offset() - 1;
    const int y = senkrecht->length() - senkrecht->offset() - 1;
    QPainter maler(viewport());
    const QColor schwarz(Qt::black);
    for (QRect feld : region) {
        feld.setBottom(std::min(feld.bottom(), y));
        feld.setRight(std::min(feld.right(), x));
        if (!feld.isValid())
            continue;
        int links = waagrecht->visualIndexAt(feld.left());
        int rechts = waagrecht->visualIndexAt(feld.right());
        if (links == -1)
            links = 0;
        if (rechts == -1)
            rechts = waagrecht->count() - 1;
        int unten = senkrecht->visualIndexAt(feld.bottom());
        if (unten == -1)
            unten = senkrecht->count() - 1;
        while (unten > 0 && senkrecht->isSectionHidden(senkrecht->logicalIndex(unten)))
            --unten;
        const int oben = senkrecht->visualIndexAt(feld.top());
        if (oben == -1 || oben > unten)
            continue;
        for (int i = oben; i <= unten; ++i) {
            const int zeile = senkrecht->logicalIndex(i);
            if (senkrecht->isSectionHidden(zeile))
                continue;
            const int zy = rowViewportPosition(zeile) + rowHeight(zeile) - 1;
            maler.fillRect(QRect(feld.left(), zy, feld.width(), 1), schwarz);
        }
        for (int i = links; i <= rechts; ++i) {
            const int spalte = waagrecht->logicalIndex(i);
            if (waagrecht->isSectionHidden(spalte))
                continue;
            const int sx = columnViewportPosition(spalte) + columnWidth(spalte) - 1;
            maler.fillRect(QRect(sx, feld.top(), 1, feld.height()), schwarz);
        }
        if (links_oben && waagrecht->isHidden())
            maler.fillRect(QRect(feld.left(), 0, feld.width(), 1), schwarz);
        if (links_oben && senkrecht->isHidden())
            maler.fillRect(QRect(0, feld.top(), 1, feld.height()), schwarz);
    }
}

void SevGrid::doItemsLayout()
{
    if (zeilen_geschoben) {
        // Without headers, with rows of one height scrolled row by row, a new
        // row changes the vertical range only: as many rows as fit in view
        // make a page, and the last page ends at the last row.
        const int hoehe = std::max(1, verticalHeader()->defaultSectionSize());
        const int im_bild = std::min(rowCount(), viewport()->height() / hoehe);
        QScrollBar* senkrecht = verticalScrollBar();
        const int hoechster = rowCount() - im_bild;
        if ((senkrecht->maximum() > 0) != (hoechster > 0)) {
            senkrecht->setRange(0, hoechster);
            senkrecht->setPageStep(im_bild);
            return;
        }
        // While the rows overflow before and after, the bar stays shown or
        // hidden as it is: the scroll area's relayout queued for each new
        // range would come to the same. The value stays at the top; only the
        // bar beside the grid follows.
        {
            const QSignalBlocker still(senkrecht);
            senkrecht->setRange(0, hoechster);
            senkrecht->setPageStep(im_bild);
        }
        lege_rollbalken(false);
        return;
    }
    QTableWidget::doItemsLayout();
}

void SevGrid::wheelEvent(QWheelEvent* e)
{
    if (e->angleDelta().y() == 0 && e->pixelDelta().y() == 0) {
        e->ignore();
        return;
    }
    QWheelEvent senkrecht(e->position(), e->globalPosition(), QPoint(0, e->pixelDelta().y()),
                          QPoint(0, e->angleDelta().y()), e->buttons(), e->modifiers(), e->phase(), e->inverted(),
                          e->source());
    QCoreApplication::sendEvent(verticalScrollBar(), &senkrecht);
    e->setAccepted(senkrecht.isAccepted());
}

bool SevGrid::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        lege_rollbalken();
        break;
    default:
        break;
    }
    if (e->type() == QEvent::WindowDeactivate && ziehen) {
        ende_ziehen();
        emit ziehen_abgebrochen();
    }
    return QTableWidget::event(e);
}

void SevGrid::mousePressEvent(QMouseEvent* e)
{
    const int16_t taste = taste_von(e->button());
    if (taste == 0)
        return;
    const QPoint p = e->position().toPoint();
    emit maus_runter(rowAt(p.y()) + 1, columnAt(p.x()) + 1, taste);
}

void SevGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click is a press like any other.
    mousePressEvent(e);
}

void SevGrid::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    const bool im_bild = viewport()->rect().contains(p);
    const int32_t zeile = im_bild ? rowAt(p.y()) + 1 : 0;
    const int32_t spalte = im_bild ? columnAt(p.x()) + 1 : 0;
    if (ziehen) {
        ende_ziehen();
        if (zeile < 1 || spalte < 1)
            emit ziehen_abgebrochen();
    }
    emit maus_hoch(zeile, spalte);
}
