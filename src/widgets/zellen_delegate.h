// The cell painter of the grid control.
#pragma once

#include <QHash>
#include <QImage>
#include <QStyledItemDelegate>
#include <cstdint>
#include <memory>

class QTextLayout;
class QTextOption;

// The column option (wrap at word ends), kept in the column's header item.
inline constexpr int ROLLE_UMBRUCH = Qt::UserRole + 1;

// Paints the row background (zeilenfarbe) under cells without a colour of
// their own and wraps words only in columns whose option is on. The style's
// wrapping, eliding and shaping of a cell is its largest cost: what the own
// painting draws for a cell is kept as an image until something it depends
// on changes (text, font, colours, size, wrapping, state), so a paint of
// unchanged cells only copies. Most cells are painted once and never again
// unchanged (a new page, a changed cell, a history row that moves down with
// the ones below it): a cell is painted straight onto the grid the first time
// and gets its image when it is painted again.
class ZellenDelegate : public QStyledItemDelegate {
public:
    ZellenDelegate(int32_t zeilenfarbe, QObject* parent);

    void paint(QPainter* maler, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Around each paint of the grid: cells not painted by the last paint go
    // once the kept ones hold more than grenze bytes.
    void neuer_durchgang() { ++durchgang; }
    void aufraeumen(qsizetype grenze);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    static bool selbst_malbar(const QStyleOptionViewItem& opt);
    // The style lays a cell's text out up to five times (for each of its
    // rectangles, for eliding and for drawing). A plain cell is drawn here as
    // the style draws it, from one layout of its text and one more for each
    // elided line: the background brush, then the lines inside the
    // focus-frame margins, the last visible one elided where the next would
    // not show by half.
    void male_selbst(const QStyleOptionViewItem& opt, const QStyle* stil, QPainter& maler) const;
    // A text laid out in lines one under the other at the width, elided
    // first if asked. Cells of a page often show the same line ("Mitarbeiter
    // …", a history row's first line): each is laid out once.
    std::shared_ptr<const QTextLayout> gelegter_satz(const QString& text, const QStyleOptionViewItem& opt,
                                                     const QTextOption& textoption, int breite, bool kuerzen) const;

    int32_t zeilenfarbe;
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
