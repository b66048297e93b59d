#include "mainwindow/programm.h"

#include "common/protokoll.h"

// The workstation shows itself through the window, which is built right after it.
Programm::Programm(const QString& programm_ordner, CapiLader laden, const QString& bibliothek)
    : client(gemeinsam, form1, *this), form1(gemeinsam, client), isdn(client), capi_laden(std::move(laden)),
      capi_bibliothek(bibliothek)
{
    gemeinsam.programm_ordner = programm_ordner;
    client.setze_telefon(&isdn);
    isdn.setze_zeilenanzeige([this](const QString& zeile) { form1.neue_capi_zeile(zeile); });
    connect(&form1, &Form1::ende_gewuenscht, this, &Programm::beende);
    connect(&form1, &Form1::einstellungen_geschlossen, this, &Programm::rolle_angleichen);
}

Programm::~Programm()
{
    if (gemeinsam.g_ende == 0)
        form1.Form_QueryUnload();
    // A stopped server may still wait for its deleteLater: it goes while the
    // shared state it refers to is still there.
    qDeleteAll(findChildren<Form3*>(Qt::FindDirectChildrenOnly));
}

void Programm::starte()
{
    if (std::exchange(gestartet, true))
        return;
    // Port and markers are set up where the shared state is made.
    Einstellungen& e = client.optionen();
    e.setze_ordner(gemeinsam.programm_ordner);
    e.lies_start();
    gemeinsam.g_schluessel = e.schluessel().isEmpty() ? STANDARD_SCHLUESSEL : e.schluessel();
    if (e.ist_server()) {
        // The window comes on the screen before the board is read; meanwhile the
        // server listens, and every workstation, its own included, waits in the
        // listening queue until the database is loaded.
        neuer_server();
        form3->hoere();
        form1.nach_erstem_bild([server = form3] {
            if (server)
                server->lade();
        });
    }
    form1.Form_Load();
    if (const auto fehlt = starte_isdn())
        form1.meldung(*fehlt);
    form1.zeige_capi();
    client.starte_timer();
}

std::optional<QString> Programm::starte_isdn()
{
    if (client.optionen().capi_aktiv() != 1)
        return std::nullopt;
    isdn.setze_capi(capi_laden(capi_bibliothek));
    if (!isdn.capi_geladen())
        return QStringLiteral("Capi nicht vorhanden") + g_trenner + capi_bibliothek;
    isdn.capi_anmelden();
    return std::nullopt;
}

void Programm::neuer_server()
{
    form3 = new Form3(gemeinsam, this);
    form3->setze_meldung([this](const QString& text) { form1.meldung(text); });
}

void Programm::starte_lokalen_server()
{
    neuer_server();
    form3->starte();
}

void Programm::stoppe_lokalen_server()
{
    if (!form3)
        return;
    form3->stoppe();
    std::exchange(form3, nullptr)->deleteLater();
}

bool Programm::lokaler_server_laeuft() const
{
    return form3 && form3->laeuft();
}

void Programm::rolle_angleichen()
{
    const bool server = client.optionen().ist_server();
    if (!server && lokaler_server_laeuft())
        stoppe_lokalen_server();
    else if (server && !lokaler_server_laeuft())
        starte_lokalen_server();
}

void Programm::beende()
{
    gemeinsam.g_ende = 1;
    client.schliesse_verbindung();
    client.stoppe_timer();
    if (client.optionen().capi_aktiv() == 1)
        isdn.capi_abmelden();
    stoppe_lokalen_server();
}
