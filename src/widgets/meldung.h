// The message boxes of one window and of the dialogs it opens: title
// "Tablomat" unless a box names its own, one OK button, an icon only where
// asked for. Each window has its own service and hands it on, so tests can
// tell which window showed a box.
#pragma once

#include <QString>
#include <functional>

enum class MeldungsSymbol { keins, stopp, information };

inline const QString MELDUNGSTITEL = QStringLiteral("Tablomat");

// Stands in for the real box, for tests.
using MeldungsAnzeige = std::function<void(const QString& text, MeldungsSymbol symbol)>;
// The same for tests that read the title too.
using BoxAnzeige = std::function<void(const QString& titel, const QString& text, MeldungsSymbol symbol)>;

class Meldungsdienst {
public:
    // Returns when the box is closed.
    void zeige(const QString& text, MeldungsSymbol symbol = MeldungsSymbol::keins,
               const QString& titel = MELDUNGSTITEL) const;
    // An empty function restores the real box.
    void setze_anzeige(MeldungsAnzeige a);
    void setze_boxanzeige(BoxAnzeige a) { anzeige = std::move(a); }

private:
    BoxAnzeige anzeige;
};
