// Reading numbers from texts: the leading decimal number (none = 0),
// rounded half to even, in the width of the target field.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// The leading number of a text as written (blanks, sign, digits, fraction), 0 when none,
// an infinity when it is too long for a double. The bytes of a field on the
// wire read by the same rule: the number is ASCII in Windows-1252 too.
double lies_wert(QStringView text);
double lies_wert(QByteArrayView text);

// The leading number rounded half to even; nullopt when it does not fit into T.
template <typename T, typename Text>
std::optional<T> lies_zahl(Text text)
{
    double gerundet = std::nearbyint(lies_wert(text));  // default rounding mode: half to even
    if (gerundet < double(std::numeric_limits<T>::min()) || gerundet > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(gerundet);
}

// The same for callers that have no answer to an out-of-range value: it reads as 0.
template <typename T>
T zahl_oder_0(QStringView text)
{
    return lies_zahl<T>(text).value_or(T(0));
}
