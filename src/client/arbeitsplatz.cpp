#include "client/arbeitsplatz.h"

#include "common/farbe.h"
#include "common/log.h"
#include "common/nachrichten.h"
#include "common/text.h"
#include "common/zahl.h"

#include <QLocale>
#include <algorithm>
#include <malloc.h>
#include <optional>

namespace {

bool ist_status(int32_t s) { return s >= 0 && s < ANZ_STATUS; }

// Stores a number that was read in ziel; false, and ziel unchanged, when it did not fit.
template <typename T>
bool nimm_zahl(T& ziel, const std::optional<T>& n)
{
    if (n)
        ziel = *n;
    return n.has_value();
}

}  // namespace

QList<QByteArray> schneide_antworten(QByteArray& puffer, const QByteArray& chunk)
{
    auto ganz = nimm_stueck(puffer, chunk);
    if (!ganz)
        return {};
    QByteArray& text = *ganz;
    QList<QByteArray> nachrichten;
    qsizetype anfang = text.indexOf(g_msg_anfang);
    while (anfang >= 0) {
        const qsizetype naechster = text.indexOf(g_msg_anfang, anfang + 1);
        const qsizetype ende = naechster < 0 ? text.size() : naechster;
        const qsizetype laenge = ende - anfang - 1;  // the part after its start marker
        if (laenge >= ENDE_LAENGE && naechster >= 0) {
            nachrichten.append(text.sliced(anfang + 1, laenge - ENDE_LAENGE));
        } else if (laenge >= ENDE_LAENGE) {
            // The last one keeps the bytes it came in, uncopied: the board is up to 1 MB.
            text.truncate(ende - ENDE_LAENGE);
            text.remove(0, anfang + 1);
            nachrichten.append(std::move(text));
        }
        anfang = naechster;
    }
    return nachrichten;
}

Arbeitsplatz::Arbeitsplatz(Gemeinsam& g, Oberflaeche& o, Programmsteuerung& p, QObject* parent)
    : QObject(parent), gemeinsam(g), ui(o), programm(p)
{
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, this, &Arbeitsplatz::timer_tick);
    connect(&Winsock1, &QTcpSocket::connected, this, &Arbeitsplatz::verbunden);
    connect(&Winsock1, &QTcpSocket::disconnected, this, [this] { ausgang.setze_geraet(nullptr); });
    connect(&Winsock1, &QTcpSocket::errorOccurred, this, [this] {
        winsock_fehler = true;
        ausgang.setze_geraet(nullptr);
        verbinden_vorbei();
    });
    connect(&Winsock1, &QTcpSocket::bytesWritten, this, [this] { ausgang.geschrieben(); });
    connect(&Winsock1, &QTcpSocket::readyRead, this, [this] {
        // readyRead is not emitted again while this runs, and a handler may keep the
        // event loop running (a message box): what arrived meanwhile is read here.
        while (Winsock1.bytesAvailable() > 0)
            empfange_daten(Winsock1.readAll());
    });
}

Arbeitsplatz::~Arbeitsplatz()
{
    // A connected socket reports its close while it is destroyed, after the
    // queues its handlers touch are gone.
    Winsock1.disconnect(this);
}

void Arbeitsplatz::starte_timer() { timer.start(); }
void Arbeitsplatz::stoppe_timer() { timer.stop(); }

int16_t Arbeitsplatz::winsock_zustand() const
{
    switch (Winsock1.state()) {
    case QAbstractSocket::UnconnectedState: return winsock_fehler ? sckError : sckClosed;
    case QAbstractSocket::HostLookupState: return sckResolvingHost;
    case QAbstractSocket::ConnectingState: return sckConnecting;
    case QAbstractSocket::ConnectedState: return sckConnected;
    case QAbstractSocket::BoundState: return sckOpen;
    case QAbstractSocket::ListeningState: return sckListening;
    case QAbstractSocket::ClosingState: return sckClosing;
    }
    return sckError;
}

