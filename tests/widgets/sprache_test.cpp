// Qt's own texts in German, whatever the locale.
#include "widgets/sprache.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Gathers the text of every descendant of type W, at any depth, so a check can find a translated
// string without knowing which child widget shows it.
template <typename W>
QStringList texte(const QWidget& w)
{
    QStringList t;
    for (const W* k : w.findChildren<W*>())
        t << k->text();
    return t;
}

TEST(Sprache, QtsEigeneTexteSindDeutsch)
{
    // Keeps the current default locale so it can be restored at the end; switching to US English
    // first shows that the German texts come from the translator and not from the locale.
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The unique_ptr owns the translator, so it must be taken out of the application before the
    // pointer destroys it at the end of the test.
    std::unique_ptr<QTranslator> uebersetzung(lade_qt_deutsch());
    ASSERT_NE(uebersetzung, nullptr);

    const QDialogButtonBox knoepfe(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(knoepfe.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));

    QColorDialog farbe;
    // The native dialog is not built from Qt widgets, so findChildren would find none of its
    // buttons or labels.
    farbe.setOption(QColorDialog::DontUseNativeDialog);
    EXPECT_TRUE(texte<QAbstractButton>(farbe).contains(QStringLiteral("Abbrechen")));
    // On failure, every label text is printed joined by '|'.
    EXPECT_TRUE(texte<QLabel>(farbe).contains(QStringLiteral("Grundfar&ben"))) << texte<QLabel>(farbe).join(u'|').toStdString();

    QLineEdit feld;
    const std::unique_ptr<QMenu> menue(feld.createStandardContextMenu());
    QStringList eintraege;
    for (const QAction* a : menue->actions())
        eintraege << a->text();
    // The expected entry includes the tab and the shortcut, which is also translated, as Strg+Z.
    EXPECT_TRUE(eintraege.contains(QStringLiteral("&R\u00FCckg\u00E4ngig\tStrg+Z"))) << eintraege.join(u'|').toStdString();

    // Restores the global state so that later tests see Qt's untranslated texts and the earlier
    // default locale.
    QCoreApplication::removeTranslator(uebersetzung.get());
    QLocale::setDefault(vorher);
}

}  // namespace
