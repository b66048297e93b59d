// What a workstation sent to a bare server since the last look.
#pragma once

#include "client/arbeitsplatz.h"
#include "test_hilfen.h"

#include <gtest/gtest.h>

// A probe sent after it arrives last, so everything before it has arrived too.
inline QStringList gesendet(Arbeitsplatz& a, RohServer& roh)
{
    const qsizetype von = roh.gelesen;
    a.Client_SendMessage(QStringLiteral("PROBE"));
    EXPECT_FALSE(roh.erwarte(QStringLiteral("PROBE")).isEmpty());
    return roh.empfangen.mid(von, roh.gelesen - von - 1);
}