void Arbeitsplatz::timer_tick()
{
    if (gemeinsam.g_ende == 1)
        return;
    if (!letzter_lauf || uhr.monoton() - *letzter_lauf > 1000) {
        letzter_lauf = uhr.monoton();
        if (timer_aktiv == 0)
            pruefe_verbindung();
    }
    // Ticks before the next run is due would only read the clock; the timer sleeps
    // until then, so the 1 ms timer costs nothing between the runs.
    const qint64 rest_ms = 1000 - (uhr.monoton() - *letzter_lauf);
    timer.setInterval(int(std::clamp<qint64>(rest_ms + 1, 1, 1001)));
}

void Arbeitsplatz::pruefe_verbindung()
{
    if (gemeinsam.g_ende == 1)
        return;
    if (telefon && telefon->rueckruf_wartet())
        return;
    timer_aktiv = 1;
    switch (winsock_zustand()) {
    case sckClosed:
    case sckError:
        verbinde_server();
        ui.zeige_server_farbe(FARBE_ROT);
        break;
    case sckConnectionPending:
    case sckResolvingHost:
        break;
    case sckConnecting:
    case sckClosing:
        ui.zeige_server_farbe(FARBE_ROT);
        verbinde_server();
        break;
    case sckConnected:
        ui.zeige_server_farbe(FARBE_GRUEN);
        break;
    default:
        ui.zeige_server_farbe(FARBE_ROT);
        break;
    }
    if (einstellungen.capi_aktiv() == 0) {
        ui.zeige_capi_farbe(FARBE_ROT);
    } else {
        if (telefon)
            telefon->capi_hole_nachricht();
        ui.zeige_capi_farbe(FARBE_GRUEN);
    }
    timer_aktiv = 0;
}

void Arbeitsplatz::verbinde_server()
{
    if (verbinde_aktiv == 1 || gemeinsam.g_ende == 1)
        return;
    verbinde_aktiv = 1;
    if (Winsock1.state() != QAbstractSocket::UnconnectedState)
        Winsock1.abort();
    if (einstellungen.server_ip().isEmpty()) {
        // Once per run: left without an address, the prompt would come back at every
        // run and bar the way to "Programmende". The address can still be set with
        // "Einstellungen". The prompt opens from the event loop, so that the
        // watchdog and the ISDN poll go on while it is open.
        if (erstlauf_gefragt) {
            verbinde_aktiv = 0;
            return;
        }
        erstlauf_gefragt = true;
        QMetaObject::invokeMethod(this, &Arbeitsplatz::frage_nach_server, Qt::QueuedConnection);
        return;
    }
    winsock_fehler = false;
    // Each attempt ends once more than 5 whole seconds have passed; the socket
    // is then left to the next run, which starts anew.
    verbinde_frist.stelle(6000, [this] { verbinden_vorbei(); });
    Winsock1.connectToHost(einstellungen.server_ip(), gemeinsam.g_port);
}

void Arbeitsplatz::frage_nach_server()
{
    ui.meldung(QStringLiteral("Auf einem PC muss dieses Programm als Server eingestellt werden.\r\n"
                              "Bitte in der nachfolgenden Maske die Server-IP eintragen"));
    ui.zeige_einstellungen();
    if (gemeinsam.g_ende == 1)
        return;  // the program ended while the settings window was open
    if (einstellungen.ist_server()) {
        if (!programm.lokaler_server_laeuft())
            programm.starte_lokalen_server();
    } else if (programm.lokaler_server_laeuft()) {
        programm.stoppe_lokalen_server();
    }
    // The address just stored in the settings window is used at once.
    verbinde_aktiv = 0;
    verbinde_server();
}

void Arbeitsplatz::verbinden_vorbei()
{
    verbinde_frist.stoppe();
    if (gemeinsam.g_ende == 0)
        verbinde_aktiv = 0;
}

