/*
 * Lets a user change his own password. The constructor builds three masked fields inside the
 * shared borderless frame. The save button first checks the old entry against client.passwort(),
 * then checks that both new entries match, and only then hands the new one to neues_passwort and
 * closes. Each failed check shows a message and leaves the dialog open.
 */
#include "dialogs/passwort_dialog.h"

#include "widgets/bauteile.h"
#include "widgets/eingabe.h"
#include "dialogs/fenster.h"
#include "widgets/farben.h"
#include "widgets/meldung.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Form5::Form5(Arbeitsplatz& c, const Meldungsdienst& m, QWidget* parent) : QDialog(parent), client(c), meldungen(m)
{
    setObjectName(QStringLiteral("Form5"));
    hintergrund = richte_randlos_ein(this, QStringLiteral("Passwort \u00E4ndern"), QStringLiteral("Passwort \u00E4ndern"),
                                     6375, 2745, ueberschrift);
    static const char* const texte[] = {"altes Passwort:", "neues Passwort:", "wiederholen:"};
    std::array<QLineEdit*, 3> felder{};
    for (int k = 0; k < 3; ++k) {
        const int oben = 660 + 405 * k;
        neue_beschriftung(this, QStringLiteral("label_pw_%1").arg(k), QString::fromUtf8(texte[k]), 240, oben, 1800, 315);
        // The last argument is 32767 for the old-password field and 20 for the two new ones; the
        // fields are named txt_pw_alt, txt_pw_neu_0 and txt_pw_neu_1.
        felder[k] = neues_passwortfeld(this, k == 0 ? QStringLiteral("txt_pw_alt") : QStringLiteral("txt_pw_neu_%1").arg(k - 1),
                                       2160, oben, 2400, 315, k == 0 ? 32767 : 20);
    }
    txt_pw_alt = felder[0];
    txt_pw_neu = {felder[1], felder[2]};
    cmd_save_mitarbeiter = neuer_knopf(this, QStringLiteral("cmd_save_mitarbeiter"), QStringLiteral("Speichern"),
                                       2160, 1980, 1695, 495);
    cmd_abbruch = neuer_knopf(this, QStringLiteral("cmd_abbruch"), QStringLiteral("Abbruch"), 4080, 1980, 1695, 495);
    setTabOrder(txt_pw_alt, txt_pw_neu[0]);
    setTabOrder(txt_pw_neu[0], txt_pw_neu[1]);
    setTabOrder(txt_pw_neu[1], cmd_save_mitarbeiter);
    setTabOrder(cmd_save_mitarbeiter, cmd_abbruch);
    txt_pw_alt->setFocus();

    connect(cmd_save_mitarbeiter, &QPushButton::clicked, this, &Form5::cmd_save_mitarbeiter_Click);
    connect(cmd_abbruch, &QPushButton::clicked, this, &Form5::cmd_abbruch_Click);
}

void Form5::zeige()
{
    // There is no load step here: the fields start empty each time the dialog is built.
    zentriere(this);
    if (client.geteilt().g_ende == 0)
        exec();
}

void Form5::cmd_save_mitarbeiter_Click()
{
    if (txt_pw_alt->text() != client.passwort()) {
        meldungen.zeige(QStringLiteral("Falsches Passwort"));
        return;
    }
    // Equal entries pass even when both are empty, so an empty new password reaches
    // neues_passwort.
    if (txt_pw_neu[0]->text() != txt_pw_neu[1]->text()) {
        meldungen.zeige(QStringLiteral("Passw\u00F6rter stimmen nicht \u00FCberein"));
        return;
    }
    client.neues_passwort(txt_pw_neu[1]->text());
    close();
}

void Form5::cmd_abbruch_Click()
{
    close();
}
