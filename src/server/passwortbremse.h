// Slows password guessing: every failed password check of an address puts off
// that address's next password answer, longer with each failure in a row.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>

class Passwortbremse {
public:
    // After n failures in a row the next answer waits erste * 2^(n-1), at most hoechstens.
    Passwortbremse() = default;
    Passwortbremse(qint64 erste, qint64 hoechstens) : erste_ms(erste), hoechstens_ms(hoechstens) {}
    void setze_erste_wartezeit(qint64 ms) { erste_ms = ms; }

    // How long a password request of adresse must still wait at jetzt_ms (0: it may run).
    qint64 wartezeit_ms(const QString& adresse, qint64 jetzt_ms) const;
    void fehlschlag(const QString& adresse, qint64 jetzt_ms);
    void erfolg(const QString& adresse) { adressen.remove(adresse); }
    // Forgets addresses whose last failure is long past, so the table stays small.
    void vergiss_alte(qint64 jetzt_ms);

private:
    qint64 erste_ms = 250;
    qint64 hoechstens_ms = 4000;
    struct Stand {
        int fehler = 0;
        qint64 frei_ab_ms = 0;
    };
    QHash<QString, Stand> adressen;
};
