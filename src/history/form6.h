// Form6: the history window. One board place's month, asked of the server,
// shown as coloured time bars per day (LoadApps) and printed.
#pragma once

#include "client/arbeitsplatz.h"
#include "widgets/meldung.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class Zeitplan;

class Form6 : public QDialog {
    Q_OBJECT
public:
    // g_auswahl is the place selected on the board when the window was made; its
    // boxes go through the opening window's service.
    Form6(Arbeitsplatz& client, int32_t g_auswahl, const Meldungsdienst& meldungen, QWidget* parent = nullptr);

    int32_t auswahl() const { return g_auswahl; }

    // Loads the window and shows it modally; returns when it is closed.
    void zeige();
    void Form_Load();
    void Form_Resize();
    void cmd_start_Click();
    void cmd_print_Click();
    void cmd_zurueck_Click();

    // Builds the month chart from a HIER_VERLAUF payload, keyword included.
    void LoadApps(const QString& Message);

    // One history line of the last answer.
    struct VerlaufDaten {
        QString datum;      // the date part, dd.mm.yyyy
        QString zeitpunkt;  // as received
        int16_t tag = 0;    // day of the month; 0 when the date cannot be read
        QString status;     // the decimal text of the status field's value
    };

    // The month of the last request and the lines of the last answer.
    int16_t tage_im_monat() const { return tage; }
    QDate monat_von() const { return datum_von; }
    QDate monat_bis() const { return datum_bis; }
    const QList<VerlaufDaten>& verlauf() const { return eintraege; }
    int32_t anzahl_eintraege() const { return anz_eintraege; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fuelle_objektliste();
    void fuelle_monatsliste();
    void schedule_vorbereiten();
    void schedule_einrichten();
    // datum_von and datum_bis from the month chosen in List2.
    void lies_monat();
    // The start minute of a record: hours times 60 plus minutes.
    int32_t startminute(const VerlaufDaten& r) const;
    void faerbe(int16_t zeile, int16_t balken, int32_t status);

    Arbeitsplatz& client;
    const int32_t g_auswahl;
    const Meldungsdienst& meldungen;

    int16_t tage = 1;
    QDate datum_von;
    QDate datum_bis;
    QList<VerlaufDaten> eintraege;
    int32_t anz_eintraege = 0;
    int16_t geladen = 0;

    // Controls, named as the program names them; tests find them by these names.
    QGroupBox* sframe;
    std::array<QLabel*, 2> sevLabel1;
    QListWidget* List1;
    QListWidget* List2;
    QPushButton* cmd_start;
    QPushButton* cmd_print;
    QPushButton* cmd_zurueck;
    Zeitplan* ctSchedule1;
};
