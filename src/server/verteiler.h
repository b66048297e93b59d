// The dispatch: keyword, then the request read from its fields, then the
// rights of the login on the connection and the ranges the handlers rely on,
// then its handler. Also what a new connection is sent.
#pragma once

#include "server/anfragen.h"
#include "server/verbindungen.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class Verteiler : public Empfaenger {
public:
    Verteiler(Verbindungen& netz, Anfragen& anfragen);

    void angenommen(int16_t Index) override;
    void verarbeite_nachricht(const QString& msg, int16_t Index) override;

private:
    bool zugelassen(int zeile, const QStringList& f, const SitzungsDaten& s) const;
    void setze_name(const HierMeinName& anfrage, int16_t Index);

    Verbindungen& netz;
    Anfragen& anfragen;
};
