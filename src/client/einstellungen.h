// The settings of this workstation that live in server.ini: server role and
// address, ISDN options and the cipher key. One object owns them; the windows
// change them through its operations.
#pragma once

#include "client/ini_datei.h"

#include <QString>
#include <QStringView>
#include <cstdint>

// IST_SERVER's rule: only a value that reads as exactly 1 counts ("1.4" does not).
bool liest_als_eins(QStringView wert);

class Einstellungen {
public:
    // The file the settings live in: <ordner>/server.ini.
    void setze_ordner(const QString& ordner);
    QString datei() const { return ini.g_ini_datei; }

    // Start-up: the server address ("localhost" on the server workstation), the
    // ISDN options and the key, as the file holds them now.
    void lies_start();

    // Whether this workstation runs the server, as the file holds it now.
    bool ist_server() const;

    // The address the workstation connects to; the settings window sets it on save.
    const QString& server_ip() const { return g_server_ip; }
    void setze_server_ip(const QString& ip) { g_server_ip = ip; }

    int16_t capi_aktiv() const { return m_capi_aktiv; }
    // ISDN given up at start-up (no library) keeps the value read; the settings window changes it.
    void setze_capi_aktiv(int16_t wert) { m_capi_aktiv = wert; }
    int16_t capi_rueckruf() const { return m_capi_rueckruf; }
    int16_t capi_debug() const { return m_capi_debug; }
    void setze_capi_debug(int16_t wert) { m_capi_debug = wert; }

    // The settings window's two saves: role and address (the workstation connects
    // to "localhost" when it is the server), and the three ISDN options.
    void speichere_server(const QString& adresse, bool server);
    void speichere_isdn(int16_t aktiv, int16_t rueckruf, int16_t debug);

    // The key of the password cipher; empty when the file has none.
    const QString& schluessel() const { return m_schluessel; }

    // Any other key (the board geometry), read and written at once.
    QString lese(const QString& schluessel) const { return ini.lese_ini(schluessel); }
    void schreibe(const QString& schluessel, const QString& wert) { ini.schreibe_ini(schluessel, wert); }

private:
    IniDatei ini;
    QString g_server_ip;
    int16_t m_capi_aktiv = 0;
    int16_t m_capi_rueckruf = 0;
    int16_t m_capi_debug = 0;
    QString m_schluessel;
};
