// The administration dialogs in tests: a workstation with a recording main
// window, recorded message boxes and colour choices, and the modal windows
// answered from the event loop.
#pragma once

#include "client/station.h"
#include "client/vom_server.h"
#include "common/protokoll.h"
#include "meldungen.h"
#include "test_hilfen.h"
#include "widgets/farbdialog.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

// A colour choice answered as the test says; every choice is noted.
class Farbwahlen {
public:
    explicit Farbwahlen(Farbantwort antwort, int32_t farbe = 0)
    {
        setze_farbdialog([this, antwort, farbe](Farbwahl& w) {
            gefragt.push_back(w);
            if (antwort.bestaetigt)
                w.farbe = farbe;
            return antwort;
        });
    }
    ~Farbwahlen() { setze_farbdialog({}); }
    std::vector<Farbwahl> gefragt;
};
