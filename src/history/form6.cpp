/*
 * Shows one board place's status history for a month as a bar chart with one row per day, and
 * prints it. Form_Load fills the place list from the board and the month list with the last twelve
 * months, prepares the Zeitplan chart and sends the first request through hole_verlauf.
 * cmd_start_Click does the same for the chosen place and month. LoadApps takes an answer's
 * payload, stores its lines in eintraege and rebuilds the rows, colouring each bar from the shared
 * status list.
 */
#include "history/form6.h"

#include "common/nachrichten.h"
#include "common/zahl.h"
#include "history/zeitplan.h"
#include "widgets/bauteile.h"
#include "widgets/farben.h"
#include "widgets/meldung.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QTime>
#include <optional>

namespace {

// The row of the selected item, -1 when none is selected.
int gewaehlt(const QListWidget* liste)
{
    const QList<QListWidgetItem*> auswahl = liste->selectedItems();
    return auswahl.isEmpty() ? -1 : liste->row(auswahl.first());
}

QString gewaehlter_text(const QListWidget* liste)
{
    const int zeile = gewaehlt(liste);
    // No selection gives an empty string, which lies_monat then cannot split into two parts.
    return zeile < 0 ? QString() : liste->item(zeile)->text();
}

struct Zeitpunkt {
    QDate tag;
    QTime zeit;
};

// A record's date read as day.month.year and its time as hours:minutes (a
// missing time is midnight); nothing when either cannot be read.
std::optional<Zeitpunkt> lies_zeitpunkt(const QString& datum, const QString& zeitpunkt)
{
    const QDate tag = QDate::fromString(datum, QStringLiteral("d.M.yyyy"));
    if (!tag.isValid())
        return std::nullopt;
    // The time is whatever follows the date text, trimmed: a trailing " 14:05" reads as 14:05, and
    // "h:mm:ss" is tried when "h:mm" fails.
    const QString rest = zeitpunkt.mid(datum.size()).trimmed();
    if (rest.isEmpty())
        return Zeitpunkt{tag, QTime(0, 0)};
    QTime zeit = QTime::fromString(rest, QStringLiteral("h:mm"));
    if (!zeit.isValid())
        zeit = QTime::fromString(rest, QStringLiteral("h:mm:ss"));
    if (!zeit.isValid())
        return std::nullopt;
    return Zeitpunkt{tag, zeit};
}

// A number as plain decimal text: 7, 7.5, never an exponent.
QString zahl_text(double wert)
{
    // Six decimals, then trailing zeros and the point are cut: 7.5 gives "7.500000" and then
    // "7.5", and 7 gives "7". The == 0 test turns -0.0 into 0.0, so it prints "0" and not "-0".
    QString text = QString::number(wert == 0 ? 0.0 : wert, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

int32_t tagesnummer(const QDate& tag)
{
    // Days are counted from TAG_NULL, the same origin datumstext uses for the chart's erster_tag.
    return int32_t(TAG_NULL.daysTo(tag));
}

}  // namespace

Form6::Form6(Arbeitsplatz& c, int32_t auswahl, const Meldungsdienst& m, QWidget* parent)
    : QDialog(parent), client(c), g_auswahl(auswahl), meldungen(m)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Verlauf"));
    resize(twips_zu_pixel(14955), twips_zu_pixel(10620));

    sframe = neu<QGroupBox>(this, QStringLiteral("sframe"), 0, 0, 2055, 10455);
    sframe->setTitle(QStringLiteral("Einstellungen"));
    static const char* const titel[] = {"Objekt w\u00E4hlen", "Monat w\u00E4hlen"};
    static constexpr int lage[][4] = {{240, 120, 1575, 495}, {240, 6480, 1455, 255}};
    for (int i = 0; i < 2; ++i) {
        sevLabel1[i] = neues_label(this, QStringLiteral("sevLabel1_%1").arg(i), QString::fromUtf8(titel[i]), lage[i][0],
                                   lage[i][1], lage[i][2], lage[i][3]);
    }
    sevLabel1[0]->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    List1 = neu<QListWidget>(this, QStringLiteral("List1"), 120, 600, 2055, 5325);
    List2 = neu<QListWidget>(this, QStringLiteral("List2"), 120, 6840, 2055, 2400);
    cmd_start = neuer_knopf(this, QStringLiteral("cmd_start"), QStringLiteral("Start"), 120, 9720, 2055, 495);
    cmd_print = neuer_knopf(this, QStringLiteral("cmd_print"), QStringLiteral("Grafik drucken"), 2640, 240, 1575, 495);
    cmd_zurueck = neuer_knopf(this, QStringLiteral("cmd_zur\u00FCck"), QStringLiteral("Zur\u00FCck"), 13080, 240, 1575, 495);
    ctSchedule1 = neu<Zeitplan>(this, QStringLiteral("ctSchedule1"), 2400, 840, 12255, 9495);
    // The group box spans the whole window (see Form_Resize), so it is sent behind the lists and
    // buttons drawn over it.
    sframe->lower();
    // Enter in a list must not close the window.
    for (QPushButton* k : {cmd_start, cmd_print, cmd_zurueck})
        k->setAutoDefault(false);

    connect(cmd_start, &QPushButton::clicked, this, &Form6::cmd_start_Click);
    connect(cmd_print, &QPushButton::clicked, this, &Form6::cmd_print_Click);
    connect(cmd_zurueck, &QPushButton::clicked, this, &Form6::cmd_zurueck_Click);
}

void Form6::zeige()
{
    Form_Load();
    // The program may have been ended while the first request went out.
    if (client.geteilt().g_ende == 0)
        exec();
}

void Form6::Form_Load()
{
    // geladen makes the load run only once per window, even if zeige is called again.
    if (geladen == 1)
        return;
    geladen = 1;
    fuelle_objektliste();
    fuelle_monatsliste();
    // Without the right to see others, both lists are locked, so the place and month chosen here
    // stay fixed.
    if (client.darf_fremdsehen() == 0) {
        List1->setEnabled(false);
        List2->setEnabled(false);
    }
    // Order matters: the chart's font comes first, then lies_monat sets the range that
    // schedule_einrichten turns into the chart's days, and only then is the history requested.
    schedule_vorbereiten();
    lies_monat();
    schedule_einrichten();
    if (g_auswahl >= 0 && g_auswahl < List1->count())
        List1->setCurrentRow(g_auswahl);
    client.hole_verlauf(g_auswahl, gewaehlter_text(List2));
}

void Form6::fuelle_objektliste()
{
    List1->clear();
    for (int i = 0; i < client.anzahl_mitarbeiter(); ++i)
        List1->addItem(client.brett()[i].Anzeige);
}

void Form6::fuelle_monatsliste()
{
    const QDate heute = client.zeitgeber().jetzt().date();
    List2->clear();
    // Twelve entries ending with the current month, oldest first. In month 3 that is months 4 to
    // 12 of the previous year, then 1 to 3 of this year, written year-month without a leading
    // zero.
    for (int m = heute.month() + 1; m <= 12; ++m)
        List2->addItem(QStringLiteral("%1-%2").arg(heute.year() - 1).arg(m));
    for (int m = 1; m <= heute.month(); ++m)
        List2->addItem(QStringLiteral("%1-%2").arg(heute.year()).arg(m));
    List2->setCurrentRow(List2->count() - 1);
}

void Form6::schedule_vorbereiten()
{
    // As the first font added, this one becomes the head font that kopfschrift reads; alignment 2
    // centres it.
    const int16_t index = ctSchedule1->neue_schrift(16, 0);
    ctSchedule1->setze_schrift_ausrichtung(index, 2);
}

void Form6::lies_monat()
{
    const QStringList teile = gewaehlter_text(List2).split(u'-');
    // A text not of the form year-month leaves the previous range in place.
    if (teile.size() != 2)
        return;
    datum_von = QDate(teile[0].toInt(), teile[1].toInt(), 1);
    // Both ends are the first of the month, so schedule_einrichten computes tage as 1.
    datum_bis = datum_von;
}

void Form6::schedule_einrichten()
{
    tage = int16_t(datum_von.daysTo(datum_bis) + 1);
    // letzter_tag is erster plus tage, so the axis spans tage × 1440 minutes, which is 1440 for
    // the single day lies_monat sets.
    const int32_t erster = int32_t(QDate(1899, 12, 29).daysTo(datum_von)) - 1;
    Zeitplan::Einrichtung e = ctSchedule1->einrichtung();
    e.erste_zeile = 0;
    e.erste_minute = 0;
    e.datumsformat = QStringLiteral("D, n.M.Y");
    e.hintergrund = 0xFFFFFF;
    e.rahmen = 0;
    // Hour labels every 2 hours, minor ticks every 15 minutes, 30-pixel rows and a 50-pixel
    // caption column. The bar font size is taken by its absolute value, so -8 gives 11 pixels.
    e.stundenschritt = 2;
    e.monatsnamen = {QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("M\u00E4rz"),
                     QStringLiteral("April"), QStringLiteral("Mai"), QStringLiteral("Juni"),
                     QStringLiteral("Juli"), QStringLiteral("August"), QStringLiteral("September"),
                     QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    e.tagesnamen = {QStringLiteral("Sonntag"), QStringLiteral("Montag"), QStringLiteral("Dienstag"),
                    QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),
                    QStringLiteral("Samstag")};
    e.gitter = true;
    e.erster_tag = erster;
    e.letzter_tag = erster + tage;
    e.zeilenhoehe = 30;
    e.balkenrahmen = false;
    e.getoent = false;
    e.balkenabstand = 4;
    e.teilstriche = 15;
    e.spaltenbreite = 50;
    e.balkenschrift = -8;
    ctSchedule1->richte_ein(e);
}

void Form6::cmd_start_Click()
{
    // The month is reread and the chart set up again before the check, so the axis is updated even
    // when no person is chosen.
    lies_monat();
    schedule_einrichten();
    const int platz = gewaehlt(List1);
    if (platz < 0) {
        meldungen.zeige(QStringLiteral("Erst eine Person w\u00E4hlen"));
        return;
    }
    client.hole_verlauf(platz, gewaehlter_text(List2));
}

void Form6::cmd_print_Click()
{
    Zeitplan& s = *ctSchedule1;
    Zeitplan::Einrichtung e = s.einrichtung();
    // Printed rows are 2 pixels lower than on screen: 30 gives 28.
    e.druck_zeilenhoehe = int16_t(e.zeilenhoehe - 2);
    s.richte_ein(e);
    s.setze_drucktitel(QStringLiteral("Verlauf f\u00FCr ") + gewaehlter_text(List1) + QStringLiteral(" f\u00FCr Monat")
                       + gewaehlter_text(List2));
    s.drucke(meldungen);
}

void Form6::cmd_zurueck_Click()
{
    close();
}

void Form6::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Form_Resize();
}

