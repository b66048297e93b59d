/*
 * Keeps the workstation's settings as members, read from and written to server.ini through
 * IniDatei. lies_start fills the members once; the two saves write the file and then update the
 * members, so later getters do not touch the file. ist_server alone reads the file on every call.
 */
#include "client/einstellungen.h"

#include "common/zahl.h"

#include <QDir>

bool liest_als_eins(QStringView wert)
{
    return lies_wert(wert) == 1.0;
}

void Einstellungen::setze_ordner(const QString& ordner)
{
    ini.g_ini_datei = QDir(ordner).filePath(ini::DATEINAME);
}

void Einstellungen::lies_start()
{
    // On the server workstation the stored SERVER_IP is not read at all.
    g_server_ip = ist_server() ? QStringLiteral("localhost") : ini.lese_ini(ini::SERVER_IP);
    m_capi_aktiv = zahl_oder_0<int16_t>(ini.lese_ini(ini::CAPI_AKTIV));
    m_capi_rueckruf = zahl_oder_0<int16_t>(ini.lese_ini(ini::CAPI_RUECKRUF));
    m_capi_debug = zahl_oder_0<int16_t>(ini.lese_ini(ini::CAPI_DEBUG));
    m_schluessel = ini.lese_ini(ini::SCHLUESSEL);
}

bool Einstellungen::ist_server() const
{
    return liest_als_eins(ini.lese_ini(ini::IST_SERVER));
}

void Einstellungen::speichere_server(const QString& adresse, bool server)
{
    ini.schreibe_ini(ini::SERVER_IP, adresse);
    ini.schreibe_ini(ini::IST_SERVER, server ? QStringLiteral("1") : QStringLiteral("0"));
    // The file keeps the typed address even for the server role; only the connect target becomes
    // localhost.
    g_server_ip = server ? QStringLiteral("localhost") : adresse;
}

void Einstellungen::speichere_isdn(int16_t aktiv, int16_t rueckruf, int16_t debug)
{
    ini.schreibe_ini(ini::CAPI_AKTIV, QString::number(aktiv));
    ini.schreibe_ini(ini::CAPI_RUECKRUF, QString::number(rueckruf));
    ini.schreibe_ini(ini::CAPI_DEBUG, QString::number(debug));
    // The members change even if a write to the file was passed over.
    m_capi_aktiv = aktiv;
    m_capi_rueckruf = rueckruf;
    m_capi_debug = debug;
}
