#include "common/zahl.h"

#include <algorithm>
#include <cmath>

double lies_wert(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto ziffer = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype anfang = i;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    bool ziffern = false;
    while (ziffer(i)) {
        ++i;
        ziffern = true;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (ziffer(i)) {
            ++i;
            ziffern = true;
        }
    }
    if (!ziffern)
        return 0.0;
    bool ok = false;
    const QStringView zahl = text.mid(anfang, i - anfang);
    const double wert = zahl.toDouble(&ok);
    if (ok)
        return wert;
    // Digits that do not convert are too many for a double: below 1 the number
    // is as good as 0, else it is too large for any field, never 0.
    QStringView ganz = zahl.sliced(zahl.startsWith(u'-') || zahl.startsWith(u'+') ? 1 : 0);
    if (const qsizetype punkt = ganz.indexOf(u'.'); punkt >= 0)
        ganz = ganz.first(punkt);
    if (std::all_of(ganz.begin(), ganz.end(), [](QChar c) { return c == u'0'; }))
        return 0.0;
    return zahl.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL;
}
