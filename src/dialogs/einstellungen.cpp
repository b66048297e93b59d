/*
 * Builds the settings dialog: five navigation buttons over a hidden tab widget of four pages
 * (server, status names and colours, phone MSNs, admin password), each page with its own save
 * button. zeige fills every field from the client's shared state and options through Form_Load,
 * centres the dialog and runs it modally. Each save button reads its page and hands it to the
 * client: server settings and ISDN flags go to the options, and status list and MSNs go through
 * speichere_farben and speichere_msn once darf_einstellen allows it. A status field's Base colour
 * holds the picked colour until it is saved.
 */
#include "dialogs/einstellungen.h"

#include "common/text.h"
#include "common/zahl.h"
#include "widgets/bauteile.h"
#include "widgets/eingabe.h"
#include "widgets/farbdialog.h"
#include "widgets/farben.h"
#include "widgets/meldung.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

namespace {

QLabel* neue_ueberschrift(QWidget* eltern, const QString& text)
{
    QLabel* label = neues_label(eltern, QStringLiteral("ueberschrift"), text, 240, 240, 10500, 315);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// The label takes the status colour as background and a text colour schrift_auf derives from it,
// so the name stays legible.
void setze_labelfarbe(QLabel* label, int32_t farbe)
{
    setze_hintergrund(label, farbe);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, schrift_auf(als_qcolor(farbe)));
    label->setPalette(p);
}

}  // namespace

Form2::Form2(Arbeitsplatz& c, const Meldungsdienst& m, QWidget* parent) : QDialog(parent), client(c), meldungen(m)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twips_zu_pixel(11895), twips_zu_pixel(8520));
    SonicFrame1 = neu<QGroupBox>(this, QStringLiteral("SonicFrame1"), 0, 0, 11895, 8520);
    SonicFrame1->setTitle(QStringLiteral("Einstellungen"));

    static const char* const navigation[] = {"Server einstellen", "Statusfarben", "Handy-Status", "Admin-Passwort", "zur\u00FCck"};
    // Each button captures its index for SonicClick2_Click; they sit 1935 apart, e.g. button 2 at
    // 240 + 2 * 1935 = 4110.
    for (int i = 0; i < 5; ++i) {
        SonicClick2[i] = neuer_knopf(this, QStringLiteral("SonicClick2_%1").arg(i), QString::fromUtf8(navigation[i]),
                                     240 + i * 1935, 240, 1695, 495);
        connect(SonicClick2[i], &QPushButton::clicked, this, [this, i] { SonicClick2_Click(i); });
    }

    SSTab1 = neu<QTabWidget>(this, QStringLiteral("SSTab1"), 240, 840, 11415, 7335);
    static const char* const reiter[] = {"Server", "Statusfarben", "Handy", "Admin_passwort"};
    // Each page holds a background frame and, made after it and so stacked above it, the frame
    // that receives the page's controls.
    for (int s = 0; s < 4; ++s) {
        auto* seite = new QWidget;
        seite->setObjectName(QStringLiteral("seite_%1").arg(s));
        hintergrund[s] = neu<QFrame>(seite, QStringLiteral("hintergrund_%1").arg(s), 0, 0, 11415, 7335);
        Frame1[s] = neu<QFrame>(seite, QStringLiteral("Frame1_%1").arg(s), 0, 0, 11415, 7335);
        SSTab1->addTab(seite, QString::fromUtf8(reiter[s]));
    }
    // The tabs stay hidden until Form_Load or a navigation button shows them.
    SSTab1->hide();
    baue_serverseite(Frame1[0]);
    baue_farbseite(Frame1[1]);
    baue_handyseite(Frame1[2]);
    baue_adminseite(Frame1[3]);
    // Enter in a field saves nothing.
    for (QPushButton* knopf : findChildren<QPushButton*>())
        knopf->setAutoDefault(false);
}

void Form2::baue_serverseite(QWidget* seite)
{
    neue_ueberschrift(seite, QStringLiteral("IP-Adresse des Servers eintragen oder diesen PC als Server bestimmen"));
    neues_label(seite, QStringLiteral("label_adresse"), QStringLiteral("IP-Adresse oder Name des Servers"), 240, 960, 4500, 255);
    // An Adressfeld, so typing is limited to host-name characters while stored values still show.
    txt_server = neu<Adressfeld>(seite, QStringLiteral("txt_server"), 240, 1230, 3000, 315);
    check_server = neues_kaestchen(seite, QStringLiteral("check_server"), QStringLiteral("Dieser Arbeitsplatz ist der Server"),
                                   240, 1800, 5000, 315);
    cmd_save_server = neuer_knopf(seite, QStringLiteral("cmd_save_server"), QStringLiteral("Speichern"), 240, 2520, 1695, 495);
    connect(cmd_save_server, &QPushButton::clicked, this, &Form2::cmd_save_server_Click);
}

