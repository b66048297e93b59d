// The board service: the board copy the server answers from, its database
// and loading at start, the history files, the password delay and the
// request handlers (brett.cpp, anmeldung.cpp, verlauf.cpp, tausch.cpp). It
// sends through the connection engine.
#pragma once

#include "common/gemeinsam.h"
#include "common/typen.h"
#include "server/anfragen.h"
#include "server/brettspeicher.h"
#include "server/datenbank.h"
#include "server/passwortbremse.h"
#include "server/verbindungen.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class Brettdienst : public QObject, public Anfragen {
    Q_OBJECT
public:
    // uhr: the server's clock (status times and month files); bremsgrenzen: the password delay's spacings.
    Brettdienst(Gemeinsam& gemeinsam, Verbindungen& netz, std::function<QDateTime()> uhr,
                const Bremsgrenzen& bremsgrenzen, QObject* parent = nullptr);

    // Opens the database and loads board, statuses, MSNs and the administrator password.
    void db_laden();

    const QString& admin_passwort() const { return admin_pw; }
    // The board copy (all places free until db_laden), and the last place shown on it.
    const std::array<MitarbeiterDaten, ANZ_PLAETZE>& brett() const;
    int16_t letzter_platz() const { return letztes_objekt; }
    const Passwortbremse& passwortbremse() const { return bremse; }

    // Anfragen
    void setze_farben(const NeueFarben& anfrage, int16_t index) override;
    void setze_status(const StatusNeu& anfrage, int16_t index) override;
    void aendere_mitarbeiter(const MitarbeiterAendern& anfrage, int16_t index) override;
    void pruefe_login(const LoginAnfrage& anfrage, int16_t index) override;
    void setze_passwort(const PwNeu& anfrage, int16_t index) override;
    void setze_info(const InfoNeu& anfrage, int16_t index) override;
    void tausche_mitarbeiter(const Tauschen& anfrage, int16_t index) override;
    void setze_admin_pw(const NeuesPasswort& anfrage, int16_t index) override;
    void hole_verlauf(const HoleVerlauf& anfrage, int16_t index) override;
    void setze_msn(const NeueMsn& anfrage, int16_t index) override;
    void sende_farben(int16_t index) override;
    void sende_msn(int16_t index) override;

signals:
    // For the user (a message box); melde() has logged it, a lost history line is logged on its own.
    void meldung(const QString& text);

private:
    bool lade_mitarbeiter();
    bool lade_status();
    void lade_msn();
    void melde(const QString& text);
    void sende_alle_mitarbeiter(int16_t index);
    // The answer to a checked password, at once or when the password delay lets it go.
    void antworte(int16_t index, const QString& login, bool richtig, std::function<void()> antwort);
    void gib_antworten_frei();
    void haenge_verlauf_an(const QString& login, const QDateTime& jetzt, const QString& zeit, int16_t status);
    // The board message is built once per change of the board and shared by every login.
    const QList<QByteArray>& brett_teile();
    void brett_geaendert() { brett_cache.clear(); }
    // The one way the handlers change a place of the board copy: it marks the board changed.
    MitarbeiterDaten& aendere_platz(int32_t platz)
    {
        brett_geaendert();
        return (*db_mitarbeiter)[size_t(platz)];
    }

    // State, named as the program names it.
    Gemeinsam& gemeinsam;
    Verbindungen& netz;
    // Made by db_laden, after the window's first paint: its 1.6 MB cost the start nothing.
    std::unique_ptr<std::array<MitarbeiterDaten, ANZ_PLAETZE>> db_mitarbeiter;
    int16_t letztes_objekt = 0;
    QString admin_pw;
    bool geladen = false;  // board, statuses and admin_pw were read: only then may the administrator log in
    Datenbank db;
    Brettspeicher speicher{db};

    const std::function<QDateTime()> uhr;
    Passwortbremse bremse;
    QElapsedTimer laufzeit;              // the password delay's clock
    struct Antwort {
        Verbindungen::Halt halt;
        std::function<void()> senden;
    };
    QHash<uint64_t, Antwort> gehalten;   // answers the password delay holds back
    QTimer antwort_uhr;
    QList<QByteArray> brett_cache;
    bool verlauf_gemeldet = false;       // lost history lines were reported in a box
};
