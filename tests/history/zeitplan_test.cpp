// The chart component: its operations on rows and bars that do not exist;
// a printout to PDF whose page, turned into an image, shows the bars in the
// status colours at their minutes and the print title; and printing through
// the print dialog to a file that can or cannot be written.
#include "verlauf_hilfen.h"

#include "widgets/farben.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

TEST(Zeitplan, UnbekannteZeilenUndBalkenAendernNichts)
{
    Zeitplan s;
    EXPECT_EQ(s.neuer_balken(0, 0, 10, 1, 1, "x"), -1);
    ASSERT_EQ(s.neue_zeile("1"), 0);
    ASSERT_EQ(s.neue_zeile("2"), 1);
    ASSERT_EQ(s.neuer_balken(1, 0, 10, 1, 1, "a"), 0);
    ASSERT_EQ(s.neuer_balken(1, 10, 20, 1, 1, "b"), 1);
    EXPECT_EQ(s.neuer_balken(2, 0, 10, 1, 1, "x"), -1);
    EXPECT_EQ(s.neuer_balken(-1, 0, 10, 1, 1, "x"), -1);
    s.setze_balkenfarbe(1, 2, 255);
    s.setze_balkenfarbe(0, 0, 255);
    s.setze_balkentext(1, -1, "y");
    s.setze_balkenfarbe(1, 1, 255);
    EXPECT_EQ(s.zeilen()[0].balken.size(), 0);
    EXPECT_EQ(s.zeilen()[1].balken[0].farbe, std::nullopt);
    EXPECT_EQ(s.zeilen()[1].balken[1].farbe, 255);
    EXPECT_EQ(s.zeilen()[1].balken[0].text, QStringLiteral("a"));
    s.leeren();
    EXPECT_TRUE(s.zeilen().isEmpty());
}

// The set-up shows its first row at the top; taken again after the chart
// was scrolled (the printout's row height), it leaves the chart where it is.
TEST(Zeitplan, EinrichtungZeigtIhreErsteZeileUndBehaeltDenBildlauf)
{
    Zeitplan s;
    s.resize(300, 200);
    s.show();
    for (int i = 0; i < 20; ++i)
        s.neue_zeile(QString::number(i));
    Zeitplan::Einrichtung e = s.einrichtung();
    e.erste_zeile = 5;
    s.richte_ein(e);
    EXPECT_EQ(s.verticalScrollBar()->value(), 5);
    s.verticalScrollBar()->setValue(8);
    EXPECT_EQ(s.einrichtung().erste_zeile, 8);
    e = s.einrichtung();
    e.druck_zeilenhoehe = 10;
    s.richte_ein(e);
    EXPECT_EQ(s.verticalScrollBar()->value(), 8);
    EXPECT_EQ(s.einrichtung().druck_zeilenhoehe, 10);
}

// ---------------------------------------------------------------------------
// Printout

struct Lauf {
    int von = -1, bis = -1;
    int laenge() const { return von < 0 ? 0 : bis - von + 1; }
};

bool ist_farbe(QRgb p, int32_t farbe)
{
    const QColor c = als_qcolor(farbe);
    return std::abs(qRed(p) - c.red()) <= 3 && std::abs(qGreen(p) - c.green()) <= 3 && std::abs(qBlue(p) - c.blue()) <= 3;
}

// The longest run of the colour on line y.
Lauf laengster_lauf(const QImage& bild, int y, int32_t farbe)
{
    Lauf bester, jetzt;
    for (int x = 0; x < bild.width(); ++x) {
        if (ist_farbe(bild.pixel(x, y), farbe)) {
            if (jetzt.von < 0)
                jetzt.von = x;
            jetzt.bis = x;
            if (jetzt.laenge() > bester.laenge())
                bester = jetzt;
        } else {
            jetzt = {};
        }
    }
    return bester;
}

QRect flaeche_der_farbe(const QImage& bild, int32_t farbe)
{
    QRect r;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (ist_farbe(bild.pixel(x, y), farbe))
                r |= QRect(x, y, 1, 1);
    return r;
}

class Druck : public VerlaufTest {
protected:
    static constexpr int32_t ROT = 0x0000E0, GRUEN = 0x00B000, BLAU = 0xE00000, ORANGE = 0x00A0F0;
};

