#include "widgets/sev_grid.h"

#include "widgets/farben.h"
#include "widgets/gitterlinien.h"
#include "widgets/rollbalken.h"
#include "widgets/schrift.h"
#include "widgets/zellen_delegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int ROLLE_SCHLUESSEL = Qt::UserRole + 2;

QString als_anzeige(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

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

    delegat = new ZellenDelegate(ZEILEN_FARBE, this);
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
    lege_zeilenhoehe();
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
    if (!neue_spalten && zeilen_schiebbar(zeile))
        fuege_geschoben_ein(zeile);
    else
        insertRow(zeile);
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

// With the list at its top, the rows below a new one move down by its
// height, their painting with them: only the new row is painted. That holds
// without headers, with rows of one height scrolled row by row.
bool SevGrid::zeilen_schiebbar(int zeile) const
{
    return zeile < rowCount() && verticalScrollBar()->value() == 0 && isVisible() && updatesEnabled()
        && horizontalHeader()->isHidden() && verticalScrollMode() == ScrollPerItem;
}

// The view would repaint every row at its next layout, and until then leaves
// changed cells to that; so the layout waiting before runs first, as usual,
// and the one for the new row at once, without the repaint (doItemsLayout).
void SevGrid::fuege_geschoben_ein(int zeile)
{
    executeDelayedItemsLayout();
    insertRow(zeile);
    const int oben = rowViewportPosition(zeile);
    viewport()->scroll(0, rowHeight(zeile), QRect(0, oben, viewport()->width(), viewport()->height() - oben));
    zeilen_geschoben = true;
    executeDelayedItemsLayout();
    zeilen_geschoben = false;
}

void SevGrid::doItemsLayout()
{
    if (zeilen_geschoben) {
        // As zeilen_schiebbar asks, a new row changes the vertical range
        // only: as many rows as fit in view make a page, and the last page
        // ends at the last row.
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
    if (neu == einheit)
        return;
    einheit = neu;
    lege_zeilenhoehe();
}

void SevGrid::lege_zeilenhoehe()
{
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

void SevGrid::setze_neuzeichnen(bool an)
{
    // The view's geometry after the columns resized while the switch was off.
    if (an && geometrie_offen) {
        updateGeometries();
        geometrie_offen = false;
    }
    setUpdatesEnabled(an);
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
        male_linien(*this, e->region());
    // Twice the cells in view, so that a page's images outlive a paint of a part of it.
    const QSize sicht = viewport()->size() * viewport()->devicePixelRatioF();
    delegat->aufraeumen(2 * qsizetype(sicht.width()) * sicht.height() * 4);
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
