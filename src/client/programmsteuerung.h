// What the windows and dialogs may ask of the running program: its settings
// and the local server. The program object implements it; the windows only
// hold this interface.
#pragma once

class Einstellungen;

class Programmsteuerung {
public:
    virtual ~Programmsteuerung() = default;

    virtual Einstellungen& einstellungen() = 0;
    virtual bool lokaler_server_laeuft() const = 0;
    virtual void starte_lokalen_server() = 0;
    virtual void stoppe_lokalen_server() = 0;
    // After a settings window: the local server runs exactly when the stored role says so.
    virtual void rolle_angleichen() = 0;
};
