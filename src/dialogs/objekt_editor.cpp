/*
 * Edits one board place's master data and rights. The constructor builds the form from the FELDER
 * table. Form_Load fills it from the workstation's board copy at the selected place.
 * cmd_save_mitarbeiter_Click gathers the fields into a fresh MitarbeiterDaten, hands it to
 * aendere_platz and closes. zeige runs Form_Load, centres the window and enters the modal loop
 * only while the program has not been ended.
 */
#include "dialogs/objekt_editor.h"

#include "widgets/bauteile.h"
#include "widgets/eingabe.h"
#include "dialogs/fenster.h"
#include "widgets/farben.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// One row of the form: its caption, the max passed on to its input field (0 for the ID, which is
// shown only), and an optional note shown to its right.
struct Feld {
    const char* beschriftung;
    int max;
    const char* hinweis;
};

// The text fields from the ID down; the ID is shown only.
constexpr Feld FELDER[7] = {
    {"ID:", 0, nullptr},
    {"Nachname:", 50, nullptr},
    {"Vorname:", 50, nullptr},
    {"Login:", 20, "* erforderlich"},
    {"Anzeigename:", 40, "* erforderlich"},
    {"Telefon:", 20, "* erforderlich bei Handystatus"},
    {"Funktion:", 50, nullptr},
};

// Turns a box into the 1/0 flag the record stores; a partly checked box counts as 0.
int16_t flagge(const QCheckBox* box) { return box->checkState() == Qt::Checked ? 1 : 0; }

}  // namespace

Form4::Form4(Arbeitsplatz& c, int32_t auswahl, QWidget* parent) : QDialog(parent), client(c), g_auswahl(auswahl)
{
    setObjectName(QStringLiteral("Form4"));
    hintergrund = richte_randlos_ein(this, QStringLiteral("\u00C4ndern"), QStringLiteral("Objekt-Daten \u00E4ndern"),
                                     7695, 5550, ueberschrift);
    check_ist_label = neues_kaestchen(this, QStringLiteral("check_ist_label"),
                                      QStringLiteral("Das selektierete Feld ist eine \u00DCberschrift (kein Objekt)"),
                                      1680, 600, 5775, 315);
    for (int k = 0; k < 7; ++k) {
        // Rows lie 405 twips apart from 1020 down, so row 6 (Funktion) starts at 1020 + 2430 =
        // 3450.
        const int oben = 1020 + 405 * k;
        neue_beschriftung(this, QStringLiteral("label_Mitarbeiter_%1").arg(k), QString::fromUtf8(FELDER[k].beschriftung),
                          120, oben, 1440, 315);
        // The ID is a grey read-only field. The others are input fields, 3255 twips wide when
        // their max exceeds 20 and 1935 otherwise, so Login and Telefon, at 20, get the narrow
        // one.
        if (k == 0) {
            txt_Mitarbeiter[0] = neu<QLineEdit>(this, QStringLiteral("txt_Mitarbeiter_0"), 1680, oben, 1215, 315);
            txt_Mitarbeiter[0]->setReadOnly(true);
            QPalette p = txt_Mitarbeiter[0]->palette();
            p.setColor(QPalette::Base, als_qcolor(0xC0C0C0));
            txt_Mitarbeiter[0]->setPalette(p);
        } else {
            txt_Mitarbeiter[k] = neues_protokollfeld(this, QStringLiteral("txt_Mitarbeiter_%1").arg(k), 1680, oben,
                                                     FELDER[k].max > 20 ? 3255 : 1935, 315, FELDER[k].max);
        }
        if (FELDER[k].hinweis)
            neues_label(this, QStringLiteral("hinweis_%1").arg(k), QString::fromUtf8(FELDER[k].hinweis), 5040, oben, 2535, 315);
    }
    check_darf[0] = neues_kaestchen(this, QStringLiteral("check_darf_0"),
                                    QStringLiteral("darf die komplette Status\u00FCbersicht  sehen"), 1680, 3900, 5775, 315);
    check_darf[1] = neues_kaestchen(this, QStringLiteral("check_darf_1"), QStringLiteral("darf Einstellungen \u00E4ndern"),
                                    1680, 4260, 5775, 315);
    cmd_save_mitarbeiter = neuer_knopf(this, QStringLiteral("cmd_save_mitarbeiter"), QStringLiteral("Speichern"),
                                       1680, 4800, 1695, 495);
    cmd_abbruch = neuer_knopf(this, QStringLiteral("cmd_abbruch"), QStringLiteral("Abbruch"), 3600, 4800, 1695, 495);

    // Tab runs through the editable fields, the rights and the buttons first, and reaches the ID
    // and the label box last.
    QWidget* folge[] = {txt_Mitarbeiter[1], txt_Mitarbeiter[2], txt_Mitarbeiter[3], txt_Mitarbeiter[4],
                        txt_Mitarbeiter[5], txt_Mitarbeiter[6], check_darf[0],      check_darf[1],
                        cmd_save_mitarbeiter, cmd_abbruch,     txt_Mitarbeiter[0], check_ist_label};
    for (size_t k = 0; k + 1 < std::size(folge); ++k)
        setTabOrder(folge[k], folge[k + 1]);

    connect(cmd_save_mitarbeiter, &QPushButton::clicked, this, &Form4::cmd_save_mitarbeiter_Click);
    connect(cmd_abbruch, &QPushButton::clicked, this, &Form4::cmd_abbruch_Click);
}

void Form4::zeige()
{
    Form_Load();
    zentriere(this);
    // If the program has been ended meanwhile, the form is filled but never shown.
    if (client.geteilt().g_ende == 0)
        exec();
}

void Form4::Form_Load()
{
    const int32_t k = g_auswahl;
    // A selection outside the board leaves every field empty and every box unchecked.
    if (k < 0 || k >= ANZ_PLAETZE)
        return;
    const MitarbeiterDaten& m = client.brett()[k];
    txt_Mitarbeiter[0]->setText(QString::number(k));
    const QString texte[] = {m.Nachname, m.Vorname, m.Login, m.Anzeige, m.Telefon, m.Funktion};
    for (int i = 0; i < 6; ++i)
        txt_Mitarbeiter[i + 1]->setText(texte[i]);
    // Only the stored value 1 checks a box; any other value shows it unchecked.
    check_darf[0]->setChecked(m.darf_fremdsehen == 1);
    check_darf[1]->setChecked(m.darf_einstellen == 1);
    check_ist_label->setChecked(m.ist_label == 1);
    txt_Mitarbeiter[1]->setFocus();
}

void Form4::cmd_save_mitarbeiter_Click()
{
    // Only the fields read from the form below are filled in. The ID field's text is not read; the
    // place index g_auswahl goes along instead.
    MitarbeiterDaten m;
    m.Nachname = txt_Mitarbeiter[1]->text();
    m.Vorname = txt_Mitarbeiter[2]->text();
    m.Login = txt_Mitarbeiter[3]->text();
    m.Anzeige = txt_Mitarbeiter[4]->text();
    m.Telefon = txt_Mitarbeiter[5]->text();
    m.Funktion = txt_Mitarbeiter[6]->text();
    m.darf_fremdsehen = flagge(check_darf[0]);
    m.darf_einstellen = flagge(check_darf[1]);
    m.ist_label = flagge(check_ist_label);
    client.aendere_platz(g_auswahl, m);
    // Closing ends the modal loop started in zeige.
    close();
}

void Form4::cmd_abbruch_Click()
{
    close();
}
