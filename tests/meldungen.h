// Message boxes in tests: recorded with their title, text and icon, and closed at once.
#pragma once

#include "widgets/meldung.h"

#include <QString>
#include <QStringList>
#include <ostream>
#include <vector>

struct Meldung {
    QString text;
    MeldungsSymbol symbol = MeldungsSymbol::keins;
    QString titel = MELDUNGSTITEL;
    bool operator==(const Meldung&) const = default;
};

inline void PrintTo(const Meldung& m, std::ostream* os)
{
    *os << '[' << m.titel.toStdString() << "] \"" << m.text.toStdString() << '"'
        << (m.symbol == MeldungsSymbol::stopp ? " (stop)" : m.symbol == MeldungsSymbol::information ? " (info)" : "");
}

// Records the boxes of its own service (handed to a dialog under test) and of
// the windows' services it is hung on.
class Meldungen {
public:
    Meldungen() { haenge_an(dienst); }
    Meldungen(const Meldungen&) = delete;
    Meldungen& operator=(const Meldungen&) = delete;

    void haenge_an(Meldungsdienst& d)
    {
        d.setze_boxanzeige([this](const QString& titel, const QString& text, MeldungsSymbol symbol) {
            liste.push_back({text, symbol, titel});
        });
    }
    QStringList texte() const
    {
        QStringList t;
        for (const Meldung& m : liste)
            t << m.text;
        return t;
    }

    std::vector<Meldung> liste;
    Meldungsdienst dienst;
};
