// Every message box of the program goes through here: title "Tablomat" unless
// a box names its own, one OK button, an icon only where asked for. Tests read
// and answer them.
#pragma once

#include <QString>
#include <functional>

enum class MeldungsSymbol { keins, stopp, information };

inline const QString MELDUNGSTITEL = QStringLiteral("Tablomat");

void zeige_meldung(const QString& text, MeldungsSymbol symbol = MeldungsSymbol::keins,
                   const QString& titel = MELDUNGSTITEL);

// Replaces the real box, for tests; an empty function restores it.
using MeldungsAnzeige = std::function<void(const QString& text, MeldungsSymbol symbol)>;
void setze_meldungsanzeige(MeldungsAnzeige anzeige);
// The same for tests that read the title too.
using BoxAnzeige = std::function<void(const QString& titel, const QString& text, MeldungsSymbol symbol)>;
void setze_boxanzeige(BoxAnzeige anzeige);
