// The schedule component of the history window: rows with a caption, bars by
// row placed by day number and minute on the time axis of the chart's date
// range, each with a colour and a text; drawn as a chart with a column of row
// captions and a 24-hour axis, and printed through the print dialog.
#pragma once

#include "widgets/meldung.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

class QPainter;
class QPrinter;

// Day numbers count the days since this one.
inline const QDate TAG_NULL(1899, 12, 30);

class Zeitplan : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Balken {
        int32_t start = 0;      // minute of tag_von
        int32_t ende = 0;       // minute of tag_bis
        int32_t tag_von = 0;    // day numbers: days since 30.12.1899
        int32_t tag_bis = 0;
        QString text;
        std::optional<int32_t> farbe;  // none: the chart's own bar colour
        int32_t muster = 0;            // 0 solid, anything else hatched
        int16_t art = 1;               // 1 the row's height, 0 a narrow strip
        int16_t ausrichtung = 2;       // of the text: 0 left, 1 right, 2 centred
    };
    struct Zeile {
        QString titel;
        QList<Balken> balken;
    };
    // A text style for the captions and the axis.
    struct Schrift {
        int16_t groesse = 12;  // pixels
        int16_t gewicht = 0;   // 0 normal, else bold
        int16_t ausrichtung = 2;
    };
    // Everything the owner sets up, with richte_ein; read back with einrichtung().
    struct Einrichtung {
        int32_t erste_zeile = 0;    // row shown at the top
        int32_t erste_minute = 0;   // left end of the time axis
        QString datumsformat = QStringLiteral("D, n.M.Y");  // D day name, n day, M month name, Y year
        int32_t hintergrund = 0xFFFFFF;
        int16_t rahmen = 0;         // 0 no border, else a line round the chart
        int16_t stundenschritt = 1; // every how many hours the axis is labelled
        QStringList monatsnamen;
        QStringList tagesnamen;     // beginning with Sunday
        bool gitter = false;        // hour lines across the rows
        int32_t erster_tag = 0;     // the date range in day numbers; the axis runs
        int32_t letzter_tag = 1;    // from the first to the last, one day at least
        int16_t zeilenhoehe = 24;   // pixels
        bool balkenrahmen = false;  // a dark line round each bar
        bool getoent = false;       // every second row tinted
        int16_t balkenabstand = 3;  // pixels between a bar and its row's edges
        int16_t teilstriche = 0;    // minutes between the small marks of the axis, 0 none
        int16_t spaltenbreite = 50; // the caption column, pixels
        int16_t balkenschrift = 8;  // text of the bars: points (a negative value counts as its amount)
        int16_t druck_zeilenhoehe = 0;  // rows on paper, 0: as on screen
    };

    explicit Zeitplan(QWidget* parent = nullptr);

    // Content. Indexes are 16-bit; an operation on a row or bar that does not
    // exist does nothing, and an add that does not fit gives -1.
    void leeren();
    int16_t neue_zeile(const QString& titel);
    int16_t neuer_balken(int16_t zeile, int32_t start, int32_t ende, int32_t tag_von, int32_t tag_bis,
                         const QString& text);
    void setze_balkenfarbe(int16_t zeile, int16_t balken, int32_t farbe);
    void setze_muster(int16_t zeile, int16_t balken, int32_t muster);
    void setze_balkenart(int16_t zeile, int16_t balken, int16_t art);
    void setze_balkentext(int16_t zeile, int16_t balken, const QString& text);
    void setze_ausrichtung(int16_t zeile, int16_t balken, int16_t ausrichtung);
    // Shows what was added since; with false only the scroll range follows.
    void auffrischen(bool zeichnen);
    const QList<Zeile>& zeilen() const { return liste; }

    // Set-up.
    const Einrichtung& einrichtung() const { return e; }
    // Takes the whole set-up at once; the row at the top follows erste_zeile
    // and, as the chart is scrolled, einrichtung().erste_zeile follows it.
    void richte_ein(const Einrichtung& neu);
    // The style of captions and axis: the first one defined; its index.
    int16_t neue_schrift(int16_t groesse, int16_t gewicht);
    void setze_schrift_ausrichtung(int16_t index, int16_t ausrichtung);

    // The date range's first day in the date format, with the names set up.
    QString datumstext() const;

    // Printing: the title above the chart, the whole chart on one page.
    void setze_drucktitel(const QString& titel) { titel_text = titel; }
    const QString& drucktitel() const { return titel_text; }
    // The print dialog, then the printout; a cancelled dialog prints nothing,
    // a printer that cannot be written to is reported.
    void drucke(const Meldungsdienst& meldungen);
    bool drucke_auf(QPrinter& drucker) const;

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    void resizeEvent(QResizeEvent* ereignis) override;

private:
    Balken* balken_an(int16_t zeile, int16_t balken);
    Schrift kopfschrift() const;
    int kopfhoehe() const;
    void passe_bildlauf_an();
    // The chart in flaeche from row erste on, rows of zeilenhoehe pixels.
    void zeichne(QPainter& p, const QRect& flaeche, int erste, int zeilenhoehe) const;

    QList<Zeile> liste;
    QList<Schrift> schrift_liste;
    Einrichtung e;
    QString titel_text;
};
