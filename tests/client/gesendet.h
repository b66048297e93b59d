// What a workstation sent to a bare server since the last look.
#pragma once

#include "client/arbeitsplatz.h"
#include "test_hilfen.h"

#include <gtest/gtest.h>

// A probe request sent after it arrives last, so everything before it has arrived too.
inline QStringList gesendet(Arbeitsplatz& a, RohServer& roh)
{
    const QString probe = QStringLiteral("HOLE_VERLAUF\t7999\tProbe");
    const qsizetype von = roh.gelesen;
    a.hole_verlauf(7999, QStringLiteral("Probe"));
    EXPECT_TRUE(warte_bis([&] { return roh.empfangen.indexOf(probe, von) >= 0; }));
    const qsizetype bis = std::max(roh.empfangen.indexOf(probe, von), von);
    roh.gelesen = bis + 1;
    return roh.empfangen.mid(von, bis - von);
}
