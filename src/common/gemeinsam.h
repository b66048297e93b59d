// What the server and the workstation of one program share: the one status
// table and MSN list, the end flag, the port, the cipher key and the folder.
#pragma once

#include "common/typen.h"

#include <QHostAddress>
#include <QString>
#include <cstdint>

constexpr uint16_t STANDARD_PORT = 4798;
inline const QString STANDARD_SCHLUESSEL = QStringLiteral("quarzlampegrunfix");

struct Gemeinsam {
    StatusListe status_liste;
    MsnListe msn_liste;
    int16_t g_ende = 0;
    uint16_t g_port = STANDARD_PORT;
    QHostAddress g_adresse = QHostAddress::Any;  // where the server listens; tests: loopback
    QString g_schluessel = STANDARD_SCHLUESSEL;
    QString programm_ordner;  // holds server.ini, Mitarbeiter.db and Verlauf/
};
