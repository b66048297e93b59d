// What the borderless dialogs share: their background and heading, and the
// centring on the screen.
#pragma once

#include <QString>

class QDialog;
class QFrame;
class QLabel;
class QWidget;

// A window without border and title bar (its title is not shown) of this
// size in twips, with a background frame over it and the heading kopf at the top.
QFrame* richte_randlos_ein(QDialog* d, const QString& titel, const QString& kopf, int breite, int hoehe,
                          QLabel*& ueberschrift);
void zentriere(QDialog* d);
