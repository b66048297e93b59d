// What the workstation asks of the main window: its controls and its message
// boxes. The window implements it; tests record the calls.
#pragma once

#include <QString>
#include <cstdint>

// The own-status box: name on the colour of the own status, its time and note.
struct EigenerStatus {
    QString benutzer;
    int32_t farbe = 0;
    QString zeit;
    QString info;
};

class Oberflaeche {
public:
    virtual ~Oberflaeche() = default;

    // A message box: title "Tablomat", one OK button, no icon; returns when closed.
    virtual void meldung(const QString& text) = 0;
    virtual void zeige_server_farbe(int32_t farbe) = 0;  // label_server
    virtual void zeige_capi_farbe(int32_t farbe) = 0;    // label_capi

    virtual void baue_tabelle() = 0;                      // full rebuild of the page shown
    virtual void zeichne_zelle(int32_t platz) = 0;        // single-cell redraw
    virtual void zeige_statusliste() = 0;                 // legend and status buttons from status_liste
    virtual void zeige_eigenen_status(const EigenerStatus& s) = 0;
    // A new first row of the history list.
    virtual void neuer_verlauf_eintrag(const QString& text, int32_t farbe) = 0;
    // Login accepted: the login box goes, the panels come; narrowed when the board may not be seen.
    virtual void login_angenommen(bool schmal) = 0;
    // A refused repeated login: the login box again in place of the panels.
    virtual void login_zurueck() = 0;
    virtual QString login_feld() const = 0;               // txt_login
    virtual void zeige_verlauf(const QString& payload) = 0;  // HIER_VERLAUF to the history window

    // First run without a server address: the settings window, modal.
    virtual void zeige_einstellungen() = 0;
};
