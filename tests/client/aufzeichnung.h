// A main window for tests: records what the workstation asks of it, in order,
// and answers the login field and the local server's state as the test says.
#pragma once

#include "client/oberflaeche.h"
#include "client/programmsteuerung.h"
#include "test_hilfen.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct Aufzeichnung : Oberflaeche, Programmsteuerung {
    // Every call but the indicators, as "name arguments".
    QStringList aufrufe;
    QList<int32_t> server_farben;  // label_server, one entry per call
    QList<int32_t> capi_farben;    // label_capi

    QString login_text;            // what txt_login holds
    bool server_laeuft = false;    // the local server runs here

    // With offen_bis a message box keeps the event loop running, as a modal box
    // does, until it holds and what was queued meanwhile has run; its closing is
    // recorded as "meldung zu". The hook runs as the box opens.
    std::function<bool()> offen_bis;
    std::function<void(const QString&)> bei_meldung;
    std::function<void()> bei_einstellungen;  // the settings window, before it closes

    int anzahl(const QString& name) const
    {
        int n = 0;
        for (const QString& a : aufrufe)
            if (a == name || a.startsWith(name + u' '))
                ++n;
        return n;
    }

    void meldung(const QString& text) override
    {
        aufrufe.append(QStringLiteral("meldung ") + text);
        if (bei_meldung)
            bei_meldung(text);
        if (offen_bis) {
            EXPECT_TRUE(warte_bis(offen_bis));
            EXPECT_TRUE(warte_auf_warteschlange());
            aufrufe.append(QStringLiteral("meldung zu"));
        }
    }
    void zeige_server_farbe(int32_t farbe) override { server_farben.append(farbe); }
    void zeige_capi_farbe(int32_t farbe) override { capi_farben.append(farbe); }

    void baue_tabelle() override { aufrufe.append(QStringLiteral("baue_tabelle")); }
    void zeichne_zelle(int32_t platz) override { aufrufe.append(QStringLiteral("zeichne_zelle %1").arg(platz)); }
    void zeige_statusliste() override { aufrufe.append(QStringLiteral("zeige_statusliste")); }
    void zeige_eigenen_status(const EigenerStatus& s) override
    {
        aufrufe.append(QStringLiteral("eigener_status %1|%2|%3|%4").arg(s.benutzer).arg(s.farbe).arg(s.zeit, s.info));
    }
    void neuer_verlauf_eintrag(const QString& text, int32_t farbe) override
    {
        aufrufe.append(QStringLiteral("verlauf %1 %2").arg(farbe).arg(text));
    }
    void login_angenommen(bool schmal) override
    {
        aufrufe.append(schmal ? QStringLiteral("login_angenommen schmal") : QStringLiteral("login_angenommen breit"));
    }
    void login_zurueck() override { aufrufe.append(QStringLiteral("login_zurueck")); }
    QString login_feld() const override { return login_text; }
    void zeige_verlauf(const QString& payload) override { aufrufe.append(QStringLiteral("zeige_verlauf ") + payload); }

    void zeige_einstellungen() override
    {
        aufrufe.append(QStringLiteral("zeige_einstellungen"));
        if (bei_einstellungen)
            bei_einstellungen();
    }
    bool lokaler_server_laeuft() const override { return server_laeuft; }
    void starte_lokalen_server() override
    {
        aufrufe.append(QStringLiteral("starte_lokalen_server"));
        server_laeuft = true;
    }
    void stoppe_lokalen_server() override
    {
        aufrufe.append(QStringLiteral("stoppe_lokalen_server"));
        server_laeuft = false;
    }
};
