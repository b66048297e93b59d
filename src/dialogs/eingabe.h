// Text fields of the administration dialogs. A field whose text becomes a
// field of a request never holds a TAB, a line break or one of the marker
// characters 2, 3, 4, 5: typed or pasted, they are dropped, so the request
// keeps its fields and its frame. The server's address field takes only what
// a host name or an address is made of.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QValidator>

// The text without TAB, CR, LF and the characters 2, 3, 4, 5.
QString ohne_steuerzeichen(const QString& text);

// Drops those characters from whatever the field takes.
class Protokollfeld : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int& pos) const override;
};

// A line edit for a protocol field, at most max characters (one byte each on the wire).
QLineEdit* neues_protokollfeld(QWidget* eltern, const QString& name, int links, int oben, int breite, int hoehe,
                               int max = 32767);

// The server's address: shows and keeps any stored value (a host name,
// "localhost", an address), takes letters, digits and . - : _ % as typed, and
// helps with an address as the mask "###.###.###.###" does: while the text is
// digits in fewer than four groups, a fourth digit in a row opens the next group.
class Adressfeld : public QLineEdit {
    Q_OBJECT
public:
    explicit Adressfeld(QWidget* eltern = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