void Form2::baue_farbseite(QWidget* seite)
{
    neue_ueberschrift(seite, QStringLiteral("Statusnamen und -farben"));
    for (int i = 0; i < ANZ_STATUS; ++i) {
        // Statuses 0..9 fill the left column and 10..19 the right, 360 apart; e.g. status 13 sits
        // at links 5400, oben 720 + 360 * 3 = 1800.
        const int links = i < 10 ? 240 : 5400, oben = 720 + 360 * (i % 10);
        // A name travels in NEUE_FARBEN, which the server takes only up to its bound.
        status_text[i] = neues_protokollfeld(seite, QStringLiteral("status_text_%1").arg(i), links, oben, 3600, 315, MAX_TEXT);
        // The colour button starts 3720 from the field's left edge, just past the 3600-wide field.
        cmd_fms_farbe[i] = neuer_knopf(seite, QStringLiteral("cmd_fms_farbe_%1").arg(i), {}, links + 3720, oben, 375, 315);
        connect(cmd_fms_farbe[i], &QPushButton::clicked, this, [this, i] { cmd_fms_farbe_Click(i); });
    }
    // The free status gets no colour button and a grey field that Form_Load leaves alone, so the
    // colour saved for it is the one read back from this field.
    cmd_fms_farbe[STATUS_FREI]->hide();
    setze_feldfarbe(STATUS_FREI, FARBE_GRAU);
    cmd_save_statusfarben = neuer_knopf(seite, QStringLiteral("cmd_save_statusfarben"), QStringLiteral("Speichern"),
                                        240, 4440, 1695, 495);
    connect(cmd_save_statusfarben, &QPushButton::clicked, this, &Form2::cmd_save_statusfarben_Click);
}

void Form2::baue_handyseite(QWidget* seite)
{
    neue_ueberschrift(seite, QStringLiteral("Status per Handy \u00FCbermitteln"));
    QLabel* erklaerung = neues_label(seite, QStringLiteral("label_erklaerung"),
                                     QStringLiteral("Wenn das Handy eine bestimmte Rufnummer (MSN)  der Firmen-Telefonanlage "
                                                    "anw\u00E4hlt, setzt der Mitarbeiter damit seinen Status."),
                                     240, 600, 8880, 495);
    erklaerung->setWordWrap(true);
    SonicClick1 = neuer_knopf(seite, QStringLiteral("SonicClick1"), QStringLiteral("Hilfe"), 9360, 600, 1695, 495);
    connect(SonicClick1, &QPushButton::clicked, this, &Form2::SonicClick1_Click);
    neues_label(seite, QStringLiteral("kopf_msn"), QStringLiteral("MSN (ohne Vorwahl)"), 240, 1260, 2280, 255);
    neues_label(seite, QStringLiteral("kopf_status"), QStringLiteral("Status"), 2640, 1260, 2400, 255);
    // Ten rows 240 apart, row i holding the MSN that sets status i.
    for (int i = 0; i < ANZ_MSN; ++i) {
        const int oben = 1560 + 240 * i;
        txt_msn[i] = neues_protokollfeld(seite, QStringLiteral("txt_msn_%1").arg(i), 240, oben, 2280, 240, MAX_TEXT);
        label_status[i] = neues_label(seite, QStringLiteral("label_status_%1").arg(i), {}, 2640, oben, 2400, 225);
        label_status[i]->setAlignment(Qt::AlignCenter);
    }
    neues_label(seite, QStringLiteral("label_wie"),
                QStringLiteral("Wie geht das: Das Programm erkennt, wer angerufen hat und wer angerufen wurde"),
                240, 4080, 10500, 255);
    static const char* const optionen[] = {"Handy-Emfang f\u00FCr diesen PC aktivieren (ISDN-Karte erforderlich)",
                                           "Quittung durch R\u00FCckruf", "Eingangsliste im Hauptfenster anzeigen"};
    // Check1 0..2 are saved in this order as the three ISDN flags.
    for (int k = 0; k < 3; ++k)
        Check1[k] = neues_kaestchen(seite, QStringLiteral("Check1_%1").arg(k), QString::fromUtf8(optionen[k]),
                                    240, 4440 + 360 * k, 8000, 315);
    cmd_save_handy = neuer_knopf(seite, QStringLiteral("cmd_save_handy"), QStringLiteral("Speichern"), 240, 5640, 1695, 495);
    connect(cmd_save_handy, &QPushButton::clicked, this, &Form2::cmd_save_handy_Click);
}

