// The request handlers that the server's dispatch calls, each with the
// payload and the index of the requesting connection.
#pragma once

#include <QString>
#include <cstdint>

class Anfragen {
public:
    virtual ~Anfragen() = default;
    virtual void setze_farben(const QString& msg, int16_t index) = 0;
    virtual void setze_status(const QString& msg, int16_t index) = 0;
    virtual void aendere_mitarbeiter(const QString& msg, int16_t index) = 0;
    virtual void pruefe_login(const QString& msg, int16_t index) = 0;
    virtual void setze_passwort(const QString& msg, int16_t index) = 0;
    virtual void setze_info(const QString& msg, int16_t index) = 0;
    virtual void tausche_mitarbeiter(const QString& msg, int16_t index) = 0;
    virtual void setze_admin_pw(const QString& msg, int16_t index) = 0;
    virtual void hole_verlauf(const QString& msg, int16_t index) = 0;
    virtual void setze_msn(const QString& msg, int16_t index) = 0;
    // Sent to every new connection.
    virtual void sende_farben(int16_t index) = 0;
    virtual void sende_msn(int16_t index) = 0;
};
