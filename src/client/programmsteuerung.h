// What the workstation asks of the running program: the local board server,
// which it starts and stops after the first run's settings window. The program
// object implements it; tests record the calls.
#pragma once

class Programmsteuerung {
public:
    virtual ~Programmsteuerung() = default;

    virtual bool lokaler_server_laeuft() const = 0;
    virtual void starte_lokalen_server() = 0;
    virtual void stoppe_lokalen_server() = 0;
};
