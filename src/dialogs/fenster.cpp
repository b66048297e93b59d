/*
 * Gives the program's borderless dialogs their common look and place: a fixed-size frameless
 * window covered by a raised background panel with a gradient heading, and centring on the primary
 * screen.
 */
#include "dialogs/fenster.h"

#include "widgets/bauteile.h"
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
    // The heading keeps a 120-twip margin at the top and on both sides, so its width is breite
    // minus 240; 7695 gives 7455.
    ueberschrift = neues_label(d, QStringLiteral("ueberschrift"), kopf, 120, 120, breite - 240, 375);
    ueberschrift->setAlignment(Qt::AlignCenter);
    setze_kopfverlauf(ueberschrift, QStringLiteral("color: white; font-weight: bold;"));
    return hintergrund;
}

void zentriere(QDialog* d)
{
    // Without a primary screen the dialog stays where it is.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        d->move(s->geometry().center() - d->rect().center());
}
