// Programm: the parts of one running program and their wiring. main() builds
// it and starts it; it holds the workstation client, the main window that
// shows it, the ISDN monitor and the local board server, and starts and stops them.
#pragma once

#include "client/arbeitsplatz.h"
#include "client/programmsteuerung.h"
#include "common/gemeinsam.h"
#include "isdn/capi_monitor.h"
#include "mainwindow/main_window.h"
#include "server/form3.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class Programm : public QObject, public Programmsteuerung {
    Q_OBJECT
public:
    // Loads the ISDN library at a path; tests hand in a simulated exchange.
    using CapiLader = std::function<std::unique_ptr<CapiSchnittstelle>(const QString&)>;

    explicit Programm(const QString& programm_ordner, CapiLader capi_laden = lade_capi,
                      const QString& capi_bibliothek = standard_capi_pfad());
    // Ends the program if its window has not: the window's shutdown runs while
    // everything it stops is still there.
    ~Programm() override;

    // Start-up: settings, cipher key, on the server workstation the local
    // server, the window's start, ISDN, and the watchdog.
    void starte();

    Form1& fenster() { return form1; }
    Arbeitsplatz& arbeitsplatz() { return client; }
    Gemeinsam& geteilt() { return gemeinsam; }
    // The local board server while it runs here.
    const Form3* server() const { return form3; }

    bool lokaler_server_laeuft() const override;
    void starte_lokalen_server() override;
    void stoppe_lokalen_server() override;

private:
    // Registers with ISDN when it is switched on; the text to show when the library is missing.
    std::optional<QString> starte_isdn();
    // Shutdown: waits for nothing; every step runs whatever the one before did.
    void beende();
    // After a settings window: the local server runs exactly when the stored role says so.
    void rolle_angleichen();
    void neuer_server();

    Gemeinsam gemeinsam;
    Arbeitsplatz client;
    Form1 form1;
    // Deleted from the event loop only (deleteLater): a stop may come from inside
    // one of its own handlers, and nothing of it may still be running.
    QPointer<Form3> form3;
    CapiMonitor isdn;
    const CapiLader capi_laden;
    const QString capi_bibliothek;  // the ISDN library loaded at start-up
    bool gestartet = false;
};