void Form6::Form_Resize()
{
    sframe->setGeometry(0, 0, width(), height());
}

int32_t Form6::startminute(const VerlaufDaten& r) const
{
    const auto z = lies_zeitpunkt(r.datum, r.zeitpunkt);
    // An unreadable time counts as minute 0, the start of the day.
    return z ? z->zeit.hour() * 60 + z->zeit.minute() : 0;
}

void Form6::faerbe(int16_t zeile, int16_t balken, int32_t status)
{
    // A status outside the shared list leaves the bar's colour unset.
    if (status >= 0 && status < ANZ_STATUS)
        ctSchedule1->setze_balkenfarbe(zeile, balken, client.geteilt().status_liste[status].Farbe);
}

void Form6::LoadApps(const QString& Message)
{
    Zeitplan& s = *ctSchedule1;
    // Each answer replaces the chart and the stored lines as a whole.
    s.leeren();
    eintraege.clear();
    anz_eintraege = 0;
    int16_t letzter_tag = 0;
    for (const VerlaufPaar& paar : lies_hier_verlauf(Message)) {
        VerlaufDaten r;
        r.zeitpunkt = paar.zeitpunkt;
        // The status is kept as normalised decimal text. A line with an unreadable date gets day 0
        // and is never drawn, because rows start at day 1.
        r.status = zahl_text(lies_wert(paar.status));
        r.datum = r.zeitpunkt.section(u' ', 0, 0);
        const auto z = lies_zeitpunkt(r.datum, r.zeitpunkt);
        r.tag = z ? int16_t(z->tag.day()) : int16_t(0);
        eintraege.append(r);
        ++anz_eintraege;
        // Rows are made for days 1 up to the day of the last line received.
        letzter_tag = r.tag;
    }

    const QDateTime jetzt = client.zeitgeber().jetzt();
    const int32_t tag_von = tagesnummer(datum_von);
    const int32_t tag_bis = tagesnummer(datum_bis);
    // Every bar gets the same three settings: solid, the row's height, text centred.
    const auto balken = [&](int16_t zeile, int32_t start, int32_t ende, int32_t status, const QString& text, int16_t d) {
        const int16_t b = s.neuer_balken(zeile, start, ende, tag_von, tag_bis, QString::number(d));
        faerbe(zeile, b, status);
        s.setze_muster(zeile, b, 0);
        s.setze_balkenart(zeile, b, 1);
        s.setze_balkentext(zeile, b, text);
        s.setze_ausrichtung(zeile, b, 2);
    };

    // letzter_status carries the last readable status across days. A day's first line gets a bar
    // from midnight in that status, and a day without lines gets a full 1440-minute bar in it.
    // Until some status has been read, -1 leaves these bars out.
    int16_t letzter_status = -1;
    for (int16_t d = 1; d <= letzter_tag; ++d) {
        const int16_t zeile = s.neue_zeile(QString::number(d));
        bool erster = true;
        bool hat_eintraege = false;
        for (qsizetype k = 0; k < eintraege.size(); ++k) {
            const VerlaufDaten& r = eintraege[k];
            if (r.tag != d)
                continue;
            const int32_t start = startminute(r);
            if (erster) {
                erster = false;
                if (letzter_status >= 0)
                    balken(zeile, 0, start, letzter_status, QString::number(start), d);
            }
            // A line ends where the next line of the same day starts. Otherwise it ends at 1440,
            // except the very last line of the answer when it falls on today, which ends at the
            // current minute. Lines at 8:00 and 12:30 give bars 480–750 labelled 270 and 750–1440
            // labelled 690.
            int32_t ende = 1440;
            if (k + 1 < eintraege.size()) {
                if (eintraege[k + 1].tag == r.tag)
                    ende = startminute(eintraege[k + 1]);
            } else if (const auto z = lies_zeitpunkt(r.datum, r.zeitpunkt); z && z->tag == jetzt.date()) {
                ende = jetzt.time().hour() * 60 + jetzt.time().minute();
            }
            hat_eintraege = true;
            // A status beyond the 16-bit range cannot be carried on; the one before stays.
            const std::optional<int16_t> status = lies_zahl<int16_t>(r.status);
            // An unreadable status draws the bar uncoloured, since faerbe skips -1.
            balken(zeile, start, ende, status.value_or(-1), QString::number(ende - start), d);
            if (status)
                letzter_status = *status;
        }
        if (!hat_eintraege && letzter_status >= 0)
            balken(zeile, 0, 1440, letzter_status, QStringLiteral("1440"), d);
    }
    // The chart is repainted once, after all rows are added.
    s.auffrischen(true);
}
