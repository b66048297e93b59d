/*
 * Paints the grid's cells, keeping images of the cells it paints itself so that a repeated cell
 * costs one image copy. A cell's first sighting only records its future byte size and paints
 * directly; the second renders the image that later paints reuse. Each use stamps the entry with
 * durchgang, and aufraeumen drops entries not stamped in the current pass. Text pieces between
 * line breaks are laid out once each and cached in saetze.
 */
#include "widgets/zellen_delegate.h"

#include "widgets/farben.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <vector>

ZellenDelegate::ZellenDelegate(int32_t zeilenfarbe, QObject* parent)
    : QStyledItemDelegate(parent), zeilenfarbe(zeilenfarbe)
{
}

// What the style paints for a decorated, checked, selected or right-to-left
// cell depends on more than the own painting does (the icon, the check state,
// the direction, the brush's pattern, the palette's other roles): such cells
// are never kept, so the key holds what the own painting draws from and no more.
bool ZellenDelegate::selbst_malbar(const QStyleOptionViewItem& opt)
{
    constexpr auto andere_merkmale = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    return !(opt.features & andere_merkmale) && opt.showDecorationSelected && opt.direction == Qt::LeftToRight
        && !(opt.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing))
        && opt.backgroundBrush.style() == Qt::SolidPattern;
}

void ZellenDelegate::paint(QPainter* maler, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* w = option.widget;
    const QStyle* stil = w ? w->style() : QApplication::style();
    // Cells the own painting cannot reproduce go to the style every time, clipped to the cell.
    if (!selbst_malbar(opt)) {
        maler->save();
        maler->setClipRect(opt.rect, Qt::IntersectClip);
        stil->drawControl(QStyle::CE_ItemViewItem, &opt, maler, w);
        maler->restore();
        return;
    }
    const qreal dpr = maler->device() ? maler->device()->devicePixelRatioF() : 1.0;
    // The position is not in the key, so equal cells in different rows share one image.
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
    auto eintrag = bilder.find(k);
    if (eintrag == bilder.end()) {
        // Counted at the size of its image to come, so that the bound below holds for both.
        const QSize pixel = (QSizeF(opt.rect.size()) * dpr).toSize();
        const qsizetype groesse = qsizetype(pixel.width()) * pixel.height() * 4;
        bytes += groesse;
        // The null image marks a cell seen once, so cells painted only once never pay for an
        // image.
        bilder.insert(k, {QImage(), groesse, durchgang});
        maler->save();
        maler->setClipRect(opt.rect, Qt::IntersectClip);
        male_selbst(opt, stil, *maler);
        maler->restore();
        return;
    }
    // On the second sighting the cell is rendered at the origin into an image at device
    // resolution, then copied to its place.
    if (eintrag->bild.isNull()) {
        QImage bild((QSizeF(opt.rect.size()) * dpr).toSize(), QImage::Format_RGB32);
        bild.setDevicePixelRatio(dpr);
        QPainter zeichner(&bild);
        opt.rect.moveTopLeft(QPoint(0, 0));
        male_selbst(opt, stil, zeichner);
        zeichner.end();
        eintrag->bild = std::move(bild);
    }
    eintrag->durchgang = durchgang;
    maler->drawImage(option.rect.topLeft(), eintrag->bild);
}

void ZellenDelegate::aufraeumen(qsizetype grenze)
{
    // Under the bound nothing goes; over it, every entry not painted in the current pass goes,
    // even if the rest still exceeds the bound.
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

void ZellenDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Cells without a background brush of their own get the row colour.
    if (option->backgroundBrush.style() == Qt::NoBrush)
        option->backgroundBrush = als_qcolor(zeilenfarbe);
    // Wrapping follows the column header's ROLLE_UMBRUCH flag and overrides whatever the base
    // class set.
    if (index.model()->headerData(index.column(), Qt::Horizontal, ROLLE_UMBRUCH).toBool())
        option->features |= QStyleOptionViewItem::WrapText;
    else
        option->features &= ~QStyleOptionViewItem::WrapText;
}

