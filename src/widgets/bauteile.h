// The small controls every window makes the same way, and the blue of the
// headings. Each control gets its name, its text and its place in twips.
#pragma once

#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

QLabel* neues_label(QWidget* eltern, const QString& name, const QString& text, int l, int o, int b, int h);
// A label right-aligned to the left of its field.
QLabel* neue_beschriftung(QWidget* eltern, const QString& name, const QString& text, int l, int o, int b, int h);
QPushButton* neuer_knopf(QWidget* eltern, const QString& name, const QString& text, int l, int o, int b, int h);
QCheckBox* neues_kaestchen(QWidget* eltern, const QString& name, const QString& text, int l, int o, int b, int h);

// The blue running down behind the main window's top area and the dialogs'
// headings, on w alone: the controls on it keep their own look. zusatz holds
// further declarations for w.
void setze_kopfverlauf(QWidget* w, const QString& zusatz = {});
