// The rule for IST_SERVER, shared by the tests of every place that reads it:
// only a value that reads as exactly 1 makes this workstation the server.
#pragma once

#include <ostream>

struct IstServerFall {
    const char* name;
    const char* wert;
    bool server;
};
inline void PrintTo(const IstServerFall& fall, std::ostream* os) { *os << fall.name; }

inline constexpr IstServerFall IST_SERVER_FAELLE[] = {
    {"eins", "1", true},
    {"eins_komma_null", "1.0", true},
    {"eins_mit_blanks", " 1 ", true},
    {"eins_komma_vier", "1.4", false},   // would round to 1
    {"null_komma_sechs", "0.6", false},  // would round to 1
    {"eineinhalb", "1.5", false},
    {"null", "0", false},
    {"zwei", "2", false},
    {"text", "ja", false},
    {"leer", "", false},
};
