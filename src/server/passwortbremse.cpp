#include "server/passwortbremse.h"

#include <algorithm>

namespace {

// An address that has not failed for this long starts again from its first delay.
constexpr qint64 VERGESSEN_MS = 10 * 60 * 1000;

}  // namespace

qint64 Passwortbremse::wartezeit_ms(const QString& adresse, qint64 jetzt_ms) const
{
    const auto it = adressen.constFind(adresse);
    return it == adressen.cend() ? 0 : std::max<qint64>(0, it->frei_ab_ms - jetzt_ms);
}

void Passwortbremse::fehlschlag(const QString& adresse, qint64 jetzt_ms)
{
    Stand& s = adressen[adresse];
    s.fehler = std::min(s.fehler + 1, 31);
    qint64 warten = erste_ms;
    for (int i = 1; i < s.fehler && warten < hoechstens_ms; ++i)
        warten *= 2;
    s.frei_ab_ms = jetzt_ms + std::min(warten, hoechstens_ms);
}

void Passwortbremse::vergiss_alte(qint64 jetzt_ms)
{
    adressen.removeIf([jetzt_ms](const auto& eintrag) { return jetzt_ms - eintrag.value().frei_ab_ms > VERGESSEN_MS; });
}
