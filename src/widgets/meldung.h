// The message boxes of one window and of the dialogs it opens: title
// "Tablomat", one OK button, an icon only where asked for. Each window has
// its own service and hands it on, so tests can tell which window showed a box.
#pragma once

#include <QString>
#include <functional>

enum class MeldungsSymbol { keins, stopp };

// Stands in for the real box, for tests.
using MeldungsAnzeige = std::function<void(const QString& text, MeldungsSymbol symbol)>;

class Meldungsdienst {
public:
    // Returns when the box is closed.
    void zeige(const QString& text, MeldungsSymbol symbol = MeldungsSymbol::keins) const;
    // An empty function restores the real box.
    void setze_anzeige(MeldungsAnzeige a) { anzeige = std::move(a); }

private:
    MeldungsAnzeige anzeige;
};
