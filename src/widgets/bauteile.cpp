/*
 * Builds labels, right-aligned captions, push buttons and check boxes. Each one is made through
 * neu, which names it and places it in twips, and then its text is set. setze_kopfverlauf gives a
 * widget a vertical blue gradient through a style sheet scoped to that widget's object name.
 */
#include "widgets/bauteile.h"

#include "widgets/farben.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

QLabel* neues_label(QWidget* eltern, const QString& name, const QString& text, int l, int o, int b, int h)
{
    QLabel* label = neu<QLabel>(eltern, name, l, o, b, h);
    label->setText(text);
    return label;
}

QLabel* neue_beschriftung(QWidget* eltern, const QString& name, const QString& text, int l, int o, int b, int h)
{
    QLabel* label = neues_label(eltern, name, text, l, o, b, h);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton* neuer_knopf(QWidget* eltern, const QString& name, const QString& text, int l, int o, int b, int h)
{
    QPushButton* knopf = neu<QPushButton>(eltern, name, l, o, b, h);
    knopf->setText(text);
    return knopf;
}

QCheckBox* neues_kaestchen(QWidget* eltern, const QString& name, const QString& text, int l, int o, int b, int h)
{
    QCheckBox* box = neu<QCheckBox>(eltern, name, l, o, b, h);
    box->setText(text);
    return box;
}

void setze_kopfverlauf(QWidget* w, const QString& zusatz)
{
    // The #name selector limits the rule to w itself. A non-empty zusatz is appended with a
    // trailing space: with the name "kopf" and "color: white;" the sheet becomes "#kopf {
    // background: …); color: white; }".
    w->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3a5f9f, "
                                    "stop:1 #9fb8e0); %2}")
                         .arg(w->objectName(), zusatz.isEmpty() ? QString() : zusatz + u' '));
}
