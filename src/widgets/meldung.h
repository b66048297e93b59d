// Every message box of the program goes through here: title "Tablomat",
// one OK button, an icon only where asked for. Tests read and answer them.
#pragma once

#include <QString>
#include <functional>

enum class MeldungsSymbol { keins, stopp };

void zeige_meldung(const QString& text, MeldungsSymbol symbol = MeldungsSymbol::keins);

// Replaces the real box, for tests; an empty function restores it.
using MeldungsAnzeige = std::function<void(const QString& text, MeldungsSymbol symbol)>;
void setze_meldungsanzeige(MeldungsAnzeige anzeige);
