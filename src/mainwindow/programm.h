// Programm: the parts of one running program and their wiring. main() builds
// it; it creates the main window, starts and stops the local board server, and
// holds the workstation client, its settings and the ISDN monitor, which the
// window shows.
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
    explicit Programm(const QString& programm_ordner);
    // Ends the program if its window has not: the window's shutdown runs while
    // everything it stops is still there.
    ~Programm() override;

    // Start-up: settings, cipher key and, on the server workstation, the local server.
    void starte();
    // Registers with ISDN when it is switched on; the text to show when the library is missing.
    std::optional<QString> starte_isdn();
    // Shutdown: waits for nothing; every step runs whatever the one before did.
    void beende();
    // After a settings window: the local server runs exactly when the stored role says so.
    void rolle_angleichen();

    bool lokaler_server_laeuft() const override;
    void starte_lokalen_server() override;
    void stoppe_lokalen_server() override;

    Gemeinsam gemeinsam;
    // The main window; it shows the workstation.
    Form1 fenster;
    Arbeitsplatz client;
    // Deleted from the event loop only (deleteLater): a stop may come from inside
    // one of its own handlers, and nothing of it may still be running.
    QPointer<Form3> form3;
    CapiMonitor isdn;
    QString capi_bibliothek;  // the ISDN library loaded at start-up
    std::function<std::unique_ptr<CapiSchnittstelle>(const QString&)> capi_laden = lade_capi;

private:
    void neuer_server();
};
