// The main window in tests: a program folder of its own with its settings,
// recorded message boxes and a bare server that shows what the window sends.
#pragma once

#include "client/gesendet.h"
#include "client/ini_datei.h"
#include "client/vom_server.h"
#include "common/nachrichten.h"
#include "common/text.h"
#include "meldungen.h"
#include "mainwindow/main_window.h"
#include "mainwindow/programm.h"
#include "server/datenbank.h"
#include "test_hilfen.h"
#include "widgets/farben.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

// A program as main() builds it, held by the test through its window; reset()
// ends it as the program's end does.
class Programmlauf {
public:
    Programmlauf() = default;
    explicit Programmlauf(std::unique_ptr<Programm> p) : lauf(std::move(p)) {}
    Form1* get() const { return lauf ? &lauf->fenster() : nullptr; }
    Programm& programm() const { return *lauf; }
    Arbeitsplatz& client() const { return lauf->arbeitsplatz(); }
    Gemeinsam& gemeinsam() const { return lauf->geteilt(); }
    Form1* operator->() const { return get(); }
    Form1& operator*() const { return *get(); }
    void reset() { lauf.reset(); }

private:
    std::unique_ptr<Programm> lauf;
};

// A program folder with its settings file; its windows start there. The
// timer is stopped after the start so that the tests run the watchdog themselves.
struct Programmordner {
    // An installed program: its board database is there already.
    Programmordner()
    {
        static int n = 0;
        Datenbank db(QStringLiteral("programmordner_%1").arg(++n));
        EXPECT_TRUE(db.db_oeffnen(ordner.path())) << db.fehler().toStdString();
    }

    void setze_ini(const QString& schluessel, const QString& wert)
    {
        IniDatei(ordner.filePath(ini::DATEINAME)).schreibe_ini(schluessel, wert);
    }
    QString lies_ini(const QString& schluessel) const
    {
        return IniDatei(ordner.filePath(ini::DATEINAME)).lese_ini(schluessel);
    }

    Programmlauf neues_fenster(bool timer_aus = true)
    {
        Programmlauf f(std::make_unique<Programm>(ordner.path(), capi_laden ? capi_laden : Programm::CapiLader(lade_capi),
                                                  ordner.filePath(QStringLiteral("capi2032.dll"))));
        meldungen.haenge_an(f->meldungsdienst());
        f.gemeinsam().g_port = 0;
        f.gemeinsam().g_adresse = QHostAddress::LocalHost;
        f.programm().starte();
        if (timer_aus)
            f.client().stoppe_timer();
        return f;
    }

    QTemporaryDir ordner;
    // The boxes of the windows started here.
    Meldungen meldungen;
    // Stands in for loading the ISDN library at start-up.
    std::function<std::unique_ptr<CapiSchnittstelle>(const QString&)> capi_laden;
};

class FensterTest : public testing::Test, public Programmordner {};

// The watchdog's run against a server on this port.
inline void verbinde(const Programmlauf& f, uint16_t port, const QString& ip = QStringLiteral("127.0.0.1"))
{
    f.client().optionen().setze_server_ip(ip);
    f.gemeinsam().g_port = port;
    f.client().pruefe_verbindung();
    ASSERT_TRUE(warte_bis([&] { return f.client().winsock_zustand() == sckConnected; }));
}

// A watchdog run, and the wait until what it started has ended: the first-run
// prompt with its settings window, a connect attempt.
inline bool waechterlauf(const Programmlauf& f)
{
    f.client().pruefe_verbindung();
    return warte_bis([&] { return !f.client().verbindet(); });
}

// What the window sent since the last look.
inline QStringList gesendet(const Programmlauf& f, RohServer& roh) { return gesendet(f.client(), roh); }

// A click of the mouse on an entry of a list, as a person makes it.
inline void klicke_eintrag(QListWidget* liste, int zeile)
{
    liste->scrollToItem(liste->item(zeile));
    const QPoint p = liste->visualItemRect(liste->item(zeile)).center();
    const QPointF global = liste->viewport()->mapToGlobal(QPointF(p));
    QMouseEvent runter(QEvent::MouseButtonPress, QPointF(p), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(liste->viewport(), &runter);
    QMouseEvent hoch(QEvent::MouseButtonRelease, QPointF(p), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(liste->viewport(), &hoch);
}

// A key pressed and released in a control.
inline void druecke_taste(QWidget* w, Qt::Key taste)
{
    QKeyEvent runter(QEvent::KeyPress, taste, Qt::NoModifier);
    QApplication::sendEvent(w, &runter);
    QKeyEvent hoch(QEvent::KeyRelease, taste, Qt::NoModifier);
    QApplication::sendEvent(w, &hoch);
}

// Runs klick, which opens the modal window of this name; the window is closed
// again as soon as it is open. Whether it opened.
inline bool schliesst_fenster(const QString& name, const std::function<void()>& klick)
{
    bool offen = false;
    bei_naechstem_fenster([&](QDialog* d) {
        offen = d->objectName() == name;
        d->close();
    });
    klick();
    return offen;
}
