// Form4: the object editor. One board place's master data and rights, shown
// from the workstation's board copy and saved as one request to the server.
#pragma once

#include "client/arbeitsplatz.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class Form4 : public QDialog {
    Q_OBJECT
public:
    // g_auswahl is the place selected on the board when the editor was opened.
    Form4(Arbeitsplatz& client, int32_t g_auswahl, QWidget* parent = nullptr);

    // Loads the window and shows it modally; returns when it is closed.
    void zeige();
    void Form_Load();
    void cmd_save_mitarbeiter_Click();
    void cmd_abbruch_Click();

private:
    Arbeitsplatz& client;
    const int32_t g_auswahl;

    // Controls, named as the program names them; tests find them by these names.
    QFrame* hintergrund;
    QLabel* ueberschrift;
    QCheckBox* check_ist_label;
    // 0 the ID, then Nachname, Vorname, Login, Anzeigename, Telefon, Funktion.
    std::array<QLineEdit*, 7> txt_Mitarbeiter;
    std::array<QCheckBox*, 2> check_darf;
    QPushButton* cmd_save_mitarbeiter;
    QPushButton* cmd_abbruch;
};