// The name, then the repeated login, are the first messages on a new
// connection: they are queued before anything else can be sent on it.
void Arbeitsplatz::verbunden()
{
    verbinden_vorbei();
    ausgang.setze_geraet(&Winsock1);
    Client_SendMessage(baue_hier_mein_name(Winsock1.localAddress().toString(), QString()));
    login_wiederholt = g_benutzer_nr >= 1 || admin_angemeldet();
    if (login_wiederholt)
        Client_SendMessage(baue_login(g_eigenes_login, g_passwort, admin_angemeldet()));
}

void Arbeitsplatz::Client_SendMessage(const QString& msg)
{
    if (Winsock1.state() != QAbstractSocket::ConnectedState)
        return;
    ausgang.reihe_ein(in_stuecke(nach_cp1252(msg), STUECK_CLIENT));
}

void Arbeitsplatz::melde_an(const QString& login, const QString& passwort, bool admin)
{
    Client_SendMessage(baue_login(login, passwort, admin));
    g_login_name = login;
    g_passwort = passwort;
}

void Arbeitsplatz::speichere_farben(const StatusListe& liste)
{
    gemeinsam.status_liste = liste;
    ui.zeige_statusliste();
    Client_SendMessage(baue_neue_farben(liste));
}

void Arbeitsplatz::sende_status(int32_t platz, int32_t status, const QString& info)
{
    // The date and the time in the system's formats; the server keeps its own time.
    const QDateTime jetzt = uhr.jetzt();
    const QLocale ort;
    const QString zeit = ort.toString(jetzt.date(), QLocale::ShortFormat) + u' ' + ort.toString(jetzt.time(), QLocale::LongFormat);
    Client_SendMessage(baue_status_neu(platz, status, zeit, info));
}

void Arbeitsplatz::sende_info(int32_t platz, const QString& info) { Client_SendMessage(baue_info_neu(platz, info)); }
void Arbeitsplatz::tausche(int32_t von, int32_t nach) { Client_SendMessage(baue_tauschen(von, nach)); }

void Arbeitsplatz::hole_verlauf(int32_t platz, const QString& monat)
{
    Client_SendMessage(baue_hole_verlauf(platz, monat));
}

void Arbeitsplatz::aendere_platz(int32_t platz, const MitarbeiterDaten& m)
{
    Client_SendMessage(baue_mitarbeiter_aendern(platz, m));
}

void Arbeitsplatz::neues_passwort(const QString& neu) { Client_SendMessage(baue_pw_neu(g_benutzer_nr, neu)); }

void Arbeitsplatz::neues_admin_passwort(const QString& alt, const QString& neu)
{
    Client_SendMessage(baue_neues_passwort(alt, neu));
}

void Arbeitsplatz::speichere_msn(const MsnListe& liste) { Client_SendMessage(baue_neue_msn(liste)); }

void Arbeitsplatz::empfange_daten(const QByteArray& daten)
{
    for (const QByteArray& payload : schneide_antworten(puffer, daten))
        eingang.anhaengen(payload);
    if (puffer.size() > MAX_ANTWORT_PUFFER) {
        // No server message is that long; what follows up to the next start marker is dropped too.
        qCWarning(tablomat_log, "Nachricht vom Server zu lang, verworfen");
        puffer.clear();
    }
    // The board, up to 1 MB, is read straight from its bytes; the rest as text.
    bool brett = false;
    eingang.arbeite([this, &brett](const QByteArray& payload) {
        if (hat_wort(payload, wort::ALLE_MITARBEITER)) {
            uebernehme_mitarbeiter(payload);
            brett = true;
        } else {
            verarbeite_antwort(aus_cp1252(payload));
        }
    });
    // The board's bytes and the buffers it came in are free now; the heap
    // would keep their pages for good.
    if (brett)
        malloc_trim(0);
}

