// Slows password guessing. A check is made at once, and a right password is
// never held back behind wrong ones; what waits is the answer to a failed
// check: one address gets one such answer at a time, spaced out the longer the
// more that login has failed there, and all addresses together get a budget.
// Addresses count as the network sees them: an IPv4 address and its
// v4-mapped IPv6 form are one, an IPv6 address counts by its /64.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <optional>
#include <utility>

struct Bremsgrenzen {
    qint64 abstand_ms = 1000;         // between wrong answers to one address; 0: nothing is held
    qint64 hoechstens_ms = 4000;      // the spacing doubles with each failure of the login up to this
    qint64 server_abstand_ms = 100;   // between wrong answers to any addresses
};

// Addresses remembered at most; the one whose last failure is oldest goes first.
constexpr qsizetype MAX_BREMS_ADRESSEN = 4096;
// An address that has not failed for this long starts afresh.
constexpr qint64 BREMSE_VERGESSEN_MS = 10 * 60 * 1000;
// For this long after an address's failure its right answers wait for the next full spacing.
constexpr qint64 BREMSE_VERDACHT_MS = 60 * 1000;

class Passwortbremse {
public:
    static QByteArray schluessel(const QHostAddress& adresse);

    void setze_grenzen(const Bremsgrenzen& g) { grenzen = g; }

    // A password of login (as its key: who it would prove) was checked from
    // adresse at jetzt_ms: a failure is recorded, a success clears that login's
    // failures there. Empty when the answer may go now; else the number of the
    // held answer, which faellig() gives back when it may go.
    std::optional<uint64_t> geprueft(const QByteArray& adresse, const QString& login, bool richtig, qint64 jetzt_ms);
    // The held answers that may go at jetzt_ms, in the order they were held;
    // those for which lebt() is false are dropped without using the budget.
    QList<uint64_t> faellig(qint64 jetzt_ms, const std::function<bool(uint64_t)>& lebt);
    // When the next held answer may go; empty when none is held.
    std::optional<qint64> naechster_termin() const;

    // The failures of login recorded for adresse, and how many addresses are remembered.
    int fehler(const QByteArray& adresse, const QString& login) const;
    qsizetype adressen() const { return index.size(); }

private:
    struct Adresse {
        QByteArray schluessel;
        QList<std::pair<QString, int>> fehler;  // per login, the most recent last
        qint64 letzter_fehler_ms = 0;
        qint64 naechste_ms = 0;                 // its next wrong answer, not before
    };
    using Liste = std::list<Adresse>;
    struct Gehalten {
        uint64_t nr;
        QByteArray adresse;
        QString login;
        bool richtig;
        qint64 frei_ab_ms;  // a right answer's time
    };

    Adresse* finde(const QByteArray& adresse);
    const Adresse* finde(const QByteArray& adresse) const;
    void vergiss_alte(qint64 jetzt_ms);
    bool verdacht(const Adresse* a, qint64 jetzt_ms) const;
    qint64 frei_ab(const Gehalten& g) const;
    void beantwortet(const QByteArray& adresse, const QString& login, qint64 jetzt_ms);

    Bremsgrenzen grenzen;
    Liste alter;                                // oldest failure first
    QHash<QByteArray, Liste::iterator> index;
    std::deque<Gehalten> wartend;
    int falsche_wartend = 0;
    qint64 server_naechste_ms = 0;
    uint64_t letzte_nr = 0;
};
