// "Statistik" in the cell menu: the history window opens modally on the
// selected place, asks the server, draws its answer and is gone when closed;
// an answer without a window goes into a new one.
#include "fenster_hilfen.h"
#include "history/form6.h"
#include "history/zeitplan.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

const QString ADMIN_LOGIN = QStringLiteral("LOGIN_STATUS\t0\t1\t1\t\t\t0\t0\t");
const QString ANTWORT = QStringLiteral("HIER_VERLAUF\t01.12.2026 08:00\t1\t03.12.2026 12:30\t2\t");

class Statistik : public FensterTest {
protected:
    void SetUp() override
    {
        f = neues_fenster();
        f->show();
        verbinde(f, roh.port());
        ASSERT_FALSE(roh.erwarte("HIER_MEIN_NAME").isEmpty());
        f.client().verarbeite_antwort(ADMIN_LOGIN);
        std::vector<MitarbeiterDaten> brett(4);
        brett[0].Anzeige = QStringLiteral("Meier");
        brett[3].Anzeige = QStringLiteral("Schulz");
        brett_vom_server(f.client(), brett);
    }

    // Clicks "Statistik" and runs schritt once the history window shows
    // modally; then closes it with "Zurück". Returns the window seen.
    Form6* statistik(const std::function<void(Form6&)>& schritt)
    {
        Form6* gesehen = nullptr;
        QElapsedTimer uhr;
        uhr.start();
        QTimer warten;
        QObject::connect(&warten, &QTimer::timeout, [&] {
            auto* fenster = qobject_cast<Form6*>(QApplication::activeModalWidget());
            if (!fenster && uhr.elapsed() < 5000)
                return;
            warten.stop();
            if (fenster) {
                gesehen = fenster;
                schritt(*fenster);
                kind<QPushButton>(*fenster, "cmd_zur\u00FCck")->click();
            } else if (QWidget* anderes = QApplication::activeModalWidget()) {
                anderes->close();
            }
        });
        warten.start(10);
        kind<QPushButton>(*f, "copy_paste", 4)->click();
        return gesehen;
    }

    RohServer roh;
    Programmlauf f;
};

TEST_F(Statistik, OeffnetModalFragtUndZeichnetDieAntwort)
{
    f->grid_Mitarbeiter_MouseDown(2, 2, 2);  // place 3 of two columns
    ASSERT_EQ(f->auswahl(), 3);
    ASSERT_TRUE(kind<QFrame>(*f, "frame_status")->isVisible());
    QString anfrage;
    qsizetype zeilen = -1;
    Form6* fenster = statistik([&](Form6& w) {
        anfrage = roh.erwarte(QStringLiteral("HOLE_VERLAUF"));
        roh.sende_roh(g_msg_anfang + nach_cp1252(ANTWORT) + g_msg_ende);
        warte_bis([&] { return kind<Zeitplan>(w, "ctSchedule1")->zeilen().size() == 3; });
        zeilen = kind<Zeitplan>(w, "ctSchedule1")->zeilen().size();
        EXPECT_EQ(kind<QListWidget>(w, "List1")->currentRow(), 3);
    });

    ASSERT_NE(fenster, nullptr);
    EXPECT_TRUE(anfrage.startsWith(QStringLiteral("HOLE_VERLAUF\t3\t"))) << anfrage.toStdString();
    EXPECT_EQ(zeilen, 3);
    EXPECT_FALSE(kind<QFrame>(*f, "frame_status")->isVisible());
    // Closed is unloaded: the next "Statistik" loads a new window.
    EXPECT_EQ(f->verlaufsfenster(), nullptr);
    EXPECT_TRUE(meldungen.texte().isEmpty());
}

TEST_F(Statistik, OhneRechtNichtErlaubt)
{
    login_vom_server(f.client(), 1, 0);
    kind<QPushButton>(*f, "copy_paste", 4)->click();
    EXPECT_EQ(meldungen.texte(), QStringList{QStringLiteral("Nicht erlaubt")});
    EXPECT_EQ(f->verlaufsfenster(), nullptr);
    EXPECT_EQ(gesendet(f, roh), QStringList());
}

TEST_F(Statistik, AntwortOhneFensterKommtInEinNeues)
{
    f.client().verarbeite_antwort(ANTWORT);

    ASSERT_NE(f->verlaufsfenster(), nullptr);
    EXPECT_FALSE(f->verlaufsfenster()->isVisible());
    EXPECT_EQ(kind<Zeitplan>(*f->verlaufsfenster(), "ctSchedule1")->zeilen().size(), 3);
    // Created, not loaded: it asks nothing until "Statistik" shows it.
    EXPECT_EQ(gesendet(f, roh), QStringList());

    const Form6* vorher = f->verlaufsfenster();
    QStringList beim_zeigen;
    EXPECT_EQ(statistik([&](Form6&) { beim_zeigen = gesendet(f, roh); }), vorher);
    ASSERT_EQ(beim_zeigen.size(), 1);
    EXPECT_TRUE(beim_zeigen[0].startsWith(QStringLiteral("HOLE_VERLAUF\t0\t")));
}

}  // namespace