void ZellenDelegate::male_selbst(const QStyleOptionViewItem& opt, const QStyle* stil, QPainter& maler) const
{
    maler.fillRect(opt.rect, opt.backgroundBrush);
    if (opt.text.isEmpty())
        return;
    // The text keeps the focus frame margin plus one pixel from each side.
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
        // Text A, separator, B gives the pieces A with its separator, and B; equal pieces share
        // one cached layout.
        stuecke.push_back(gelegter_satz(opt.text.mid(anfang, ende - anfang), opt, textoption, textfeld.width(), false));
        anfang = ende;
    }
    // Only vertically centred text is capped here; other text collects every line and the drawing
    // loop stops at the field's bottom.
    const int hoehe_max = opt.displayAlignment.testFlag(Qt::AlignVCenter) ? textfeld.height() : -1;
    std::vector<Zeile> zeilen;
    int letzte_sichtbare = -1;
    qreal oben = 0, hoehe = 0;
    bool voll = false;
    for (size_t s = 0; s < stuecke.size() && !voll; ++s) {
        // A piece ends in the empty line after its break, where the next piece begins.
        int anzahl = stuecke[s]->lineCount();
        // The last piece keeps its trailing empty line.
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
        // Each piece's layout starts at 0, so its offset in the cell's text is the height of the
        // lines before it.
        oben = hoehe;
    }
    qreal links = 0, rechts = 0;
    for (const Zeile& z : zeilen) {
        links = std::min(links, z.zeile.x());
        rechts = std::max(rechts, z.zeile.x() + std::max(z.zeile.width(), z.zeile.naturalTextWidth()));
    }
    // Only the block's top is used: horizontal alignment comes from each layout's text option, as
    // every line is laid out at the field's width.
    const QRect block = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                            QSizeF(rechts - links, hoehe).toSize(), textfeld);
    // Enabled cells in an inactive window take the inactive text colour.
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
            // A line is also cut when the middle of the next one would fall below the field.
            const int naechste = int(hoehe + zeilen[size_t(i) + 1].zeile.height() / 2);
            if (naechste + block.top() > textfeld.height() + textfeld.top())
                letzte_gekuerzt = true;
        }
        if (zu_breit || letzte_gekuerzt) {
            // The cut line drops its break and gets an ellipsis, then is elided to the width if
            // still too wide.
            QString text = z.satz->text().mid(z.zeile.textStart(), z.zeile.textLength());
            if (letzte_gekuerzt) {
                if (text.endsWith(QChar::LineSeparator))
                    text.chop(1);
                text += QChar(0x2026);
            }
            // The new layout starts at 0, so it goes to the line's own y within its piece.
            gelegter_satz(text, opt, textoption, textfeld.width(), true)
                ->draw(&maler, ursprung + QPointF(0, z.oben + z.zeile.y()));
        } else {
            // QTextLine::draw adds the line's own position, so only the piece's offset is passed.
            z.zeile.draw(&maler, ursprung + QPointF(0, z.oben));
        }
        // Drawing stops once a line reaches the field's bottom or after the line letzte_sichtbare
        // marks.
        if (hoehe + block.top() >= textfeld.bottom() || (letzte_sichtbare >= 0 && letzte_sichtbare == i))
            break;
    }
}

std::shared_ptr<const QTextLayout> ZellenDelegate::gelegter_satz(const QString& text, const QStyleOptionViewItem& opt,
                                                                const QTextOption& textoption, int breite,
                                                                bool kuerzen) const
{
    // Plain layouts use -1 for the elide mode, so they never match an elided layout of the same
    // text.
    const Satzschluessel k{text, opt.font, breite, kuerzen ? int(opt.textElideMode) : -1,
                           int(textoption.alignment()), int(textoption.wrapMode()), int(textoption.textDirection())};
    auto gefunden = saetze.find(k);
    if (gefunden != saetze.end())
        return *gefunden;
    // The cache is emptied at 256 layouts; shared ownership keeps the layouts a paint still holds,
    // as in zeilen, alive across the clear.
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
        // Each line takes the full width and is stacked below the previous one, starting at 0.
        zeile.setLineWidth(breite);
        zeile.setPosition(QPointF(0, hoehe));
        hoehe += zeile.height();
    }
    satz->endLayout();
    return *saetze.insert(k, std::move(satz));
}
