#include "common/zahl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

char16_t zeichen(QChar c) { return c.unicode(); }
char16_t zeichen(char c) { return static_cast<unsigned char>(c); }

// The rule for either kind of text: what is read is plain ASCII, so both end
// in the same conversion.
template <typename Text>
double wert(Text text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto z = [&](qsizetype k) { return zeichen(text[k]); };
    auto ziffer = [&](qsizetype k) { return k < n && z(k) >= u'0' && z(k) <= u'9'; };
    while (i < n && (z(i) == u' ' || z(i) == u'\t'))
        ++i;
    const bool negativ = i < n && z(i) == u'-';
    if (i < n && (z(i) == u'-' || z(i) == u'+'))
        ++i;
    const qsizetype anfang = i;  // after the sign
    bool ziffern = false;
    while (ziffer(i)) {
        ++i;
        ziffern = true;
    }
    qsizetype punkt = -1;
    if (i < n && z(i) == u'.') {
        punkt = i - anfang;
        ++i;
        while (ziffer(i)) {
            ++i;
            ziffern = true;
        }
    }
    if (!ziffern)
        return 0.0;
    std::string zahl(size_t(i - anfang), '0');
    for (qsizetype k = anfang; k < i; ++k)
        zahl[size_t(k - anfang)] = char(z(k));
    double betrag = 0;
    if (std::from_chars(zahl.data(), zahl.data() + zahl.size(), betrag, std::chars_format::fixed).ec != std::errc()) {
        // Digits that do not convert are too many for a double: below 1 the number
        // is as good as 0, else it is too large for any field, never 0.
        const auto ganz = zahl.substr(0, punkt < 0 ? zahl.size() : size_t(punkt));
        if (std::all_of(ganz.begin(), ganz.end(), [](char c) { return c == '0'; }))
            return 0.0;
        betrag = HUGE_VAL;
    }
    return negativ ? -betrag : betrag;
}

}  // namespace

double lies_wert(QStringView text) { return wert(text); }
double lies_wert(QByteArrayView text) { return wert(text); }
