// The workstation client: the one connection to the board server with its
// watchdog, sending and reassembly, the copies of board, statuses and MSNs,
// and the logged-in user's state.
#pragma once

#include "client/einstellungen.h"
#include "client/oberflaeche.h"
#include "client/programmsteuerung.h"
#include "client/telefonabfrage.h"
#include "common/gemeinsam.h"
#include "common/sendeschlange.h"
#include "common/typen.h"
#include "common/uhr.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// The socket states the watchdog reacts to.
enum WinsockZustand : int16_t {
    sckClosed = 0, sckOpen = 1, sckListening = 2, sckConnectionPending = 3, sckResolvingHost = 4,
    sckHostResolved = 5, sckConnecting = 6, sckConnected = 7, sckClosing = 8, sckError = 9,
};

// The workstation's reassembly: whole messages are cut at their start markers;
// text before the first one is dropped.
QList<QByteArray> schneide_antworten(QByteArray& puffer, const QByteArray& chunk);

// The largest message is the board: 8000 places of seven texts of at most 255
// bytes and five numbers, about 14.7 MB. An unfinished message beyond this is dropped.
constexpr qsizetype MAX_ANTWORT_PUFFER = qsizetype(16) << 20;

class Arbeitsplatz : public QObject {
    Q_OBJECT
public:
    Arbeitsplatz(Gemeinsam& gemeinsam, Oberflaeche& oberflaeche, Programmsteuerung& programm, QObject* parent = nullptr);
    ~Arbeitsplatz() override;

    void starte_timer();   // the 1 ms timer that drives the watchdog
    void stoppe_timer();
    void timer_tick();
    void pruefe_verbindung();
    // Starts a connect and returns: the connection's first messages go out when
    // it stands; the attempt ends then, on an error or at its deadline.
    void verbinde_server();
    void empfange_daten(const QByteArray& daten);
    void verarbeite_antwort(const QString& payload);
    int16_t winsock_zustand() const;
    // Shutdown: the socket closed, nothing waited for.
    void schliesse_verbindung();

    // The login box's request: LOGIN to the server; its login and password are
    // kept, the password for the login repeated on a new connection.
    void melde_an(const QString& login, const QString& passwort, bool admin);
    // The statuses as the settings window saved them: into the shared table and
    // onto the window, then to the server.
    void speichere_farben(const StatusListe& liste);

    // The requests of the windows. Each is queued and returns at once; without
    // a connection it is dropped.
    // A place's status with the workstation's date and time of now.
    void sende_status(int32_t platz, int32_t status, const QString& info);
    void sende_info(int32_t platz, const QString& info);
    void tausche(int32_t von, int32_t nach);
    void hole_verlauf(int32_t platz, const QString& monat);
    void aendere_platz(int32_t platz, const MitarbeiterDaten& m);
    // The logged-in user's own password.
    void neues_passwort(const QString& neu);
    void neues_admin_passwort(const QString& alt, const QString& neu);
    void speichere_msn(const MsnListe& liste);
    // The ISDN part the watchdog polls; none while there is none.
    void setze_telefon(Telefonabfrage* t) { telefon = t; }

    const Gemeinsam& geteilt() const { return gemeinsam; }
    // The settings file: the settings window saves into it, the board keeps its geometry there.
    Einstellungen& optionen() { return einstellungen; }
    const Einstellungen& optionen() const { return einstellungen; }
    // The clock of the timed steps and of the ISDN call-back; tests hand in their own time.
    Uhr& zeitgeber() { return uhr; }
    const Uhr& zeitgeber() const { return uhr; }
    const QTcpSocket& winsock() const { return Winsock1; }
    // A connect attempt runs: the watchdog starts no other.
    bool verbindet() const { return verbinde_aktiv == 1; }
    // Bytes of an unfinished server message held back.
    qsizetype gepuffert() const { return puffer.size(); }

    // The board copy, and how many places the last board from the server had.
    const std::array<MitarbeiterDaten, ANZ_PLAETZE>& brett() const
    {
        return mitarbeiter_liste ? *mitarbeiter_liste : freies_brett();
    }
    int16_t anzahl_mitarbeiter() const { return anz_mitarbeiter; }

    // The logged-in user: display name (the login box's text until the answer
    // comes), password, own place number (0: none), rights, own status.
    const QString& login_name() const { return g_login_name; }
    const QString& passwort() const { return g_passwort; }
    int32_t benutzer_nr() const { return g_benutzer_nr; }
    int16_t darf_fremdsehen() const { return g_darf_fremdsehen; }
    int16_t darf_einstellen() const { return g_darf_einstellen; }
    const QString& eigene_zeit() const { return g_eigene_zeit; }
    int16_t eigener_status() const { return g_eigener_status; }
    const QString& eigene_notiz() const { return g_eigene_notiz; }
    const QString& eigenes_login() const { return g_eigenes_login; }

private:
    Gemeinsam& gemeinsam;
    Oberflaeche& ui;
    Programmsteuerung& programm;
    Einstellungen einstellungen;
    QTcpSocket Winsock1;
    Telefonabfrage* telefon = nullptr;
    Uhr uhr;

    int16_t timer_aktiv = 0;
    // When the watchdog last started, on the monotonic clock; none before the first tick.
    std::optional<qint64> letzter_lauf;
    int16_t verbinde_aktiv = 0;
    Wecker verbinde_frist{uhr};  // the end of a connect attempt that neither stands nor fails
    QByteArray puffer;

    // Made by the first message that writes a place (brett_zum_schreiben), so
    // that the start touches none of it.
    std::unique_ptr<std::array<MitarbeiterDaten, ANZ_PLAETZE>> mitarbeiter_liste;
    int16_t anz_mitarbeiter = 0;

    QString g_login_name;
    QString g_passwort;
    int32_t g_benutzer_nr = 0;
    int16_t g_darf_fremdsehen = 0;
    int16_t g_darf_einstellen = 0;
    QString g_eigene_zeit;
    int16_t g_eigener_status = 0;
    QString g_eigene_notiz;
    QString g_eigenes_login;

    // Queues the message and returns; without a connection it is dropped.
    void Client_SendMessage(const QString& msg);
    void verbunden();
    void verbinden_vorbei();
    void frage_nach_server();
    bool admin_angemeldet() const { return g_benutzer_nr == 0 && g_darf_einstellen == 1; }
    std::array<MitarbeiterDaten, ANZ_PLAETZE>& brett_zum_schreiben();
    void uebernehme_mitarbeiter(QByteArrayView payload);
    void uebernehme_farben(const QStringList& f);
    void uebernehme_status(const QStringList& f);
    void uebernehme_mitarbeiterdaten(const QStringList& f);
    void uebernehme_login_status(const QStringList& f);
    void uebernehme_admin_pw(const QStringList& f);
    void uebernehme_msn(const QStringList& f);
    void zeige_meldung_danach(const QString& text);
    void zeige_naechste_meldung();

    QTimer timer;
    bool winsock_fehler = false;  // the last attempt failed: state 9 until the next one
    bool erstlauf_gefragt = false;  // the prompt for a server address was shown in this run
    bool login_wiederholt = false;  // this connection's first LOGIN is the repeated one
    Sendeschlange ausgang;
    Eingangsschlange eingang;
    QStringList wartende_meldungen;  // boxes still to open, in order
    bool meldung_offen = false;
};
