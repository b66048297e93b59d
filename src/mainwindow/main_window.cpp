/*
 * Builds the main window in code, with every position and size in twips. It has a header with
 * buttons and the server and ISDN lamps, a left column with legend, own status and history, the
 * board panel with grid and count lists, the login box and the cell menu. The four panels stay
 * hidden until login_angenommen shows them, and login_zurueck hides them again. Form_Resize lays
 * everything out on each resize and may narrow the window to the left column. Steps that must wait
 * for the first paint go through nach_erstem_bild.
 */
#include "mainwindow/main_window.h"

#include "mainwindow/brett_grid.h"
#include "common/zahl.h"
#include "widgets/bauteile.h"
#include "widgets/eingabe.h"
#include "dialogs/einstellungen.h"
#include "history/form6.h"
#include "widgets/sev_grid.h"
#include "widgets/farben.h"
#include "widgets/klappknopf.h"
#include "widgets/meldung.h"
#include "widgets/schrift.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <utility>

namespace {

constexpr int32_t FENSTER_FARBE = 0xC0C0C0;
// The window's width at start, and the width login_zurueck gives back to a narrowed window; the
// height at start is 11130 twips.
constexpr int START_BREITE = 15825;  // twips

// A white framed box; the login box and the cell menu each recolour theirs after creation.
QFrame* neues_feld(QWidget* eltern, const QString& name, int l, int o, int b, int h)
{
    QFrame* feld = neu<QFrame>(eltern, name, l, o, b, h);
    feld->setFrameShape(QFrame::StyledPanel);
    setze_hintergrund(feld, 0xFFFFFF);
    return feld;
}

// An area of the window: a rounded panel on the window's grey.
GFXFrameX* neues_panel(QWidget* eltern, const QString& name, int l, int o, int b, int h)
{
    GFXFrameX* panel = neu<GFXFrameX>(eltern, name, l, o, b, h);
    panel->UserControl_ReadProperties({{QStringLiteral("FillColour"), 0x808080}});
    return panel;
}

// A choice in a list, by mouse or keyboard, is the list's click; so is
// Enter on the entry that has the keyboard's mark.
template <typename F>
void bei_wahl(QListWidget* liste, F klick)
{
    // A change of selection reports the row of the first selected entry; clearing the selection
    // reports nothing.
    QObject::connect(liste, &QListWidget::itemSelectionChanged, liste, [liste, klick] {
        const QList<QListWidgetItem*> gewaehlt = liste->selectedItems();
        if (!gewaehlt.isEmpty())
            klick(liste->row(gewaehlt.first()));
    });
    QObject::connect(liste, &QListWidget::itemActivated, liste, [liste, klick](QListWidgetItem* eintrag) {
        // An entry that is already selected has reported through the selection change. Only an
        // unselected one, such as the current entry of a count list after its selection was
        // cleared, is reported here, so nothing reports twice.
        if (!eintrag->isSelected())
            klick(liste->row(eintrag));
    });
}

// A size that comes out below zero is not applied.
void setze_breite(QWidget* w, int twips)
{
    if (twips >= 0)
        w->resize(twips_zu_pixel(twips), w->height());
}

void setze_hoehe(QWidget* w, int twips)
{
    if (twips >= 0)
        w->resize(w->width(), twips_zu_pixel(twips));
}

// Each helper moves along one axis and keeps the other coordinate.
void setze_links(QWidget* w, int twips) { w->move(twips_zu_pixel(twips), w->y()); }
void setze_oben(QWidget* w, int twips) { w->move(w->x(), twips_zu_pixel(twips)); }

// a div b as the layout computes it: whole twips, remainder dropped toward zero.
int teile(int a, int b) { return a / b; }

}  // namespace

Form1::Form1(Gemeinsam& g, Arbeitsplatz& a, QWidget* parent) : QWidget(parent), gemeinsam(g), client(a)
{
    // The whole widget tree is built here, before any login.
    baue_fenster();
}

