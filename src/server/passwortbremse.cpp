/*
 * Keeps per-address failure records in a list ordered by last failure, a hash from address key to
 * list node, and a queue of held answers. geprueft records each check and decides whether its
 * answer goes now or is held. faellig releases held answers when they come due, and
 * naechster_termin tells the caller when to call it next. Each wrong answer that goes passes
 * through beantwortet, which sets the address's and the server's next times.
 */
#include "server/passwortbremse.h"

#include <algorithm>

namespace {

constexpr qsizetype MAX_LOGINS_JE_ADRESSE = 8;

}  // namespace

QByteArray Passwortbremse::schluessel(const QHostAddress& adresse)
{
    bool v4 = false;
    const quint32 a4 = adresse.toIPv4Address(&v4);  // v4-mapped IPv6 too
    if (v4) {
        const char b[4] = {char(a4 >> 24), char(a4 >> 16), char(a4 >> 8), char(a4)};
        return QByteArray(b, 4);
    }
    const Q_IPV6ADDR a6 = adresse.toIPv6Address();
    return QByteArray(reinterpret_cast<const char*>(a6.c), 8);  // its /64
}

Passwortbremse::Adresse* Passwortbremse::finde(const QByteArray& adresse)
{
    const auto it = index.constFind(adresse);
    return it == index.cend() ? nullptr : &**it;
}

const Passwortbremse::Adresse* Passwortbremse::finde(const QByteArray& adresse) const
{
    const auto it = index.constFind(adresse);
    return it == index.cend() ? nullptr : &**it;
}

int Passwortbremse::fehler(const QByteArray& adresse, const QString& login) const
{
    if (const Adresse* a = finde(adresse))
        for (const auto& [l, n] : a->fehler)
            if (l == login)
                return n;
    return 0;
}

// The oldest go from the front: no pass over the whole table.
void Passwortbremse::vergiss_alte(qint64 jetzt_ms)
{
    // A failure moves its address to the back, so the loop stops at the first address still
    // recent.
    while (!alter.empty() && jetzt_ms - alter.front().letzter_fehler_ms > BREMSE_VERGESSEN_MS) {
        index.remove(alter.front().schluessel);
        alter.pop_front();
    }
}

// Right answers wait for the next full spacing while the address has failed,
// or while wrong answers are waiting anywhere: were they answered at once, a
// guesser would learn from a missing answer that his guess was wrong.
bool Passwortbremse::verdacht(const Adresse* a, qint64 jetzt_ms) const
{
    const bool fehlt = a && jetzt_ms - a->letzter_fehler_ms < BREMSE_VERDACHT_MS
        && std::any_of(a->fehler.begin(), a->fehler.end(), [](const auto& f) { return f.second > 0; });
    return fehlt || falsche_wartend > 0 || server_naechste_ms > jetzt_ms;
}

std::optional<uint64_t> Passwortbremse::geprueft(const QByteArray& adresse, const QString& login, bool richtig,
                                                 qint64 jetzt_ms)
{
    vergiss_alte(jetzt_ms);
    Adresse* a = finde(adresse);
    if (richtig) {
        if (a)
            a->fehler.removeIf([&](const auto& f) { return f.first == login; });
    } else {
        if (!a) {
            alter.push_back({adresse, {}, jetzt_ms, 0});
            index.insert(adresse, std::prev(alter.end()));
            // Over the limit, the address with the oldest failure goes; the new one is at the back
            // and stays.
            if (index.size() > MAX_BREMS_ADRESSEN) {
                index.remove(alter.front().schluessel);
                alter.pop_front();
            }
        } else {
            // splice keeps the hash's iterator valid while moving the address to the back.
            alter.splice(alter.end(), alter, index.value(adresse));
        }
        a = &alter.back();
        a->letzter_fehler_ms = jetzt_ms;
        // The login's entry moves to the end with its count raised, so counts [a:1, b:2] become
        // [b:2, a:2] when a fails. A ninth login drops the oldest one.
        auto f = std::find_if(a->fehler.begin(), a->fehler.end(), [&](const auto& e) { return e.first == login; });
        std::pair<QString, int> eintrag{login, 0};
        if (f != a->fehler.end()) {
            eintrag = *f;
            a->fehler.erase(f);
        } else if (a->fehler.size() == MAX_LOGINS_JE_ADRESSE) {
            a->fehler.removeFirst();
        }
        ++eintrag.second;
        a->fehler.append(eintrag);
    }
    if (grenzen.abstand_ms <= 0)
        return std::nullopt;

    Gehalten g{++letzte_nr, adresse, login, richtig, 0};
    if (richtig) {
        if (!verdacht(a, jetzt_ms))
            return std::nullopt;
        // Rounded up to the next whole spacing: at 2500 ms with a 1000 ms spacing, it goes at
        // 3000.
        g.frei_ab_ms = (jetzt_ms / grenzen.abstand_ms + 1) * grenzen.abstand_ms;
    } else if (falsche_wartend == 0 && frei_ab(g) <= jetzt_ms) {
        beantwortet(adresse, login, jetzt_ms);
        return std::nullopt;
    } else {
        ++falsche_wartend;
    }
    wartend.push_back(g);
    return g.nr;
}

qint64 Passwortbremse::frei_ab(const Gehalten& g) const
{
    if (g.richtig)
        return g.frei_ab_ms;
    const Adresse* a = finde(g.adresse);
    return std::max(server_naechste_ms, a ? a->naechste_ms : 0);
}

// A wrong answer goes: the address's next one waits the longer the more this login has failed there.
void Passwortbremse::beantwortet(const QByteArray& adresse, const QString& login, qint64 jetzt_ms)
{
    server_naechste_ms = jetzt_ms + grenzen.server_abstand_ms;
    Adresse* a = finde(adresse);
    if (!a)
        return;
    qint64 abstand = grenzen.abstand_ms;
    // With spacing 1000 and cap 4000, counts 1, 2, 3 and 4 give 1000, 2000, 4000 and 4000.
    for (int n = std::max(fehler(adresse, login), 1); n > 1 && abstand < grenzen.hoechstens_ms; --n)
        abstand *= 2;
    a->naechste_ms = jetzt_ms + std::min(abstand, std::max(grenzen.hoechstens_ms, grenzen.abstand_ms));
}

QList<uint64_t> Passwortbremse::faellig(qint64 jetzt_ms, const std::function<bool(uint64_t)>& lebt)
{
    QList<uint64_t> frei;
    for (auto it = wartend.begin(); it != wartend.end();) {
        const bool weg = !lebt(it->nr);
        const bool geht = !weg && frei_ab(*it) <= jetzt_ms;
        // beantwortet moves server_naechste_ms past jetzt_ms, so while server_abstand_ms is
        // positive, one call releases at most one wrong answer.
        if (geht && !it->richtig)
            beantwortet(it->adresse, it->login, jetzt_ms);
        if (geht)
            frei.append(it->nr);
        if (weg || geht) {
            // A dropped answer skips beantwortet and spends no spacing.
            falsche_wartend -= it->richtig ? 0 : 1;
            it = wartend.erase(it);
        } else {
            ++it;
        }
    }
    return frei;
}

std::optional<qint64> Passwortbremse::naechster_termin() const
{
    std::optional<qint64> termin;
    for (const Gehalten& g : wartend)
        termin = std::min(termin.value_or(frei_ab(g)), frei_ab(g));
    return termin;
}
