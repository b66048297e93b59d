// Programm: the parts of one running program and their wiring. It creates,
// starts and stops the local board server, the workstation client, its
// settings and the ISDN monitor; the main window is their view.
#pragma once

#include "client/arbeitsplatz.h"
#include "client/programmsteuerung.h"
#include "common/gemeinsam.h"
#include "isdn/capi_monitor.h"
#include "server/form3.h"
#include "widgets/meldung.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class Programm : public QObject, public Programmsteuerung {
    Q_OBJECT
public:
    // ui is the window that shows the workstation; meldungen its message boxes.
    Programm(const QString& programm_ordner, Oberflaeche& ui, const Meldungsdienst& meldungen);

    // Start-up: settings, cipher key and, on the server workstation, the local server.
    void starte();
    // Registers with ISDN when it is switched on; the text to show when the library is missing.
    std::optional<QString> starte_isdn();
    // Shutdown: waits for nothing; every step runs whatever the one before did.
    void beende();

    Einstellungen& einstellungen() override { return client.einstellungen; }
    bool lokaler_server_laeuft() const override;
    void starte_lokalen_server() override;
    void stoppe_lokalen_server() override;
    void rolle_angleichen() override;

    Gemeinsam gemeinsam;
    Arbeitsplatz client;
    // Deleted from the event loop only (deleteLater): a stop may come from inside
    // one of its own handlers, and nothing of it may still be running.
    QPointer<Form3> form3;
    CapiMonitor isdn;
    QString capi_bibliothek;  // the ISDN library loaded at start-up
    std::function<std::unique_ptr<CapiSchnittstelle>(const QString&)> capi_laden = lade_capi;

private:
    const Meldungsdienst& meldungen;
};
