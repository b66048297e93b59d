// What the workstation's watchdog asks of the ISDN part: one poll per run, and
// whether a call-back still waits for its time. The call monitor implements it;
// tests record the calls.
#pragma once

class Telefonabfrage {
public:
    virtual ~Telefonabfrage() = default;

    // At most one ISDN event, handled at once; a call-back it starts follows by itself.
    virtual void capi_hole_nachricht() = 0;
    // Until the call-back has gone out the watchdog rests: no poll, no connection check.
    virtual bool rueckruf_wartet() const = 0;
};
