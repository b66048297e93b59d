#include "client/ini_datei.h"

#include "common/text.h"

#include <QFile>
#include <QSaveFile>
#include <vector>

namespace {

// One line of the file: its text and its own line end ("\r\n", "\n" or none at the end).
struct Zeile {
    QByteArray inhalt;
    QByteArray ende;
};

std::vector<Zeile> in_zeilen(const QByteArray& bytes)
{
    std::vector<Zeile> zeilen;
    qsizetype anfang = 0;
    while (anfang < bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', anfang);
        if (lf < 0) {
            zeilen.push_back({bytes.mid(anfang), {}});
            break;
        }
        qsizetype inhalt_ende = lf;
        if (inhalt_ende > anfang && bytes[inhalt_ende - 1] == '\r')
            --inhalt_ende;
        zeilen.push_back({bytes.mid(anfang, inhalt_ende - anfang), bytes.mid(inhalt_ende, lf + 1 - inhalt_ende)});
        anfang = lf + 1;
    }
    return zeilen;
}

enum class Art { Leer, Abschnitt, Eintrag };

struct Zerlegt {
    Art art = Art::Leer;
    QByteArray name;  // section or key, blanks around it removed
    QByteArray wert;
};

// A line "[name]" opens a section; any other non-blank line is a key, with its value
// after the first '=' (a line without '=' is a key with an empty value).
Zerlegt zerlege(const QByteArray& inhalt)
{
    const QByteArray text = inhalt.trimmed();
    if (text.isEmpty())
        return {};
    if (text.startsWith('[')) {
        const qsizetype zu = text.indexOf(']');
        if (zu > 0)
            return {Art::Abschnitt, text.mid(1, zu - 1).trimmed(), {}};
    }
    const qsizetype gleich = text.indexOf('=');
    if (gleich < 0)
        return {Art::Eintrag, text, {}};
    return {Art::Eintrag, text.left(gleich).trimmed(), text.mid(gleich + 1).trimmed()};
}

bool gleicher_name(const QByteArray& name, const QString& gesucht)
{
    return gleich_ohne_gross_klein(aus_cp1252(name), gesucht);
}

// Where the key stands: only the first section of that name counts, and in it the first key.
struct Fundstelle {
    qsizetype abschnitt = -1;  // line of the section header
    qsizetype letzte = -1;     // last non-blank line of the section
    qsizetype eintrag = -1;    // line of the key
    QByteArray name;           // the key as spelt in the file
    QByteArray wert;
};

Fundstelle suche(const std::vector<Zeile>& zeilen, const QString& schluessel)
{
    Fundstelle fund;
    for (qsizetype i = 0; i < qsizetype(zeilen.size()); ++i) {
        const Zerlegt z = zerlege(zeilen[i].inhalt);
        if (z.art == Art::Leer)
            continue;
        if (fund.abschnitt < 0) {
            if (z.art == Art::Abschnitt && gleicher_name(z.name, ini::ABSCHNITT))
                fund.abschnitt = fund.letzte = i;
            continue;
        }
        if (z.art == Art::Abschnitt)
            break;
        fund.letzte = i;
        if (gleicher_name(z.name, schluessel)) {
            fund.eintrag = i;
            fund.name = z.name;
            fund.wert = z.wert;
            break;
        }
    }
    return fund;
}

}  // namespace

QString IniDatei::lese_ini(const QString& schluessel) const
{
    QFile datei(g_ini_datei);
    if (!datei.open(QIODevice::ReadOnly))
        return {};
    const Fundstelle fund = suche(in_zeilen(datei.readAll()), schluessel);
    if (fund.eintrag < 0)
        return {};
    QByteArray wert = fund.wert;
    // A value in quotes (or apostrophes) loses them, as the profile reader does it.
    if (wert.size() >= 2 && (wert.front() == '"' || wert.front() == '\'') && wert.back() == wert.front())
        wert = wert.mid(1, wert.size() - 2);
    return aus_cp1252(wert.left(ini::MAX_WERT));
}

void IniDatei::schreibe_ini(const QString& schluessel, const QString& wert)
{
    std::vector<Zeile> zeilen;
    {
        QFile datei(g_ini_datei);
        if (datei.exists()) {
            // A file that cannot be read is left alone rather than replaced by one key.
            if (!datei.open(QIODevice::ReadOnly))
                return;
            zeilen = in_zeilen(datei.readAll());
        }
    }

    // A line break in the value would start lines of its own; only its first line is kept.
    qsizetype laenge = 0;
    while (laenge < wert.size() && wert[laenge] != u'\r' && wert[laenge] != u'\n')
        ++laenge;
    const QStringView eine_zeile = QStringView(wert).left(laenge);

    const QByteArray crlf("\r\n");
    const Fundstelle fund = suche(zeilen, schluessel);
    const QByteArray neue = (fund.eintrag >= 0 ? fund.name : nach_cp1252(schluessel)) + '=' + nach_cp1252(eine_zeile);
    if (fund.eintrag >= 0) {
        zeilen[fund.eintrag].inhalt = neue;
    } else {
        qsizetype nach = fund.abschnitt >= 0 ? fund.letzte : qsizetype(zeilen.size()) - 1;
        if (nach >= 0 && zeilen[nach].ende.isEmpty())
            zeilen[nach].ende = crlf;
        std::vector<Zeile> dazu;
        if (fund.abschnitt < 0)
            dazu.push_back({'[' + nach_cp1252(ini::ABSCHNITT) + ']', crlf});
        dazu.push_back({neue, crlf});
        zeilen.insert(zeilen.begin() + (nach + 1), dazu.begin(), dazu.end());
    }

    QByteArray bytes;
    for (const Zeile& z : zeilen)
        bytes += z.inhalt + z.ende;

    // Written beside the old file and renamed over it, so a crash leaves one or the other whole.
    QSaveFile ziel(g_ini_datei);
    if (ziel.open(QIODevice::WriteOnly) && ziel.write(bytes) == bytes.size())
        ziel.commit();
}
