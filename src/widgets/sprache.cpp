/*
 * Loads Qt's German translation for the German-Germany locale from Qt's translations folder and
 * installs it in the running application, which owns it as its parent.
 */
#include "widgets/sprache.h"

#include "common/log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* lade_qt_deutsch()
{
    const QString ordner = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* uebersetzung = new QTranslator(QCoreApplication::instance());
    if (!uebersetzung->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                            ordner)) {
        qCWarning(tablomat_log) << "Qt's German translation (qtbase_de.qm) not found in" << ordner;
        // Deleted here, so a null return leaves nothing installed.
        delete uebersetzung;
        return nullptr;
    }
    QCoreApplication::installTranslator(uebersetzung);
    return uebersetzung;
}
