/*
 * Keeps request fields free of characters that would break a request, and shapes the server
 * address field. Protokollfeld cleans any edit and always accepts it. Adresszeichen refuses any
 * edit with a character a host name or address cannot hold. Adressfeld's key handler inserts a dot
 * before the key is processed, so the digit lands after it.
 */
#include "dialogs/eingabe.h"

#include "widgets/farben.h"

#include <QKeyEvent>
#include <algorithm>

namespace {

bool ist_steuerzeichen(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\t' || u == u'\r' || u == u'\n' || (u >= 2 && u <= 5);
}

bool ist_adresszeichen(QChar c)
{
    return c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u':' || c == u'_' || c == u'%';
}

class Adresszeichen : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid makes the line edit refuse the whole keystroke or paste, leaving the text as it was.
    State validate(QString& text, int&) const override
    {
        for (const QChar c : text)
            if (!ist_adresszeichen(c))
                return Invalid;
        return Acceptable;
    }
};

}  // namespace

QString ohne_steuerzeichen(const QString& text)
{
    QString rein = text;
    rein.removeIf(ist_steuerzeichen);
    return rein;
}

// The cursor moves back by the dropped characters before it: "ab<TAB>c" with the cursor at 4
// becomes "abc" with the cursor at 3.
QValidator::State Protokollfeld::validate(QString& text, int& pos) const
{
    // Characters dropped before the cursor move it back.
    pos -= int(std::count_if(text.cbegin(), text.cbegin() + std::min<qsizetype>(pos, text.size()), ist_steuerzeichen));
    text = ohne_steuerzeichen(text);
    return Acceptable;
}

QLineEdit* neues_protokollfeld(QWidget* eltern, const QString& name, int links, int oben, int breite, int hoehe, int max)
{
    QLineEdit* feld = neu<QLineEdit>(eltern, name, links, oben, breite, hoehe);
    feld->setValidator(new Protokollfeld(feld));
    feld->setMaxLength(max);
    return feld;
}

Adressfeld::Adressfeld(QWidget* eltern) : QLineEdit(eltern)
{
    // A stored value that holds other characters is shown and kept all the same:
    // only typing is checked.
    setValidator(new Adresszeichen(this));
    setMaxLength(255);  // what the settings file gives back
    setPlaceholderText(QStringLiteral("###.###.###.###"));
}

void Adressfeld::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    // Only an ASCII digit typed at the end of the text, with nothing selected, can open a group.
    if (t.size() == 1 && t[0].isDigit() && t[0].unicode() < 128 && !hasSelectedText() && cursorPosition() == text().size()) {
        const QString jetzt = text();
        const bool nur_ziffern = std::all_of(jetzt.cbegin(), jetzt.cend(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || c == u'.';
        });
        // gruppe counts characters after the last dot; with no dot lastIndexOf gives -1, so the
        // whole text counts. Typing 4 into "192" gives "192." and then "192.4".
        const qsizetype gruppe = jetzt.size() - (jetzt.lastIndexOf(u'.') + 1);
        if (nur_ziffern && jetzt.count(u'.') < 3 && gruppe == 3)
            insert(QStringLiteral("."));
    }
    QLineEdit::keyPressEvent(e);
}
