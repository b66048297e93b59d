#include "common/zahl.h"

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
    while (ziffer(i))
        ++i;
    if (i < n && text[i] == u'.') {
        ++i;
        while (ziffer(i))
            ++i;
    }
    bool ok = false;
    const double wert = text.mid(anfang, i - anfang).toDouble(&ok);
    return ok ? wert : 0.0;
}
