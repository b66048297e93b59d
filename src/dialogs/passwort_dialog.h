// Form5: the own-password dialog. A logged-in user with a board place gives
// his old password and the new one twice; the server stores the new one.
#pragma once

#include "client/arbeitsplatz.h"
#include "widgets/meldung.h"

#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class Form5 : public QDialog {
    Q_OBJECT
public:
    Form5(Arbeitsplatz& client, const Meldungsdienst& meldungen, QWidget* parent = nullptr);

    // Shows the dialog modally; returns when it is closed.
    void zeige();
    void cmd_save_mitarbeiter_Click();
    void cmd_abbruch_Click();

private:
    Arbeitsplatz& client;
    const Meldungsdienst& meldungen;

    // Controls, named as the program names them; tests find them by these names.
    QFrame* hintergrund;
    QLabel* ueberschrift;
    QLineEdit* txt_pw_alt;
    std::array<QLineEdit*, 2> txt_pw_neu;
    QPushButton* cmd_save_mitarbeiter;
    QPushButton* cmd_abbruch;
};
