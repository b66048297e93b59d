#include "widgets/eingabe.h"

#include "common/protokoll.h"
#include "common/text.h"
#include "widgets/farben.h"

#include <QKeyEvent>
#include <QValidator>
#include <algorithm>

namespace {

// Whether a request field can carry the character as it is: what the message
// builders would drop, a line break and what Windows-1252 cannot hold are refused.
bool ist_sendbar(QChar c)
{
    const char16_t u = c.unicode();
    return !ist_trenner_oder_marke(u) && u != u'\r' && u != u'\n' && ist_cp1252(c);
}

// What the person puts into a protocol field: first the characters a request
// cannot carry are dropped, then what was just inserted is cut so that the
// text does not grow past the field's length. What was there before stays
// whole: a stored text longer than the field is only ever shortened by the
// person, and takes nothing more while it is at or over the length.
class Protokollpruefer : public QValidator {
public:
    Protokollpruefer(QLineEdit* f, int m) : QValidator(f), feld(f), max(m)
    {
        connect(feld, &QLineEdit::textChanged, this, [this](const QString& t) { vorher = t; });
    }

    State validate(QString& text, int& pos) const override
    {
        // No edit since the program set the text: a stored value stays whole.
        if (!feld->isModified())
            return Acceptable;
        pos -= int(std::count_if(text.cbegin(), text.cbegin() + std::clamp<qsizetype>(pos, 0, text.size()),
                                 [](QChar c) { return !ist_sendbar(c); }));
        text.removeIf([](QChar c) { return !ist_sendbar(c); });
        pos = std::clamp(pos, 0, int(text.size()));
        // What was inserted ends at the cursor; before it and behind it stands
        // what the text held before.
        const qsizetype bis = std::min(text.size() - pos, vorher.size());
        qsizetype hinten = 0;
        while (hinten < bis && text[text.size() - 1 - hinten] == vorher[vorher.size() - 1 - hinten])
            ++hinten;
        const qsizetype grenze = std::min<qsizetype>(pos, vorher.size() - hinten);
        qsizetype vorn = 0;
        while (vorn < grenze && text[vorn] == vorher[vorn])
            ++vorn;
        const qsizetype eingefuegt = pos - vorn;
        const qsizetype platz = std::max<qsizetype>(0, max - (vorn + hinten));
        if (eingefuegt > platz) {
            const qsizetype zuviel = eingefuegt - platz;
            text.remove(pos - zuviel, zuviel);
            pos -= int(zuviel);
        }
        return Acceptable;
    }

private:
    const QLineEdit* feld;
    const int max;
    QString vorher;  // the field's text before this edit
};

bool ist_adresszeichen(QChar c)
{
    return (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u':' || c == u'_' || c == u'%') && ist_cp1252(c);
}

class Adresszeichen : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int&) const override
    {
        for (const QChar c : text)
            if (!ist_adresszeichen(c))
                return Invalid;
        return Acceptable;
    }
};

bool ist_ziffer(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

QLineEdit* neues_protokollfeld(QWidget* eltern, const QString& name, int links, int oben, int breite, int hoehe, int max)
{
    // The line edit's own limit stays open: it would cut before the dropped
    // characters are gone, and cut a stored text when it is set.
    QLineEdit* feld = neu<QLineEdit>(eltern, name, links, oben, breite, hoehe);
    feld->setValidator(new Protokollpruefer(feld, max));
    return feld;
}

QLineEdit* neues_passwortfeld(QWidget* eltern, const QString& name, int links, int oben, int breite, int hoehe, int max)
{
    QLineEdit* feld = neues_protokollfeld(eltern, name, links, oben, breite, hoehe, max);
    feld->setEchoMode(QLineEdit::Password);
    feld->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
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
    const QString jetzt = text();
    if (t.size() == 1 && ist_ziffer(t[0]) && !hasSelectedText()
        && std::all_of(jetzt.cbegin(), jetzt.cend(), [](QChar c) { return ist_ziffer(c) || c == u'.'; })) {
        const qsizetype pos = cursorPosition();
        const qsizetype anfang = pos == 0 ? 0 : jetzt.lastIndexOf(u'.', pos - 1) + 1;
        const qsizetype punkt = jetzt.indexOf(u'.', pos);
        const qsizetype ende = punkt < 0 ? jetzt.size() : punkt;
        if (ende - anfang >= 3) {
            if (pos < jetzt.size() || jetzt.count(u'.') >= 3) {
                e->accept();  // the group is full
                return;
            }
            insert(QStringLiteral("."));
        }
    }
    QLineEdit::keyPressEvent(e);
}
