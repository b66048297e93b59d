// Logins and passwords.
#include "server/brettdienst.h"

#include "common/nachrichten.h"
#include "common/text.h"
#include "common/zahl.h"
#include "server/crypt_text.h"
#include "server/verbindungen.h"

void Brettdienst::pruefe_login(const LoginAnfrage& anfrage, int16_t index)
{
    const QString& login = anfrage.login;
    const QString& passwort = anfrage.passwort;
    const int16_t admin = anfrage.admin;

    // Whose password it is: the failures of one login are cleared by its own success only.
    const QString wer = admin != 0 ? QStringLiteral("A") : QStringLiteral("U") + login.toCaseFolded();
    int16_t code = 0;
    int16_t fremdsehen = 0, einstellen = 0, status = 0;
    int32_t lnr = 0;
    QString anzeige, zeit, notiz;
    if (admin != 0) {
        // Without what the database holds, admin_pw is not the administrator's password.
        if (geladen && passwort == admin_pw) {
            fremdsehen = einstellen = 1;
            netz.setze_login(index, 0, 1, 1);
        } else {
            code = 3;
        }
    } else {
        // Only "exactly one place" matters; an empty login would otherwise read every free place.
        const QList<BrettZeile> z = speicher.zeilen_mit_login(login, 2);
        if (z.size() != 1) {
            code = 1;
        } else if (entschluesseln(z[0].Passwort, gemeinsam.g_schluessel) != passwort) {
            code = 2;
        } else {
            const MitarbeiterDaten& m = z[0].m;
            anzeige = m.Anzeige;
            zeit = m.Zeit.left(16);
            status = m.Status;
            lnr = z[0].LNr;
            notiz = m.Notiz;
            einstellen = m.darf_einstellen == 1 ? 1 : 0;
            fremdsehen = m.darf_fremdsehen == 1 ? 1 : 0;
            netz.setze_login(index, lnr, fremdsehen, einstellen);
        }
    }
    antworte(index, wer, code == 0, [=, this] {
        if (code == 0 && fremdsehen == 1)
            sende_alle_mitarbeiter(index);
        netz.Server_SendMessage(baue_login_status({code, fremdsehen, einstellen, anzeige, zeit, status, lnr, notiz}),
                                index, -1);
    });
}

void Brettdienst::setze_passwort(const PwNeu& anfrage, int16_t index)
{
    const int32_t lnr = anfrage.lnr;
    const QString& neu = anfrage.passwort;
    if (speicher.setze_passwort(lnr, verschluesseln(neu, gemeinsam.g_schluessel)) == 1)
        netz.Server_SendMessage(baue_pw_neu_ok(neu), index, -1);
}

void Brettdienst::setze_admin_pw(const NeuesPasswort& anfrage, int16_t index)
{
    const QString alt = anfrage.alt;
    const QString neu = anfrage.neu;
    const bool richtig = gleich_ohne_gross_klein(admin_pw, alt);
    // A wrong one has no answer; its connection's next requests wait all the same.
    antworte(index, QStringLiteral("A"), richtig, [=, this] {
        // Changed meanwhile by another connection that knew it.
        if (!richtig || !gleich_ohne_gross_klein(admin_pw, alt))
            return;
        if (speicher.setze_admin_pw(verschluesseln(neu, gemeinsam.g_schluessel)) != 1)
            return;
        netz.Server_SendMessage(baue_admin_pw_neu(neu), index, -1);
        admin_pw = neu;
    });
}

void Brettdienst::antworte(int16_t index, const QString& login, bool richtig, std::function<void()> antwort)
{
    const auto nr = bremse.geprueft(Passwortbremse::schluessel(netz.adresse(index)), login, richtig,
                                    laufzeit.elapsed());
    if (!nr) {
        antwort();
        return;
    }
    gehalten.insert(*nr, {netz.halte(), std::move(antwort)});
    gib_antworten_frei();
}

// What the delay lets go now, in the order held; then the timer for the next.
void Brettdienst::gib_antworten_frei()
{
    const QList<uint64_t> frei = bremse.faellig(laufzeit.elapsed(), [this](uint64_t nr) {
        const auto it = gehalten.constFind(nr);
        return it != gehalten.cend() && netz.lebt(it->halt);
    });
    for (const uint64_t nr : frei) {
        const Antwort a = gehalten.take(nr);
        netz.gib_frei(a.halt, a.senden);
    }
    gehalten.removeIf([this](const auto& e) { return !netz.lebt(e.value().halt); });
    if (const auto termin = bremse.naechster_termin())
        antwort_uhr.start(int(std::max<qint64>(0, *termin - laufzeit.elapsed())));
    else
        antwort_uhr.stop();
}
