// The request handlers that the server's dispatch calls, each with the
// request as the dispatch read and checked it, and the index of the
// requesting connection.
#pragma once

#include "common/nachrichten.h"
#include "common/typen.h"

#include <QString>
#include <cstdint>

// Requests the server relays unchanged carry their text along.
struct NeueFarben {
    StatusListe liste;
    QString text;
};
struct NeueMsn {
    MsnListe liste;
    QString text;
};
// The place data of fields 2 to 10; the other members stay empty.
struct MitarbeiterAendern {
    int32_t platz = 0;
    MitarbeiterDaten daten;
    QString text;
};

class Anfragen {
public:
    virtual ~Anfragen() = default;
    virtual void setze_farben(const NeueFarben& anfrage, int16_t index) = 0;
    virtual void setze_status(const StatusNeu& anfrage, int16_t index) = 0;
    virtual void aendere_mitarbeiter(const MitarbeiterAendern& anfrage, int16_t index) = 0;
    virtual void pruefe_login(const LoginAnfrage& anfrage, int16_t index) = 0;
    virtual void setze_passwort(const PwNeu& anfrage, int16_t index) = 0;
    virtual void setze_info(const InfoNeu& anfrage, int16_t index) = 0;
    virtual void tausche_mitarbeiter(const Tauschen& anfrage, int16_t index) = 0;
    virtual void setze_admin_pw(const NeuesPasswort& anfrage, int16_t index) = 0;
    virtual void hole_verlauf(const HoleVerlauf& anfrage, int16_t index) = 0;
    virtual void setze_msn(const NeueMsn& anfrage, int16_t index) = 0;
    // Sent to every new connection.
    virtual void sende_farben(int16_t index) = 0;
    virtual void sende_msn(int16_t index) = 0;
};
