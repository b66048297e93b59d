/*
 * Converts between Windows-1252 bytes and QString one character per byte, tells whether a
 * character has a byte there, compares texts ignoring case, and checks texts before they are
 * stored or relayed. Both directions use the 32-entry table for 0x80..0x9F, and every other code
 * maps to itself, so a text always keeps its length.
 */
#include "common/text.h"

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five undefined codes, read as the C1 control.
constexpr char16_t bereich_80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The byte of c in Windows-1252; -1 when it has none.
int cp1252_byte(char16_t c)
{
    // ASCII and 0xA0..0xFF are the same code in both encodings.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // In 0x80..0x9F a code keeps its own byte only where the table entry is 0; a code whose byte
    // the table gives to another character has no byte of its own.
    if (c <= 0x9F)
        return bereich_80[c - 0x80] == 0 ? c : -1;  // the undefined codes pass through unchanged
    // Any other character is looked up linearly, and a match at entry k gives byte 0x80 + k, e.g.
    // k = 3 gives 0x83.
    for (int k = 0; k < 32; ++k)
        if (bereich_80[k] == c)
            return 0x80 + k;
    return -1;
}

}  // namespace

QString aus_cp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* ziel = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        char16_t c = b;
        // Zero entries fall through to the byte's own code, the same rule cp1252_byte applies in
        // reverse.
        if (b >= 0x80 && b <= 0x9F && bereich_80[b - 0x80] != 0)
            c = bereich_80[b - 0x80];
        ziel[i] = QChar(c);
    }
    return text;
}

QByteArray nach_cp1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* ziel = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = cp1252_byte(text[i].unicode());
        ziel[i] = b < 0 ? '?' : char(b);
    }
    return bytes;
}

bool ist_cp1252(QChar c)
{
    return cp1252_byte(c.unicode()) >= 0;
}

bool gleich_ohne_gross_klein(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool ist_sauber(QStringView text, Zeilen zeilen, qsizetype max)
{
    if (text.size() > max)  // one byte per character in Windows-1252
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // TAB passes in either mode; codes 2..5 are refused always, CR and LF only under
        // Zeilen::verboten.
        if ((u >= 2 && u <= 5) || (zeilen == Zeilen::verboten && (u == u'\r' || u == u'\n')))
            return false;
    }
    return true;
}
