// Form1: the main window. It lays out its areas, shows the login box and the
// board page by page, and carries the status, info and move commands. It is
// the workstation client's view; what it asks of the program it signals.
#pragma once

#include "client/arbeitsplatz.h"
#include "client/brett_zeichnung.h"
#include "client/oberflaeche.h"
#include "common/gemeinsam.h"
#include "widgets/gfx_frame.h"
#include "widgets/meldung.h"

#include <QPointer>

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Form2;
class Form6;
class SevGrid;

class Form1 : public QWidget, public Oberflaeche {
    Q_OBJECT
public:
    // The window of this shared state and workstation.
    Form1(Gemeinsam& gemeinsam, Arbeitsplatz& client, QWidget* parent = nullptr);

    // The window's start-up; the program runs it once.
    void Form_Load();
    // Runs schritt once the window has been painted for the first time; at the
    // next turn of the event loop when the window is not shown then, and at the
    // latest a second after that.
    void nach_erstem_bild(std::function<void()> schritt);
    // Shutdown: waits for nothing.
    void Form_QueryUnload();
    // A new first row of the ISDN incoming-call list.
    void neue_capi_zeile(const QString& zeile);
    void cmd_ende_Click();
    void cmd_settings_Click();

    // Layout.
    void Form_Resize();
    void verlauf_layout();
    void debug_spalten();
    void zeige_capi();

    // Login box.
    void check_admin_Click();
    void sevLabel6_Click();
    void cmd_anmelden_Click();

    // Board and cell menu.
    void grid_Mitarbeiter_MouseDown(int32_t row, int32_t col, int16_t button);
    void grid_Mitarbeiter_MouseUp(int32_t row, int32_t col);
    void grid_Mitarbeiter_ZiehenAbbrechen();
    void SonicClick1_Click(int k);
    void cmd_info_Click();
    void copy_paste_Click(int n);
    void SonicClick2_Click();
    void cmd_status_Click();
    void Check_anzeige_Click(int index);
    void tauschen();
    // "Statistik": the history window, modal, on the selected place.
    void zeige_statistik();

    // Pages and geometry.
    void lies_geometrie();
    void fuelle_seitenliste();
    void cmd_zeile_spalte_ListeZeigen(int index);
    void List_spalten_Click(int position);
    void List_zeilen_Click(int position);
    void List1_Click(int position);

    // What the workstation shows through this window.
    void meldung(const QString& text) override;
    void zeige_server_farbe(int32_t farbe) override;
    void zeige_capi_farbe(int32_t farbe) override;
    void baue_tabelle() override;
    void zeichne_zelle(int32_t platz) override;
    void zeige_statusliste() override;
    void zeige_eigenen_status(const EigenerStatus& s) override;
    void neuer_verlauf_eintrag(const QString& text, int32_t farbe) override;
    void login_angenommen(bool schmal) override;
    void login_zurueck() override;
    QString login_feld() const override;
    void zeige_verlauf(const QString& payload) override;
    void zeige_einstellungen() override;

    // This window's message boxes; the dialogs it opens use them too.
    Meldungsdienst& meldungsdienst() { return meldungen; }

    // The board's state, changed only by the window's own commands.
    const Brettansicht& brettansicht() const { return ansicht; }
    int32_t auswahl() const { return g_auswahl; }
    int32_t kopie_von() const { return g_kopie_von; }
    int32_t kopie_nach() const { return g_kopie_nach; }
    bool zieht() const { return ziehen == 1; }
    const Form6* verlaufsfenster() const;


signals:
    // The person ends the program ("Programmende" or the window's close).
    void ende_gewuenscht();
    // A settings window opened with the button has closed; the role may have changed.
    void einstellungen_geschlossen();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* objekt, QEvent* e) override;

private:
    Meldungsdienst meldungen;
    Gemeinsam& gemeinsam;
    Arbeitsplatz& client;

    // Controls, named as the program names them; tests find them by these names.
    QFrame* topLabel;
    QPushButton* cmd_settings;
    QPushButton* cmd_ende;
    QLabel* label_server;
    std::array<QLabel*, 3> lab_oben;
    QLabel* label_capi;
    GFXFrameX* Frame1;
    GFXFrameX* Frame2;
    GFXFrameX* Frame3;
    GFXFrameX* Frame4;
    std::array<QLabel*, ANZ_STATUS> label_status;
    QLabel* label_akt_benutzer;
    QLabel* label_akt_status;
    QLabel* label_akt_Info;
    QPushButton* SonicClick2;
    QPushButton* cmd_status;
    SevGrid* grid_verlauf;
    SevGrid* grid_Debug;
    QFrame* SonicFrame1_2;
    QLabel* sevLabel2_2;
    QLabel* sevLabel1;
    std::array<QPushButton*, 2> cmd_zeile_spalte;
    QListWidget* List_spalten;
    QListWidget* List_zeilen;
    QListWidget* List1;
    SevGrid* grid_Mitarbeiter;
    std::array<QCheckBox*, 3> Check_anzeige;
    QFrame* Frame_tooltip;
    std::array<QLabel*, 3> label_tooltip;
    QFrame* frame_anmeldung;
    QCheckBox* check_admin;
    QLabel* sevLabel6;
    std::array<QLabel*, 2> sevLabel4;
    QLineEdit* txt_login;
    QLineEdit* txt_Passwort;
    QPushButton* cmd_anmelden;
    QFrame* frame_status;
    QLabel* label_info;
    QLineEdit* txt_info;
    QPushButton* cmd_info;
    std::array<QPushButton*, ANZ_STATUS> SonicClick1;
    std::array<QPushButton*, 5> copy_paste;

    Brettansicht ansicht;
    bool gezeichnet = false;  // the first paint has been
    std::vector<std::function<void()>> nach_bild;  // what waits for the first paint
    void nach_bild_ausfuehren();

    int32_t g_auswahl = 0;
    int32_t g_zelle_maus = 0;
    int32_t g_kopie_von = -1;
    int32_t g_kopie_nach = -1;
    int16_t ziehen = 0;
    // The settings window while it is open.
    QPointer<Form2> form2;
    // The history window while it exists: created on first use, gone when closed.
    QPointer<Form6> form6;

    void baue_fenster();
    void baue_kopf();
    void baue_linke_spalte();
    void baue_brett();
    void baue_anmeldung();
    void baue_zellenmenue();
    // Window width including the border, in twips; setting it starts a layout pass.
    int fensterbreite() const;
    void setze_fensterbreite(int twips);
    void lege_zaehlliste_fest(bool spalten, int position);
    void oeffne_einstellungen();
    bool auf_der_seite(int32_t row, int32_t col) const;
};
