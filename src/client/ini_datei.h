// The workstation's own settings: server.ini in the program folder, a profile
// file in Windows-1252 whose keys all live in the one section MITARBEITER.
#pragma once

#include <QString>
#include <utility>

namespace ini {

inline const QString DATEINAME = QStringLiteral("server.ini");
inline const QString ABSCHNITT = QStringLiteral("MITARBEITER");

inline const QString IST_SERVER = QStringLiteral("IST_SERVER");
inline const QString SERVER_IP = QStringLiteral("SERVER_IP");
inline const QString ANZ_SPALTEN = QStringLiteral("ANZ_SPALTEN");
inline const QString ANZ_ZEILEN = QStringLiteral("ANZ_ZEILEN");
inline const QString CAPI_AKTIV = QStringLiteral("CAPI_AKTIV");
inline const QString CAPI_RUECKRUF = QStringLiteral("CAPI_R\u00DCCKRUF");  // one byte 0xDC on disk
inline const QString CAPI_DEBUG = QStringLiteral("CAPI_DEBUG");
// The key of the password cipher on the server workstation; missing: the standard key.
inline const QString SCHLUESSEL = QStringLiteral("SCHLUESSEL");

// A value read back is cut to this many characters, as the profile reader's buffer did.
constexpr qsizetype MAX_WERT = 255;

}  // namespace ini

class IniDatei {
public:
    IniDatei() = default;
    explicit IniDatei(QString pfad) : g_ini_datei(std::move(pfad)) {}

    // The value of the key in section MITARBEITER, at most 255 characters,
    // without enclosing quotes; empty when the file, the section or the key is missing.
    QString lese_ini(const QString& schluessel) const;

    // Stores the value at once, creating file, section or key as needed; every other
    // line stays as it was. A write that fails is passed over.
    void schreibe_ini(const QString& schluessel, const QString& wert);

    QString g_ini_datei;  // full path of server.ini
};
