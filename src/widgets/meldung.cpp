#include "widgets/meldung.h"

#include <QMessageBox>

namespace {

MeldungsAnzeige& anzeige()
{
    static MeldungsAnzeige a;
    return a;
}

}  // namespace

void zeige_meldung(const QString& text, MeldungsSymbol symbol)
{
    if (anzeige()) {
        anzeige()(text, symbol);
        return;
    }
    QMessageBox box(symbol == MeldungsSymbol::stopp ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QStringLiteral("Tablomat"), text, QMessageBox::Ok);
    box.exec();
}

void setze_meldungsanzeige(MeldungsAnzeige a)
{
    anzeige() = std::move(a);
}