void Arbeitsplatz::schliesse_verbindung()
{
    verbinde_frist.stoppe();
    if (Winsock1.state() != QAbstractSocket::UnconnectedState)
        Winsock1.abort();
}

void Arbeitsplatz::verarbeite_antwort(const QString& payload)
{
    const QStringList f = felder(payload.isEmpty() ? g_trenner : payload);
    const QString& wort = f[0];
    // ALLE_MITARBEITER is taken from its bytes before they become text (empfange_daten).
    if (wort == wort::ALLE_CLIENTS)
        return;
    if (wort == wort::NEUE_FARBEN)
        uebernehme_farben(f);
    else if (wort == wort::NEUER_STATUS)
        uebernehme_status(f);
    else if (wort == wort::MITARBEITER_AENDERN)
        uebernehme_mitarbeiterdaten(f);
    else if (wort == wort::LOGIN_STATUS)
        uebernehme_login_status(f);
    else if (wort == wort::PW_NEU_OK)
        g_passwort = lies_pw_neu_ok(f);
    else if (wort == wort::ADMIN_PW_NEU)
        uebernehme_admin_pw(f);
    else if (wort == wort::LOGIN_DOPPELT)
        zeige_meldung_danach(QStringLiteral("Login wird schon verwendet"));
    else if (wort == wort::HIER_KEIN_VERLAUF)
        zeige_meldung_danach(QStringLiteral("Keine Eintr\u00E4ge f\u00FCr gew\u00E4hlten Monat"));
    else if (wort == wort::HIER_VERLAUF)
        ui.zeige_verlauf(payload);
    else if (wort == wort::NEUE_MSN)
        uebernehme_msn(f);
}

// A box keeps the event loop running until it is closed. Opened from the loop
// once the message's handling is done, not from inside it, it lets the server's
// next messages be handled while it is open. Boxes open one at a time, the next
// from the loop once the previous one is closed, never inside its loop, so a
// server that sends box after box cannot pile them up; a text already waiting
// is not queued again.
void Arbeitsplatz::zeige_meldung_danach(const QString& text)
{
    if (wartende_meldungen.contains(text))
        return;
    wartende_meldungen.append(text);
    if (!meldung_offen && wartende_meldungen.size() == 1)
        QMetaObject::invokeMethod(this, &Arbeitsplatz::zeige_naechste_meldung, Qt::QueuedConnection);
}

void Arbeitsplatz::zeige_naechste_meldung()
{
    if (meldung_offen || wartende_meldungen.isEmpty())
        return;
    if (gemeinsam.g_ende != 0) {  // the program's end waits for nobody
        wartende_meldungen.clear();
        return;
    }
    meldung_offen = true;
    ui.meldung(wartende_meldungen.takeFirst());
    meldung_offen = false;
    if (!wartende_meldungen.isEmpty())
        QMetaObject::invokeMethod(this, &Arbeitsplatz::zeige_naechste_meldung, Qt::QueuedConnection);
}

// Each handler stops at the first value it cannot use; what it applied stays.
void Arbeitsplatz::uebernehme_mitarbeiter(QByteArrayView payload)
{
    const AlleMitarbeiter gelesen = lies_alle_mitarbeiter(payload, brett_zum_schreiben());
    if (!gelesen.anzahl)
        return;
    anz_mitarbeiter = *gelesen.anzahl;
    if (gelesen.vollstaendig)
        ui.baue_tabelle();
}

void Arbeitsplatz::uebernehme_farben(const QStringList& f)
{
    lies_neue_farben(f, gemeinsam.status_liste, Zahlfehler::halt);
    ui.zeige_statusliste();
}

std::array<MitarbeiterDaten, ANZ_PLAETZE>& Arbeitsplatz::brett_zum_schreiben()
{
    if (!mitarbeiter_liste)
        mitarbeiter_liste = std::make_unique<std::array<MitarbeiterDaten, ANZ_PLAETZE>>();
    return *mitarbeiter_liste;
}

