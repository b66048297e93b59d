#include "widgets/meldung.h"

#include <QMessageBox>

void Meldungsdienst::zeige(const QString& text, MeldungsSymbol symbol) const
{
    if (anzeige) {
        anzeige(text, symbol);
        return;
    }
    QMessageBox box(symbol == MeldungsSymbol::stopp ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QStringLiteral("Tablomat"), text, QMessageBox::Ok);
    box.exec();
}