TEST_F(Druck, SeiteZeigtTitelUndBalkenInStatusfarben)
{
    g.status_liste[2].Farbe = ROT;
    g.status_liste[5].Farbe = GRUEN;
    g.status_liste[0].Farbe = BLAU;
    g.status_liste[7].Farbe = ORANGE;
    login_vom_server(client, 1, 0);
    setze_plaetze({"Meier"});
    f->Form_Load();
    f->LoadApps(QStringLiteral("HIER_VERLAUF\t03.12.2026 08:00\t2\t03.12.2026 12:30\t5\t05.12.2026 09:15\t0\t"
                              "31.12.2026 06:00\t7\t"));
    // The title comes from "Grafik drucken"; its dialog is cancelled here.
    kind<Zeitplan>(*f, "ctSchedule1")->setze_drucktitel(QStringLiteral("Verlauf f\u00FCr Meier f\u00FCr Monat2026-12"));

    QTemporaryDir ordner;
    const QString pdf = ordner.filePath("verlauf.pdf");
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(pdf);
    ASSERT_TRUE(kind<Zeitplan>(*f, "ctSchedule1")->drucke_auf(drucker));

    ASSERT_EQ(QProcess::execute("pdftoppm", {"-png", "-r", "100", "-singlefile", pdf, ordner.filePath("seite")}), 0);
    const QImage bild(ordner.filePath("seite.png"));
    ASSERT_FALSE(bild.isNull());

    // Day 4 is green all day: that run is the axis from minute 0 to 1440.
    const QRect gruen = flaeche_der_farbe(bild, GRUEN);
    ASSERT_TRUE(gruen.isValid());
    Lauf tag;
    for (int y = gruen.top(); y <= gruen.bottom(); ++y)
        if (const Lauf l = laengster_lauf(bild, y, GRUEN); l.laenge() > tag.laenge())
            tag = l;
    const double x0 = tag.von, breite = tag.laenge();
    ASSERT_GT(breite, bild.width() / 2);
    const auto x_von = [&](int minute) { return x0 + breite * minute / 1440.0; };

    // Day 3: red from 8:00 to 12:30, green from there to the end of the day.
    const QRect rot = flaeche_der_farbe(bild, ROT);
    ASSERT_TRUE(rot.isValid());
    const int y3 = rot.top() + 1;
    const Lauf rot_lauf = laengster_lauf(bild, y3, ROT);
    EXPECT_NEAR(rot_lauf.von, x_von(480), 3);
    EXPECT_NEAR(rot_lauf.bis + 1, x_von(750), 3);
    const Lauf gruen_danach = laengster_lauf(bild, y3, GRUEN);
    EXPECT_NEAR(gruen_danach.von, x_von(750), 3);
    EXPECT_NEAR(gruen_danach.bis + 1, x_von(1440), 3);

    // Blue from day 5 on; the 31st, the last row, turns orange at 6:00.
    const QRect blau = flaeche_der_farbe(bild, BLAU);
    ASSERT_TRUE(blau.isValid());
    EXPECT_GT(blau.top(), rot.bottom());
    const QRect orange = flaeche_der_farbe(bild, ORANGE);
    ASSERT_TRUE(orange.isValid());
    EXPECT_GT(orange.top(), blau.top());
    EXPECT_LT(orange.bottom(), bild.height());
    const Lauf orange_lauf = laengster_lauf(bild, orange.top() + 1, ORANGE);
    EXPECT_NEAR(orange_lauf.von, x_von(360), 3);
    EXPECT_NEAR(orange_lauf.bis + 1, x_von(1440), 3);
    EXPECT_NEAR(laengster_lauf(bild, orange.top() + 1, BLAU).bis + 1, x_von(360), 3);

    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished());
    const QString inhalt = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(inhalt.contains(QStringLiteral("Verlauf f\u00FCr Meier f\u00FCr Monat2026-12"))) << inhalt.toStdString();
    EXPECT_TRUE(inhalt.contains(QStringLiteral("Tage")));
}


// Accepts the print dialog with its output file set to datei.
struct Druckziel {
    explicit Druckziel(const QString& datei)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, datei] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) {
                    timer.stop();
                    if (auto* feld = d->findChild<QLineEdit*>(QStringLiteral("filename")))
                        feld->setText(datei);
                    d->accept();
                }
        });
        timer.start(10);
    }
    QTimer timer;
};

struct Zielfall {
    const char* name;
    bool beschreibbar;
    QStringList meldungen;
};

class DruckUeberDialog : public VerlaufTest, public testing::WithParamInterface<Zielfall> {};

TEST_P(DruckUeberDialog, DruecktOderMeldetDenFehler)
{
    const Zielfall& fall = GetParam();
    login_vom_server(client, 1, 0);
    f->Form_Load();
    f->LoadApps(QStringLiteral("HIER_VERLAUF\t02.12.2026 08:00\t1\t"));
    QTemporaryDir ordner;
    const QString pdf = fall.beschreibbar ? ordner.filePath("verlauf.pdf") : ordner.filePath("fehlt/verlauf.pdf");
    Druckziel ziel(pdf);

    kind<QPushButton>(*f, "cmd_print")->click();

    EXPECT_EQ(meldungen, fall.meldungen);
    EXPECT_EQ(QFileInfo(pdf).size() > 0, fall.beschreibbar);
}

INSTANTIATE_TEST_SUITE_P(Ziele, DruckUeberDialog, testing::Values(
    Zielfall{"datei", true, {}},
    Zielfall{"ordner_fehlt", false, {QStringLiteral("Drucken nicht m\u00F6glich")}}),
    [](const testing::TestParamInfo<Zielfall>& info) { return std::string(info.param.name); });

}  // namespace
