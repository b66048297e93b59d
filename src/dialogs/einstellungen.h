// Form2: the settings window. The workstation's server role and address, the
// status names and colours, the MSNs with this workstation's ISDN options, and
// the administrator password; each page saves on its own.
#pragma once

#include "client/arbeitsplatz.h"
#include "widgets/meldung.h"

#include <QDialog>
#include <array>
#include <cstdint>

class Adressfeld;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;


class Form2 : public QDialog {
    Q_OBJECT
public:
    Form2(Arbeitsplatz& client, const Meldungsdienst& meldungen, QWidget* parent = nullptr);

    // Loads the window and shows it modally; returns when it is closed.
    void zeige();
    void Form_Load();
    void SonicClick2_Click(int index);
    void cmd_fms_farbe_Click(int i);
    void cmd_save_server_Click();
    void cmd_save_statusfarben_Click();
    void cmd_save_handy_Click();
    void SonicClick1_Click();
    void cmd_save_admin_PW_Click();

    // The colour a status's name field holds until the page is saved.
    int32_t feldfarbe(int i) const;

private:
    // Controls, named as the program names them; tests find them by these names.
    QGroupBox* SonicFrame1;
    std::array<QPushButton*, 5> SonicClick2;
    QTabWidget* SSTab1;
    std::array<QFrame*, 4> Frame1;       // each page's frame with its controls
    std::array<QFrame*, 4> hintergrund;  // each page's background frame
    Adressfeld* txt_server;
    QCheckBox* check_server;
    QPushButton* cmd_save_server;
    std::array<QLineEdit*, ANZ_STATUS> status_text;
    std::array<QPushButton*, ANZ_STATUS> cmd_fms_farbe;
    QPushButton* cmd_save_statusfarben;
    QPushButton* SonicClick1;
    std::array<QLineEdit*, ANZ_MSN> txt_msn;
    std::array<QLabel*, ANZ_MSN> label_status;
    std::array<QCheckBox*, 3> Check1;
    QPushButton* cmd_save_handy;
    QLineEdit* txt_pw_alt;
    std::array<QLineEdit*, 2> txt_pw_neu;
    QPushButton* cmd_save_admin_PW;


    void baue_serverseite(QWidget* seite);
    void baue_farbseite(QWidget* seite);
    void baue_handyseite(QWidget* seite);
    void baue_adminseite(QWidget* seite);
    void setze_feldfarbe(int i, int32_t farbe);

    Arbeitsplatz& client;
    const Meldungsdienst& meldungen;
};
