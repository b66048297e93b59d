// Qt's own texts (standard buttons, the colour and print dialogs, a text
// field's context menu) in German, as every text of the program, whatever the
// locale of the system.
#pragma once

class QTranslator;

// Installs Qt's German translation in the application, which owns it; null
// (and Qt's texts stay English) when the translation is not installed.
QTranslator* lade_qt_deutsch();