void Arbeitsplatz::uebernehme_status(const QStringList& f)
{
    const NeuerStatus n = lies_neuer_status(f);
    if (!n.platz || !n.status)
        return;
    const int32_t k = *n.platz;
    const int16_t s = *n.status;
    MitarbeiterDaten& m = brett_zum_schreiben()[k];
    m.Status = s;
    m.Zeit = n.zeit;
    m.Notiz = n.notiz;
    if (!ist_status(s))
        return;  // no colour for it
    const int32_t farbe = gemeinsam.status_liste[s].Farbe;
    if (g_darf_fremdsehen == 1)
        ui.zeichne_zelle(k);
    const bool eigener = g_benutzer_nr == k + 1;
    if ((eigener || g_darf_fremdsehen == 1) && !m.Anzeige.isEmpty())
        ui.neuer_verlauf_eintrag(n.zeit + QStringLiteral("   ") + m.Anzeige + QStringLiteral("\r\n") + m.Notiz, farbe);
    if (eigener)
        ui.zeige_eigenen_status({g_login_name, farbe, n.zeit, m.Notiz});
}

void Arbeitsplatz::uebernehme_mitarbeiterdaten(const QStringList& f)
{
    const auto k = lies_mitarbeiter_aendern_platz(f);
    if (!k)
        return;
    MitarbeiterDaten& m = brett_zum_schreiben()[*k];
    if (!lies_mitarbeiter_aendern(f, m, Zahlfehler::halt))
        return;
    if (!g_eigenes_login.isEmpty() && gleich_ohne_gross_klein(g_eigenes_login, m.Login))
        g_benutzer_nr = *k + 1;
    ui.baue_tabelle();
}

void Arbeitsplatz::uebernehme_login_status(const QStringList& f)
{
    const LoginStatusGelesen l = lies_login_status(f);
    int16_t ergebnis = 0;
    if (!nimm_zahl(ergebnis, l.ergebnis) || !nimm_zahl(g_darf_fremdsehen, l.darf_fremdsehen)
        || !nimm_zahl(g_darf_einstellen, l.darf_einstellen))
        return;
    g_login_name = l.anzeige;
    g_eigene_zeit = l.zeit;
    if (!nimm_zahl(g_eigener_status, l.status) || !nimm_zahl(g_benutzer_nr, l.lnr))
        return;
    g_eigene_notiz = l.notiz;
    g_eigenes_login = ergebnis == 0 && g_benutzer_nr >= 1 ? ui.login_feld() : QString();
    const bool wiederholt = std::exchange(login_wiederholt, false);

    if (!ist_status(g_eigener_status))
        return;  // no colour for the own-status box
    ui.zeige_eigenen_status({g_login_name, gemeinsam.status_liste[g_eigener_status].Farbe, g_eigene_zeit, g_eigene_notiz});
    // A repeated login that is refused leaves this workstation without one: the login box comes back.
    if (wiederholt && ergebnis != 0)
        ui.login_zurueck();
    switch (ergebnis) {
    case 0: ui.login_angenommen(g_darf_fremdsehen == 0); break;
    case 1: zeige_meldung_danach(QStringLiteral("Login nicht gefunden")); break;
    case 2: zeige_meldung_danach(QStringLiteral("Falsches Passwort")); break;
    case 3: zeige_meldung_danach(QStringLiteral("Falsches Admin-Passwort")); break;
    default: break;
    }
}

// The answer to this workstation's own change of the administrator password:
// logged in here as the administrator, the next connection repeats the new one.
void Arbeitsplatz::uebernehme_admin_pw(const QStringList& f)
{
    if (admin_angemeldet())
        g_passwort = lies_admin_pw_neu(f);
}

void Arbeitsplatz::uebernehme_msn(const QStringList& f)
{
    gemeinsam.msn_liste = lies_neue_msn(f);
}