void Form2::baue_adminseite(QWidget* seite)
{
    neue_ueberschrift(seite, QStringLiteral("Administrator-Passwort \u00E4ndern:"));
    static const char* const texte[] = {"altes Passwort:", "neues Passwort:", "wiederholen:"};
    for (int k = 0; k < 3; ++k)
        neue_beschriftung(seite, QStringLiteral("label_pw_%1").arg(k), QString::fromUtf8(texte[k]), 240, 840 + 420 * k, 1800, 315);
    txt_pw_alt = neues_passwortfeld(seite, QStringLiteral("txt_pw_alt"), 2160, 840, 2400, 315);
    txt_pw_neu[0] = neues_passwortfeld(seite, QStringLiteral("txt_pw_neu_0"), 2160, 1260, 2400, 315, 20);
    txt_pw_neu[1] = neues_passwortfeld(seite, QStringLiteral("txt_pw_neu_1"), 2160, 1680, 2400, 315, 20);
    cmd_save_admin_PW = neuer_knopf(seite, QStringLiteral("cmd_save_admin_PW"), QStringLiteral("Speichern"), 2160, 2280, 1695, 495);
    connect(cmd_save_admin_PW, &QPushButton::clicked, this, &Form2::cmd_save_admin_PW_Click);
}

void Form2::zeige()
{
    // Fields are filled before the dialog is placed and shown, so it opens with the current values
    // each time.
    Form_Load();
    // Without a primary screen the dialog keeps its position.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    // The program may end while the window would open.
    if (client.geteilt().g_ende == 0)
        exec();
}

void Form2::Form_Load()
{
    check_server->setChecked(client.optionen().ist_server());
    for (int s = 0; s < 4; ++s) {
        // Both frames of each page are sized to the tab widget's current size at each load.
        const QSize groesse = SSTab1->size();
        hintergrund[s]->setGeometry(QRect(QPoint(0, 0), groesse));
        Frame1[s]->setGeometry(QRect(QPoint(0, 0), groesse));
    }
    const StatusListe& liste = client.geteilt().status_liste;
    for (int i = 0; i < ANZ_STATUS; ++i) {
        status_text[i]->setText(liste[i].Name);
        // STATUS_FREI keeps the grey set when the page was built.
        if (i != STATUS_FREI)
            setze_feldfarbe(i, liste[i].Farbe);
    }
    // Labels show the names and colours of statuses 0..9, the ones an MSN can set.
    for (int i = 0; i < ANZ_MSN; ++i) {
        label_status[i]->setText(liste[i].Name);
        setze_labelfarbe(label_status[i], liste[i].Farbe);
        txt_msn[i]->setText(client.geteilt().msn_liste[i]);
    }
    // Only 1 shows as checked.
    Check1[0]->setChecked(client.optionen().capi_aktiv() == 1);
    Check1[1]->setChecked(client.optionen().capi_rueckruf() == 1);
    Check1[2]->setChecked(client.optionen().capi_debug() == 1);
    // setText skips the validator, so a stored value with other characters appears unchanged.
    txt_server->setText(client.optionen().server_ip());
    SSTab1->show();
    // The dialog always opens on the server page.
    SSTab1->setCurrentIndex(0);
}

void Form2::SonicClick2_Click(int index)
{
    // Every choice shows the tabs; choice 2 moves no focus, and choice 4 closes without saving
    // anything.
    SSTab1->show();
    switch (index) {
    case 0:
        SSTab1->setCurrentIndex(0);
        txt_server->setFocus();
        break;
    case 1:
        SSTab1->setCurrentIndex(1);
        status_text[0]->setFocus();
        break;
    case 2:
        SSTab1->setCurrentIndex(2);
        break;
    case 3:
        SSTab1->setCurrentIndex(3);
        txt_pw_alt->setFocus();
        break;
    case 4:
        close();
        break;
    }
}

// Reads back the Base colour that setze_feldfarbe set, so the field itself carries the pending
// colour.
int32_t Form2::feldfarbe(int i) const
{
    return als_farbe(status_text[i]->palette().color(QPalette::Base));
}

