// Logins and passwords.
#include "server/form3.h"

#include "common/nachrichten.h"
#include "common/text.h"
#include "common/zahl.h"
#include "server/crypt_text.h"

void Form3::pruefe_login(const QString& msg, int16_t index)
{
    const LoginAnfrage anfrage = lies_login(felder(msg));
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
            setze_login(index, 0, 1, 1);
            sende_alle_mitarbeiter(index);
        } else {
            code = 3;
        }
    } else {
        Tabelle z;
        // Only "exactly one place" matters; an empty login would otherwise read every free place.
        const int32_t treffer = db.hole_daten(
            z, QStringLiteral("SELECT * FROM tab_Mitarbeiter WHERE Login = ? COLLATE OHNE_GROSS_KLEIN LIMIT 2"), {login});
        if (treffer != 1 || z[0].size() < 18) {
            code = 1;
        } else if (entschluesseln(z[0][4], gemeinsam.g_schluessel) != passwort) {
            code = 2;
        } else {
            anzeige = z[0][7];
            zeit = z[0][17].left(16);
            status = zahl_oder_0<int16_t>(z[0][6]);
            lnr = zahl_oder_0<int32_t>(z[0][0]);
            notiz = z[0][5];
            einstellen = zahl_oder_0<int16_t>(z[0][15]) == 1 ? 1 : 0;
            fremdsehen = zahl_oder_0<int16_t>(z[0][14]) == 1 ? 1 : 0;
            setze_login(index, lnr, fremdsehen, einstellen);
            if (fremdsehen == 1)
                sende_alle_mitarbeiter(index);
        }
    }
    Server_SendMessage(baue_login_status({code, fremdsehen, einstellen, anzeige, zeit, status, lnr, notiz}), index, -1);
}

void Form3::setze_passwort(const QString& msg, int16_t index)
{
    const PwNeu anfrage = lies_pw_neu(felder(msg));
    const int32_t lnr = anfrage.lnr;
    const QString& neu = anfrage.passwort;
    if (db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Passwort = ? WHERE LNr = ?"),
                         {verschluesseln(neu, gemeinsam.g_schluessel), lnr}) == 1)
        Server_SendMessage(baue_pw_neu_ok(neu), index, -1);
}

void Form3::setze_admin_pw(const QString& msg, int16_t index)
{
    const NeuesPasswort anfrage = lies_neues_passwort(felder(msg));
    const QString& alt = anfrage.alt;
    const QString& neu = anfrage.neu;
    if (!gleich_ohne_gross_klein(admin_pw, alt))
        return;
    if (db.db_ausfuehren(QStringLiteral("UPDATE tab_pw SET pw = ?"), {verschluesseln(neu, gemeinsam.g_schluessel)}) != 1)
        return;
    Server_SendMessage(baue_admin_pw_neu(neu), index, -1);
    admin_pw = neu;
}
