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

    int16_t code = 0;
    int16_t fremdsehen = 0, einstellen = 0, status = 0;
    int32_t lnr = 0;
    QString anzeige, zeit, notiz;
    if (admin != 0) {
        // Without what the database holds, admin_pw is not the administrator's password.
        if (geladen && passwort == admin_pw) {
            fremdsehen = einstellen = 1;
            netz.setze_login(index, 0, 1, 1);
            sende_alle_mitarbeiter(index);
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
            if (fremdsehen == 1)
                sende_alle_mitarbeiter(index);
        }
    }
    passwort_geprueft(index, code == 0);
    netz.Server_SendMessage(baue_login_status({code, fremdsehen, einstellen, anzeige, zeit, status, lnr, notiz}),
                            index, -1);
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
    const QString& alt = anfrage.alt;
    const QString& neu = anfrage.neu;
    const bool richtig = gleich_ohne_gross_klein(admin_pw, alt);
    passwort_geprueft(index, richtig);
    if (!richtig)
        return;
    if (speicher.setze_admin_pw(verschluesseln(neu, gemeinsam.g_schluessel)) != 1)
        return;
    netz.Server_SendMessage(baue_admin_pw_neu(neu), index, -1);
    admin_pw = neu;
}

void Brettdienst::passwort_geprueft(int16_t index, bool richtig)
{
    const QString adresse = netz.adresse(index);
    if (richtig)
        bremse.erfolg(adresse);
    else
        bremse.fehlschlag(adresse, laufzeit.elapsed());
}