void Form1::baue_fenster()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tablomat"));
    setFont(programmschrift());
    setze_hintergrund(this, FENSTER_FARBE);
    resize(twips_zu_pixel(START_BREITE), twips_zu_pixel(11130));
    // The window is centred on the primary screen's free area after the resize, since the centring
    // uses the window's new size; without a primary screen the window keeps its place.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    baue_kopf();
    baue_linke_spalte();
    baue_brett();
    baue_anmeldung();
    baue_zellenmenue();
}

void Form1::baue_kopf()
{
    topLabel = neu<QFrame>(this, QStringLiteral("topLabel"), 0, 0, 11775, 735);
    setze_kopfverlauf(topLabel);
    for (int i = 0; i < 3; ++i) {
        static constexpr int oben[] = {0, 420, 315}, breite[] = {5835, 11415, 11055}, hoehe[] = {375, 375, 120};
        lab_oben[i] = neues_label(topLabel, QStringLiteral("lab_oben_%1").arg(i), {}, 0, oben[i], breite[i], hoehe[i]);
        // The three header labels let mouse events pass through to what lies beneath them.
        lab_oben[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    cmd_settings = neuer_knopf(topLabel, QStringLiteral("cmd_settings"), QStringLiteral("Einstellungen"), 120, 120, 1335, 495);
    cmd_ende = neuer_knopf(topLabel, QStringLiteral("cmd_ende"), QStringLiteral("Programmende"), 2640, 120, 1335, 495);
    label_server = neues_label(topLabel, QStringLiteral("label_server"), QStringLiteral("Server"), 1560, 120, 975, 255);
    label_server->setAlignment(Qt::AlignCenter);
    setze_hintergrund(label_server, FARBE_ROT);
    // The ISDN lamp sits just below the server lamp, as a child of the window itself, and stays
    // hidden until zeige_capi finds the option on.
    label_capi = neues_label(this, QStringLiteral("label_capi"), QStringLiteral("ISDN"), 1560, 360, 975, 255);
    label_capi->setAlignment(Qt::AlignCenter);
    setze_hintergrund(label_capi, FARBE_ROT);
    label_capi->hide();
    connect(cmd_ende, &QPushButton::clicked, this, &Form1::cmd_ende_Click);
    connect(cmd_settings, &QPushButton::clicked, this, &Form1::cmd_settings_Click);
}

void Form1::baue_linke_spalte()
{
    Frame1 = neues_panel(this, QStringLiteral("Frame1"), 120, 960, 4095, 3135);
    neues_label(Frame1, QStringLiteral("titel_legende"), QStringLiteral("Legende"), 120, 60, 3855, 255);
    for (int i = 0; i < ANZ_STATUS; ++i) {
        // Ten entries per column, with columns 1935 twips apart: status 13 lands in the second
        // column, fourth row, at 2055, 1170 twips.
        label_status[i] = neues_label(Frame1, QStringLiteral("label_status_%1").arg(i), {}, 120 + (i / 10) * 1935,
                                      360 + (i % 10) * 270, 1875, 255);
        label_status[i]->setAlignment(Qt::AlignCenter);
    }

    Frame4 = neues_panel(this, QStringLiteral("Frame4"), 120, 4200, 4095, 1695);
    label_akt_benutzer = neues_label(Frame4, QStringLiteral("label_akt_benutzer"), {}, 120, 120, 3855, 315);
    label_akt_benutzer->setAlignment(Qt::AlignCenter);
    label_akt_status = neues_label(Frame4, QStringLiteral("label_akt_status"), {}, 120, 480, 3855, 255);
    label_akt_Info = neues_label(Frame4, QStringLiteral("label_akt_Info"), {}, 120, 750, 3855, 255);
    SonicClick2 = neuer_knopf(Frame4, QStringLiteral("SonicClick2"), QStringLiteral("Status \u00E4ndern"), 120, 1080, 1815, 435);
    cmd_status = neuer_knopf(Frame4, QStringLiteral("cmd_status"), QStringLiteral("Passwort \u00E4ndern"), 2160, 1080, 1815, 435);
    connect(SonicClick2, &QPushButton::clicked, this, &Form1::SonicClick2_Click);
    connect(cmd_status, &QPushButton::clicked, this, &Form1::cmd_status_Click);

    Frame2 = neues_panel(this, QStringLiteral("Frame2"), 120, 6000, 4095, 3135);
    neues_label(Frame2, QStringLiteral("titel_verlauf"), QStringLiteral("Verlauf"), 120, 120, 3855, 255);
    grid_verlauf = new SevGrid(Frame2);
    grid_verlauf->setObjectName(QStringLiteral("grid_verlauf"));
    setze_twips(grid_verlauf, 120, 480, 3735, 1215);
    grid_Debug = new SevGrid(Frame2);
    grid_Debug->setObjectName(QStringLiteral("grid_Debug"));
    setze_twips(grid_Debug, 120, 1800, 3735, 1215);
    // Only verlauf_layout shows the debug grid, and only when capi_debug is on.
    grid_Debug->hide();

    // The left column stays hidden until the login is accepted.
    for (GFXFrameX* f : {Frame1, Frame2, Frame4})
        f->hide();
}

void Form1::baue_brett()
{
    Frame3 = neues_panel(this, QStringLiteral("Frame3"), 4440, 960, 9615, 8175);
    SonicFrame1_2 = neu<QFrame>(Frame3, QStringLiteral("SonicFrame1_2"), 120, 120, 7695, 315);
    setze_hintergrund(SonicFrame1_2, 0xE0C0A0);
    sevLabel2_2 = neues_label(Frame3, QStringLiteral("sevLabel2_2"),
                              QStringLiteral("Objekt\u00FCbersicht- Neuer Status: rechter Maustaste auf Objekt klicken"),
                              1320, 120, 6570, 255);
    sevLabel2_2->adjustSize();
    sevLabel1 = neues_label(Frame3, QStringLiteral("sevLabel1"), QStringLiteral("Spalten / Zeilen                 X"),
                            1200, 480, 3255, 255);
    for (int i = 0; i < 2; ++i) {
        // Button 0 sets the columns and button 1 the rows; each count list opens below its button,
        // at the same left edge.
        cmd_zeile_spalte[i] = neu<Klappknopf>(Frame3, QStringLiteral("cmd_zeile_spalte_%1").arg(i), i ? 4080 : 2760, 480, 855, 270);
        connect(cmd_zeile_spalte[i], &QPushButton::clicked, this, [this, i] { cmd_zeile_spalte_ListeZeigen(i); });
    }
    static const char* const anzeigen[] = {"+Uhrzeit", "+Infotext", "+Funktion"};
    // Index 0 is Uhrzeit, 1 is Infotext and 2 is Funktion, the order in which baue_tabelle copies
    // them into ansicht.
    for (int i = 0; i < 3; ++i) {
        Check_anzeige[i] = neues_kaestchen(Frame3, QStringLiteral("Check_anzeige_%1").arg(i), QString::fromUtf8(anzeigen[i]),
                                           5160 + i * 1320, 480, 1275, 255);
        connect(Check_anzeige[i], &QCheckBox::clicked, this, [this, i] { Check_anzeige_Click(i); });
    }
    List1 = neu<QListWidget>(Frame3, QStringLiteral("List1"), 120, 960, 855, 6270);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bei_wahl(List1, [this](int position) { List1_Click(position); });
    grid_Mitarbeiter = new SevGrid(Frame3);
    grid_Mitarbeiter->setObjectName(QStringLiteral("grid_Mitarbeiter"));
    setze_twips(grid_Mitarbeiter, 1080, 960, 6015, 3735);
    grid_Mitarbeiter->rollbalken_daneben();
    connect(grid_Mitarbeiter, &SevGrid::maus_runter, this, &Form1::grid_Mitarbeiter_MouseDown);
    connect(grid_Mitarbeiter, &SevGrid::maus_hoch, this, &Form1::grid_Mitarbeiter_MouseUp);
    // A cancelled drag resets ziehen, so the next release swaps nothing.
    connect(grid_Mitarbeiter, &SevGrid::ziehen_abgebrochen, this, &Form1::grid_Mitarbeiter_ZiehenAbbrechen);

    Frame_tooltip = neu<QFrame>(Frame3, QStringLiteral("Frame_tooltip"), 120, 7320, 8055, 615);
    static constexpr int links[] = {0, 2760, 5040}, breite[] = {2775, 2295, 3015};
    for (int i = 0; i < 3; ++i) {
        label_tooltip[i] = neues_label(Frame_tooltip, QStringLiteral("label_tooltip_%1").arg(i), {}, links[i], 0, breite[i], 615);
        setze_hintergrund(label_tooltip[i], 0x808080);
        label_tooltip[i]->setStyleSheet(QStringLiteral("color: white;"));
        label_tooltip[i]->setWordWrap(true);
    }

    // The lists hold 9 and 8 entries; zeige_alle_eintraege shrinks their rows when these heights
    // are too low for all of them.
    List_spalten = neu<QListWidget>(Frame3, QStringLiteral("List_spalten"), 2760, 720, 855, 1815);
    List_zeilen = neu<QListWidget>(Frame3, QStringLiteral("List_zeilen"), 4080, 720, 855, 1425);
    // A count list keeps no choice marked, so that choosing the same count again acts too.
    bei_wahl(List_spalten, [this](int position) {
        List_spalten_Click(position);
        List_spalten->clearSelection();
    });
    bei_wahl(List_zeilen, [this](int position) {
        List_zeilen_Click(position);
        List_zeilen->clearSelection();
    });
    List_spalten->hide();
    List_zeilen->hide();
    Frame3->hide();
}

void Form1::baue_anmeldung()
{
    frame_anmeldung = neues_feld(this, QStringLiteral("frame_anmeldung"), 4800, 4200, 5415, 6255);
    setze_hintergrund(frame_anmeldung, 0xF0E0D0);
    neues_label(frame_anmeldung, QStringLiteral("titel_anmeldung"), QStringLiteral("Anmeldung"), 240, 240, 4935, 375);
    check_admin = neu<QCheckBox>(frame_anmeldung, QStringLiteral("check_admin"), 2280, 1200, 200, 255);
    sevLabel6 = neues_label(frame_anmeldung, QStringLiteral("sevLabel6"), QStringLiteral("als Administrator"), 2640, 1200, 1935, 255);
    // Through eventFilter, a release on this label runs the same update as a click on the box.
    sevLabel6->installEventFilter(this);
    sevLabel4[0] = neues_label(frame_anmeldung, QStringLiteral("sevLabel4_0"), QStringLiteral("Login:"), 1320, 1680, 1215, 375);
    txt_login = neues_protokollfeld(frame_anmeldung, QStringLiteral("txt_login"), 2280, 1800, 1575, 285);
    sevLabel4[1] = neues_label(frame_anmeldung, QStringLiteral("sevLabel4_1"), QStringLiteral("Passwort:"), 960, 2280, 1215, 375);
    txt_Passwort = neues_passwortfeld(frame_anmeldung, QStringLiteral("txt_Passwort"), 2280, 2400, 1575, 285);
    cmd_anmelden = neuer_knopf(frame_anmeldung, QStringLiteral("cmd_anmelden"), QStringLiteral("anmelden"), 2280, 3480, 1575, 495);
    cmd_anmelden->setDefault(true);
    // Tab goes from login to password to the button.
    setTabOrder(txt_login, txt_Passwort);
    setTabOrder(txt_Passwort, cmd_anmelden);
    connect(check_admin, &QCheckBox::clicked, this, &Form1::check_admin_Click);
    connect(cmd_anmelden, &QPushButton::clicked, this, &Form1::cmd_anmelden_Click);
    // Enter in either field logs in.
    connect(txt_login, &QLineEdit::returnPressed, this, &Form1::cmd_anmelden_Click);
    connect(txt_Passwort, &QLineEdit::returnPressed, this, &Form1::cmd_anmelden_Click);
}

void Form1::baue_zellenmenue()
{
    // The cell menu starts at 0, 0; MouseDown and SonicClick2_Click move it before showing it.
    frame_status = neues_feld(this, QStringLiteral("frame_status"), 0, 0, 3495, 5895);
    setze_hintergrund(frame_status, 0xE0E0E0);
    label_info = neues_label(frame_status, QStringLiteral("label_info"), {}, 480, 40, 2535, 255);
    label_info->setAlignment(Qt::AlignCenter);
    neues_label(frame_status, QStringLiteral("label_infotext"), QStringLiteral("Infotext:"), 120, 420, 1215, 255);
    txt_info = neues_protokollfeld(frame_status, QStringLiteral("txt_info"), 120, 640, 2655, 285, 255);
    cmd_info = neuer_knopf(frame_status, QStringLiteral("cmd_info"), QStringLiteral("OK"), 2880, 600, 495, 300);
    cmd_info->setToolTip(QStringLiteral("nur Info \u00E4ndern - ohne Zeitstempel"));
    connect(cmd_info, &QPushButton::clicked, this, &Form1::cmd_info_Click);
    for (int i = 0; i < ANZ_STATUS; ++i) {
        // Two columns of ten: statuses 0 to 9 sit at 120 twips and the rest at 1800, each row 360
        // twips below the last; button i sets status i.
        SonicClick1[i] = neuer_knopf(frame_status, QStringLiteral("SonicClick1_%1").arg(i), {}, i < 10 ? 120 : 1800,
                                     960 + 360 * (i % 10), 1575, 375);
        connect(SonicClick1[i], &QPushButton::clicked, this, [this, i] { SonicClick1_Click(i); });
    }
    static const char* const texte[] = {"kopieren", "einf\u00FCgen", "schlie\u00DFen", "Objekt-Daten \u00E4ndern", "Statistik"};
    static constexpr int lage[][4] = {
        {120, 5280, 1095, 495}, {1200, 5280, 1095, 495}, {2280, 5280, 1095, 495}, {120, 4680, 2175, 495}, {2280, 4680, 1095, 495}};
    for (int n = 0; n < 5; ++n) {
        // The index n here is the n that copy_paste_Click receives.
        copy_paste[n] = neuer_knopf(frame_status, QStringLiteral("copy_paste_%1").arg(n), QString::fromUtf8(texte[n]),
                                    lage[n][0], lage[n][1], lage[n][2], lage[n][3]);
        connect(copy_paste[n], &QPushButton::clicked, this, [this, n] { copy_paste_Click(n); });
    }
    frame_status->hide();
}

void Form1::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    // The panels stay hidden until the login; their drawings, and the
    // hourglass of the board build, are made once the window is on the
    // screen, so that neither its start nor the login waits for them.
    if (gezeichnet)
        return;
    // Set before the work is queued, so only the first paint queues it.
    gezeichnet = true;
    // Queued, so it runs after this paint event has returned and the window is on the screen.
    QMetaObject::invokeMethod(this, [this] {
        // Steps held back by nach_erstem_bild run before the panel drawings.
        nach_bild_ausfuehren();
        for (GFXFrameX* f : {Frame1, Frame2, Frame3, Frame4})
            f->zeichne();
        sanduhr_vorladen();
    }, Qt::QueuedConnection);
}

void Form1::nach_erstem_bild(std::function<void()> schritt)
{
    QMetaObject::invokeMethod(this, [this, schritt = std::move(schritt)]() mutable {
        // Runs at once when the first paint has happened or the window is not visible. Otherwise
        // the step waits for the first paint, with a one-second timer as the fallback.
        if (gezeichnet || !isVisible()) {
            schritt();
            return;
        }
        nach_bild.push_back(std::move(schritt));
        // A window that opens minimised is painted only when it is restored.
        QTimer::singleShot(1000, this, &Form1::nach_bild_ausfuehren);
    }, Qt::QueuedConnection);
}

void Form1::nach_bild_ausfuehren()
{
    // The list is taken and left empty before the steps run, so whichever of the first paint and
    // the timer comes second finds nothing, and each step runs once.
    for (const auto& schritt : std::exchange(nach_bild, {}))
        schritt();
}

bool Form1::eventFilter(QObject* objekt, QEvent* e)
{
    // The event still goes on to the label.
    if (objekt == sevLabel6 && e->type() == QEvent::MouseButtonRelease)
        sevLabel6_Click();
    return QWidget::eventFilter(objekt, e);
}

void Form1::Form_Load()
{
    // Geometry comes first, because the page list needs the cell count that lies_geometrie sets.
    lies_geometrie();
    fuelle_seitenliste();
    // Keeps the count lists above the grid and the other children of Frame3.
    List_spalten->raise();
    List_zeilen->raise();
}

void Form1::cmd_ende_Click()
{
    // The exit is recorded in the shared state before the close.
    gemeinsam.g_ende = 1;
    close();
}

void Form1::closeEvent(QCloseEvent* e)
{
    // Every close, including one from the title bar, runs the unload and is accepted.
    Form_QueryUnload();
    e->accept();
}

void Form1::Form_QueryUnload()
{
    emit ende_gewuenscht();
    // An open settings dialog is closed with reject.
    if (form2)
        form2->reject();
}

void Form1::cmd_settings_Click()
{
    // After the dialog closes, the history area is laid out again for the current capi_debug
    // option, einstellungen_geschlossen is sent, and the ISDN lamp is updated.
    oeffne_einstellungen();
    verlauf_layout();
    emit einstellungen_geschlossen();
    zeige_capi();
}

void Form1::zeige_einstellungen()
{
    oeffne_einstellungen();
}

void Form1::oeffne_einstellungen()
{
    // The dialog lives on the stack for as long as zeige runs, and form2 points to it meanwhile,
    // so that Form_QueryUnload can reject it.
    Form2 fenster(client, meldungen, this);
    form2 = &fenster;
    fenster.zeige();
}

int Form1::fensterbreite() const
{
    // The outer width, frame included, in twips.
    return pixel_zu_twips(frameGeometry().width());
}

void Form1::setze_fensterbreite(int twips)
{
    // The target is an outer width, so the border (outer minus inner width) is taken off before
    // the resize.
    const int rand = frameGeometry().width() - width();
    const int neu_px = twips_zu_pixel(twips) - rand;
    // An unchanged width starts no resize and so no further layout pass.
    if (neu_px == width())
        return;
    resize(neu_px, height());
    // A hidden window gets its resize event only when shown; the pass runs now.
    if (!isVisible())
        Form_Resize();
}

void Form1::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void Form1::Form_Resize()
{
    setze_links(topLabel, 0);
    if (!client.login_name().isEmpty() && client.darf_fremdsehen() == 0 && !isMinimized() && !isMaximized()) {
        // With Frame1 at 120 and 4095 twips wide, the narrow width is 4515 twips. It applies only
        // to a logged-in user whose darf_fremdsehen is 0, in a window neither minimised nor
        // maximised.
        const int schmal = twips_von(Frame1).links + twips_von(Frame1).breite + 300;
        if (fensterbreite() != schmal) {
            setze_fensterbreite(schmal);
            return;  // the pass that the new width starts does the rest
        }
    }
    const int breite = fensterbreite();
    setze_breite(topLabel, breite);
    for (QLabel* l : lab_oben)
        setze_breite(l, breite);
    const int client_breite = pixel_zu_twips(width());
    const int client_hoehe = pixel_zu_twips(height());
    // The exit button keeps 100 twips from the right edge.
    setze_links(cmd_ende, client_breite - twips_von(cmd_ende).breite - 100);
    // Frame2 and Frame3 reach to 200 twips above the bottom, and Frame3 also to 200 twips from the
    // right.
    setze_hoehe(Frame2, client_hoehe - twips_von(Frame2).oben - 200);
    Frame2->SollRefresh(1);
    setze_hoehe(Frame3, client_hoehe - twips_von(Frame3).oben - 200);
    setze_breite(Frame3, client_breite - twips_von(Frame3).links - 200);
    Frame3->SollRefresh(1);
    const Twips f3 = twips_von(Frame3);
    // The title bar is set only while Frame3 is at least 300 twips wide.
    if (f3.breite - 300 >= 0)
        setze_twips(SonicFrame1_2, 120, 120, f3.breite - 300, 320);
    // Centres the title over the bar: a bar 9315 twips wide and a title 6570 wide give 4657 - 3285
    // = 1372 twips.
    setze_links(sevLabel2_2, teile(twips_von(SonicFrame1_2).breite, 2) - teile(twips_von(sevLabel2_2).breite, 2));
    // The grid leaves 300 twips on the right and 540 below inside Frame3, and List1 takes the
    // grid's height.
    setze_breite(grid_Mitarbeiter, f3.breite - twips_von(grid_Mitarbeiter).links - 300);
    setze_hoehe(grid_Mitarbeiter, f3.hoehe - twips_von(grid_Mitarbeiter).oben - 540);
    setze_hoehe(List1, twips_von(grid_Mitarbeiter).hoehe);
    debug_spalten();
    verlauf_layout();
    // Column widths are set only once lies_geometrie has given a column count above 0.
    if (ansicht.g_anz_spalten > 0) {
        const int spalte = spaltenbreite(twips_von(grid_Mitarbeiter).breite, ansicht);
        for (int k = 1; k <= ansicht.g_anz_spalten; ++k) {
            grid_Mitarbeiter->setze_spaltenbreite(k, spalte);
            grid_Mitarbeiter->setze_spaltenoption(k, true);
        }
    }
    grid_Mitarbeiter->auffrischen();
    // Centres the login box while it is shown: an inner width of 15000 and a box of 5415 give a
    // left edge of 4792.
    if (!frame_anmeldung->isHidden()) {
        const Twips a = twips_von(frame_anmeldung);
        setze_oben(frame_anmeldung, teile(client_hoehe - a.hoehe, 2));
        setze_links(frame_anmeldung, teile(client_breite - a.breite, 2));
    }
    const Twips g = twips_von(grid_Mitarbeiter);
    setze_links(Frame_tooltip, g.links);
    setze_breite(Frame_tooltip, g.breite);
    // The tooltip strip sits under the grid, as wide as the grid and 200 twips above Frame3's
    // bottom; the third label fills what remains of the strip after its left edge.
    setze_oben(Frame_tooltip, twips_von(Frame3).hoehe - twips_von(Frame_tooltip).hoehe - 200);
    setze_breite(label_tooltip[2], twips_von(Frame_tooltip).breite - twips_von(label_tooltip[2]).links);
}

void Form1::verlauf_layout()
{
    // d is the space below the history grid inside Frame2, less a 160-twip margin.
    const int d = twips_von(Frame2).hoehe - twips_von(grid_verlauf).oben - 160;
    // Without capi_debug, the history takes all of d and the debug grid is hidden.
    if (client.optionen().capi_debug() == 0) {
        if (d < 0)
            return;
        setze_hoehe(grid_verlauf, d);
        grid_Debug->hide();
    } else {
        // Stops at the first size below zero; the sizes before it stay applied.
        const double haelfte = d / 2.0;
        if (haelfte < 0)
            return;
        // With capi_debug on, the two grids split d with a 40-twip gap: d = 2000 gives 1000 for
        // the history and 960 for the debug grid, which starts 1040 below the history's top.
        setze_hoehe(grid_verlauf, int(haelfte));
        if (haelfte - 40 < 0)
            return;
        setze_hoehe(grid_Debug, int(haelfte - 40));
        setze_oben(grid_Debug, twips_von(grid_verlauf).oben + twips_von(grid_verlauf).hoehe + 40);
        grid_Debug->show();
        grid_Debug->auffrischen();
    }
    grid_verlauf->auffrischen();
}

void Form1::debug_spalten()
{
    // The columns are defined between setze_einrichten true and false, under one header row.
    grid_Debug->setze_einrichten(true);
    grid_Debug->setze_kopfzeilen(1);
    grid_Debug->neue_spalte(QString(), QStringLiteral("Zeit"), 800);
    grid_Debug->neue_spalte(QString(), QStringLiteral("Capi Inhalt"), 2600);
    grid_Debug->setze_einrichten(false);
    grid_Debug->auffrischen();
}

void Form1::zeige_capi()
{
    const bool aktiv = client.optionen().capi_aktiv() == 1;
    // The ISDN lamp shows only when capi_aktiv is 1; the server lamp then shrinks from 495 to 255
    // twips, so both fit one above the other.
    label_capi->setVisible(aktiv);
    setze_hoehe(label_server, aktiv ? 255 : 495);
}

void Form1::check_admin_Click()
{
    const bool admin = check_admin->isChecked();
    // As administrator, the login label and field are hidden. The password field stays, and
    // cmd_anmelden_Click still sends the login text along with the admin flag.
    sevLabel4[0]->setVisible(!admin);
    txt_login->setVisible(!admin);
}

void Form1::sevLabel6_Click()
{
    check_admin_Click();
}

void Form1::cmd_anmelden_Click()
{
    client.melde_an(txt_login->text(), txt_Passwort->text(), check_admin->isChecked());
}

void Form1::neue_capi_zeile(const QString& zeile)
{
    grid_Debug->neue_zeile(zeile, 1);
}

void Form1::meldung(const QString& text)
{
    meldungen.zeige(text);
}

void Form1::zeige_server_farbe(int32_t farbe)
{
    setze_hintergrund(label_server, farbe);
}

void Form1::zeige_capi_farbe(int32_t farbe)
{
    setze_hintergrund(label_capi, farbe);
}

void Form1::zeige_statusliste()
{
    for (int i = 0; i < ANZ_STATUS; ++i) {
        const StatusDaten& s = gemeinsam.status_liste[i];
        // Legend label i and status button i both take their name and colour from status i.
        label_status[i]->setText(s.Name);
        setze_hintergrund(label_status[i], s.Farbe);
        SonicClick1[i]->setText(s.Name);
        setze_knopffarbe(SonicClick1[i], s.Farbe);
    }
}

void Form1::zeige_eigenen_status(const EigenerStatus& s)
{
    label_akt_benutzer->setText(s.benutzer);
    setze_hintergrund(label_akt_benutzer, s.farbe);
    label_akt_status->setText(s.zeit);
    label_akt_Info->setText(s.info);
}

void Form1::neuer_verlauf_eintrag(const QString& text, int32_t farbe)
{
    // Only the back colour is set; bold and text colour stay empty.
    const SevGrid::Zellenbild bild{.fett = {}, .hintergrund = farbe, .textfarbe = {}};
    grid_verlauf->neue_zeile(text, 1, {&bild, 1});
    grid_verlauf->setze_spaltenbreite(1, 3700);
    grid_verlauf->setze_spaltenoption(1, true);
    grid_verlauf->setze_zeilenhoehe(30);
}

void Form1::login_angenommen(bool schmal)
{
    frame_anmeldung->hide();
    // The panels appear and the login box goes.
    for (GFXFrameX* f : {Frame1, Frame2, Frame3, Frame4})
        f->show();
    update();
    // Then, with schmal, the window narrows to Frame1's right edge plus 100 twips, that is 4315.
    cmd_anmelden->hide();
    // A minimised or maximised window cannot be resized; it stays as it is.
    if (schmal && !isMinimized() && !isMaximized())
        setze_fensterbreite(twips_von(Frame1).links + twips_von(Frame1).breite + 100);
}

void Form1::login_zurueck()
{
    // The cell menu and the panels go, and the login box comes back with an empty password field.
    frame_status->hide();
    for (GFXFrameX* f : {Frame1, Frame2, Frame3, Frame4})
        f->hide();
    // The password that was refused is typed anew.
    txt_Passwort->clear();
    cmd_anmelden->show();
    // A resize to the start width starts a layout pass through resizeEvent; otherwise Form_Resize
    // is called directly to centre the box.
    frame_anmeldung->show();
    // A window narrowed to the left column gets its width back, so that the box fits.
    if (width() < twips_zu_pixel(START_BREITE) && !isMinimized() && !isMaximized())
        resize(twips_zu_pixel(START_BREITE), height());
    else
        Form_Resize();
}

QString Form1::login_feld() const
{
    return txt_login->text();
}

const Form6* Form1::verlaufsfenster() const
{
    // Null while no history window exists.
    return form6;
}

void Form1::zeige_verlauf(const QString& payload)
{
    // An answer may come while no history window exists: it is drawn into a new one.
    if (!form6)
        form6 = new Form6(client, g_auswahl, meldungen, this);
    // The answer's payload goes to the window, whether new or existing.
    form6->LoadApps(payload);
}
