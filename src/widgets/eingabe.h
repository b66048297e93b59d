// Text fields whose text goes into a request, in the main window and the
// dialogs alike. Such a field takes from the person no TAB, no line break,
// none of the marker characters 2, 3, 4, 5 and nothing Windows-1252 cannot
// hold: typed or pasted, they are dropped before the length is applied, so the
// request keeps its fields and its frame and carries what the field shows. The server's
// address field takes only what a host name or an address is made of.
#pragma once

#include <QLineEdit>
#include <QString>

// A line edit for a protocol field: what the person types or pastes is cut to
// at most max characters (one byte each on the wire). A text the program sets,
// a stored value, is shown and kept whole until the person edits it.
QLineEdit* neues_protokollfeld(QWidget* eltern, const QString& name, int links, int oben, int breite, int hoehe,
                               int max = 32767);
// A protocol field for a password: each character shows as "*".
QLineEdit* neues_passwortfeld(QWidget* eltern, const QString& name, int links, int oben, int breite, int hoehe,
                              int max = 32767);

// The server's address: shows and keeps any stored value (a host name,
// "localhost", an address), takes letters, digits and . - : _ % as typed, and
// helps with an address as the mask "###.###.###.###" does: while the text is
// digits and dots, a group takes three digits, and a fourth digit typed at the
// end of fewer than four groups opens the next one.
class Adressfeld : public QLineEdit {
    Q_OBJECT
public:
    explicit Adressfeld(QWidget* eltern = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