void Form2::setze_feldfarbe(int i, int32_t farbe)
{
    QPalette p = status_text[i]->palette();
    p.setColor(QPalette::Base, als_qcolor(farbe));
    p.setColor(QPalette::Text, schrift_auf(als_qcolor(farbe)));
    status_text[i]->setPalette(p);
}

void Form2::cmd_fms_farbe_Click(int i)
{
    // Also refuses STATUS_FREI itself, which has no button.
    if (i < 0 || i >= STATUS_FREI)
        return;
    // The picker starts from the field's current colour, and any nonzero error number leaves the
    // field unchanged.
    clsZQColorDialog dialog;
    dialog.FullOpen(true);
    dialog.Color(feldfarbe(i));
    dialog.ShowColor();
    if (dialog.DlgError().Number() == 0)
        setze_feldfarbe(i, dialog.Color());
}

void Form2::cmd_save_server_Click()
{
    // Unlike the status and phone pages, the server settings are saved without the darf_einstellen
    // check.
    client.optionen().speichere_server(txt_server->text(), check_server->isChecked());
}

void Form2::cmd_save_statusfarben_Click()
{
    // Only the value 1 allows saving; any other shows the message and saves nothing.
    if (client.darf_einstellen() != 1) {
        meldungen.zeige(QStringLiteral("Nicht erlaubt"));
        return;
    }
    // Starts from a copy of the shared list and overwrites all 20 names and colours from the
    // fields.
    StatusListe liste = client.geteilt().status_liste;
    for (int i = 0; i < ANZ_STATUS; ++i) {
        liste[i].Name = status_text[i]->text();
        liste[i].Farbe = feldfarbe(i);
    }
    client.speichere_farben(liste);
}

void Form2::cmd_save_handy_Click()
{
    if (client.darf_einstellen() != 1) {
        meldungen.zeige(QStringLiteral("Nicht erlaubt"));
        return;
    }
    // The MSN texts go out as shown; afterwards the three checkboxes are saved as flags 1 or 0.
    MsnListe msn;
    for (int i = 0; i < ANZ_MSN; ++i)
        msn[i] = txt_msn[i]->text();
    client.speichere_msn(msn);
    const auto an = [this](int k) { return int16_t(Check1[k]->isChecked() ? 1 : 0); };
    client.optionen().speichere_isdn(an(0), an(1), an(2));
}

void Form2::SonicClick1_Click()
{
    // Built at each call, so the example names the current status 0.
    const QStringList zeilen{
        QStringLiteral("Die MSN ist eine von 10 Rufnummern, die ihrer Telefonanlage kostenlos von der Telekom "),
        QStringLiteral("zugeteilt werden k\u00F6nnen (wichtig: Hier OHNE VORWAHL eingeben)"),
        QStringLiteral("Die Rufnummer der Mitarbeiter werden bei deren Erfassung gespeichert."),
        QStringLiteral("Ihr PC ben\u00F6tigt lediglich eine ISDN-Karte, die an ihrere ISDN-Anlage angeschlossen wird."),
        QStringLiteral("Somit kann jeder Mitarbeiter einer der 10 MSN anrufen und somit seinen Status setzen."),
        QString(),
        QStringLiteral("Beispiel:"),
        QStringLiteral("Ihre 1. MSN lautet: 123980 (ohne Vorwahl)"),
        QStringLiteral("Ihre 2. MSN lautet: 123981 (ohne Vorwahl)"),
        QStringLiteral("Nun w\u00E4hlt Mitarbeiter Harkel mit seinem Handy (017112345678)"),
        QStringLiteral("die Telefonnummer 09999/123980 (1. MSN ihrer Telefonanlage)."),
        QStringLiteral("Dadurch wird der Status von Harkel auf: <") + client.geteilt().status_liste[0].Name
            + QStringLiteral("> gesetzt."),
    };
    // The lines are joined with CR LF into one message.
    meldungen.zeige(zeilen.join(QStringLiteral("\r\n")), MeldungsSymbol::information, QStringLiteral("Hilfe"));
}

void Form2::cmd_save_admin_PW_Click()
{
    if (!gleich_ohne_gross_klein(txt_pw_neu[0]->text(), txt_pw_neu[1]->text())) {
        meldungen.zeige(QStringLiteral("Die Passw\u00F6rter stimmen nicht \u00FCberein"));
        return;
    }
    // The second new entry is the one sent, and the dialog closes right after the call.
    client.neues_admin_passwort(txt_pw_alt->text(), txt_pw_neu[1]->text());
    close();
}
