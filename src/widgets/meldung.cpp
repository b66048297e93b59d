/*
 * Shows a message through an installed test function if one is set, otherwise as a modal
 * QMessageBox with one OK button and the icon chosen by symbol_von.
 */
#include "widgets/meldung.h"

#include <QMessageBox>

namespace {

QMessageBox::Icon symbol_von(MeldungsSymbol symbol)
{
    switch (symbol) {
    case MeldungsSymbol::stopp: return QMessageBox::Critical;
    case MeldungsSymbol::information: return QMessageBox::Information;
    case MeldungsSymbol::keins: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void Meldungsdienst::zeige(const QString& text, MeldungsSymbol symbol, const QString& titel) const
{
    if (anzeige) {
        anzeige(titel, text, symbol);
        return;
    }
    QMessageBox box(symbol_von(symbol), titel, text, QMessageBox::Ok);
    box.exec();
}

void Meldungsdienst::setze_anzeige(MeldungsAnzeige a)
{
    if (!a) {
        anzeige = {};
        return;
    }
    // A function that takes no title is wrapped to drop it, so both kinds share one slot.
    anzeige = [a = std::move(a)](const QString&, const QString& text, MeldungsSymbol symbol) { a(text, symbol); };
}
