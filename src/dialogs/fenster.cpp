#include "dialogs/fenster.h"

#include "widgets/farben.h"

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

QFrame* richte_randlos_ein(QDialog* d, const QString& titel, const QString& kopf, int breite, int hoehe,
                          QLabel*& ueberschrift)
{
    d->setWindowTitle(titel);
    d->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    d->setFixedSize(twips_zu_pixel(breite), twips_zu_pixel(hoehe));
    QFrame* hintergrund = neu<QFrame>(d, QStringLiteral("hintergrund"), 0, 0, breite, hoehe);
    hintergrund->setFrameShape(QFrame::Panel);
    hintergrund->setFrameShadow(QFrame::Raised);
    hintergrund->setLineWidth(2);
    setze_hintergrund(hintergrund, 0xF0E0D0);
    ueberschrift = neu<QLabel>(d, QStringLiteral("ueberschrift"), 120, 120, breite - 240, 375);
    ueberschrift->setText(kopf);
    ueberschrift->setAlignment(Qt::AlignCenter);
    ueberschrift->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3a5f9f, "
                                               "stop:1 #9fb8e0); color: white; font-weight: bold;"));
    return hintergrund;
}

QLabel* neue_beschriftung(QWidget* eltern, const QString& name, const QString& text, int l, int o, int b, int h)
{
    QLabel* label = neu<QLabel>(eltern, name, l, o, b, h);
    label->setText(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void zentriere(QDialog* d)
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        d->move(s->geometry().center() - d->rect().center());
}
