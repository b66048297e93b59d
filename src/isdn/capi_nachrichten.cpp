/*
 * Builds and parses the raw CAPI 2.0 messages that the call monitor exchanges, as little-endian
 * byte arrays. Each builder starts from neu, which writes the header into bytes 0 to 7 (total
 * length, application id, command, subcommand, message number) and leaves every parameter zero, so
 * only the non-zero fields are set afterwards. lies_kopf and the lies_ readers take fields back
 * out of received messages. lies_rufnummern turns the called and calling number records of a
 * CONNECT_IND into text, and grund_text gives a disconnect reason its display text.
 */
#include "isdn/capi_nachrichten.h"

#include "common/text.h"

namespace capi {

namespace {

// Writes little-endian, low byte first: 0x1234 becomes 0x34 then 0x12. Both ab and ab + 1 must lie
// inside b.
void setze_16(QByteArray& b, qsizetype ab, uint16_t wert)
{
    b[ab] = char(wert & 0xFF);
    b[ab + 1] = char(wert >> 8);
}

// Writes the low 16 bits first, so 0x00010002 becomes the bytes 02 00 01 00.
void setze_32(QByteArray& b, qsizetype ab, uint32_t wert)
{
    setze_16(b, ab, uint16_t(wert & 0xFFFF));
    setze_16(b, ab + 2, uint16_t(wert >> 16));
}

// A message of the given total length, header filled, parameters zero.
QByteArray neu(int laenge, uint32_t appl_id, uint8_t befehl, uint8_t unterbefehl, uint16_t nummer)
{
    QByteArray b(laenge, '\0');
    setze_16(b, 0, uint16_t(laenge));
    // Only the low 16 bits of the application id fit into this header field.
    setze_16(b, 2, uint16_t(appl_id));
    b[4] = char(befehl);
    b[5] = char(unterbefehl);
    setze_16(b, 6, nummer);
    return b;
}

// Exactly n bytes: cut, or filled with fuell.
QByteArray auf_laenge(const QString& text, qsizetype n, char fuell)
{
    // The text is cut before it is padded, so n - b.size() is never negative. A 7-character text
    // with n 12 gets five fill bytes.
    QByteArray b = nach_cp1252(text).left(n);
    return b + QByteArray(n - b.size(), fuell);
}

// Has no bounds check, so the callers must pass only positions that lie within b.
uint8_t byte_an(QByteArrayView b, qsizetype i) { return uint8_t(b[i]); }

}  // namespace

uint16_t lies_16(QByteArrayView b, qsizetype ab)
{
    return uint16_t(byte_an(b, ab) | byte_an(b, ab + 1) << 8);
}

uint32_t lies_32(QByteArrayView b, qsizetype ab)
{
    return uint32_t(lies_16(b, ab)) | uint32_t(lies_16(b, ab + 2)) << 16;
}

std::optional<Kopf> lies_kopf(QByteArrayView n)
{
    // A message shorter than a header gives nothing, and the caller then stops handling it.
    if (n.size() < KOPF_LAENGE)
        return std::nullopt;
    return Kopf{lies_16(n, 0), lies_16(n, 2), byte_an(n, 4), byte_an(n, 5), lies_16(n, 6)};
}

QByteArray listen_req(uint32_t appl_id)
{
    QByteArray b = neu(26, appl_id, 0x05, 0x80, 1);
    setze_32(b, 8, 1);   // controller 1
    setze_32(b, 12, 0);  // no info
    setze_32(b, 16, 1);  // CIP mask bit 0: every service
    return b;            // CIP mask 2, calling number and subaddress stay empty
}

QByteArray alert_req(uint32_t appl_id, uint32_t plci)
{
    QByteArray b = neu(17, appl_id, 0x01, 0x80, 0);
    setze_32(b, 8, plci);
    return b;
}

QByteArray connect_resp(uint32_t appl_id, uint16_t nummer, uint32_t plci)
{
    QByteArray b = neu(27, appl_id, 0x02, 0x83, nummer);
    setze_32(b, 8, plci);
    setze_16(b, 12, 1);  // Reject 1: the call is ignored, never taken
    return b;
}

QByteArray info_resp(uint32_t appl_id, uint16_t nummer, uint32_t plci_oder_ncci)
{
    QByteArray b = neu(12, appl_id, 0x08, 0x83, nummer);
    setze_32(b, 8, plci_oder_ncci);
    return b;
}

QByteArray disconnect_resp(uint32_t appl_id, uint16_t nummer, uint32_t plci)
{
    QByteArray b = neu(12, appl_id, 0x04, 0x83, nummer);
    setze_32(b, 8, plci);
    return b;
}

QByteArray connect_req(uint32_t appl_id, uint16_t nummer, const QString& ziel, const QString& msn)
{
    QByteArray b = neu(46, appl_id, 0x02, 0x80, nummer);
    setze_32(b, 8, 1);   // controller 1
    setze_16(b, 12, 1);  // CIP value 1: speech
    // The called party number's length byte counts one type byte plus twelve digits, 1 + 12 = 13.
    b[14] = 13;
    b[15] = char(0x80);
    // A shorter target is padded with '0' digits, and a longer one is cut to twelve.
    b.replace(16, 12, auf_laenge(ziel, 12, '0'));
    // The calling party number's length counts two type bytes plus eight MSN bytes, 2 + 8 = 10. A
    // short MSN is padded with spaces.
    b[28] = 10;
    b[29] = 0x00;
    b[30] = char(0x80);
    b.replace(31, 8, auf_laenge(msn, 8, ' '));
    b[41] = 1;  // bytes 39 .. 45 are 0 but this one
    return b;
}

QByteArray disconnect_req(uint32_t appl_id, uint16_t nummer, uint32_t plci)
{
    QByteArray b = neu(13, appl_id, 0x04, 0x80, nummer);
    setze_32(b, 8, plci);
    return b;  // additional info stays empty
}

std::optional<Rufnummern> lies_rufnummern(QByteArrayView p)
{
    // Every position read, and every byte a length announces, must lie within p.
    const auto da = [&](qsizetype von, qsizetype anzahl) { return von >= 0 && anzahl >= 0 && von + anzahl <= p.size(); };
    if (!da(0, 1))
        return std::nullopt;
    Rufnummern r;
    // The called record holds a length byte, one type byte, then l1 - 1 digits from offset 2. With
    // l1 at 5, the digits are bytes 2 to 5 and the calling record's length is at byte 6.
    const qsizetype l1 = byte_an(p, 0);
    if (l1 > 0) {
        if (!da(2, l1 - 1))
            return std::nullopt;
        r.gerufen = aus_cp1252(p.sliced(2, l1 - 1));
    }
    if (!da(l1 + 1, 1))
        return std::nullopt;
    const qsizetype l2 = byte_an(p, l1 + 1);
    if (l2 == 0) {
        r.anrufer = QStringLiteral("nicht erkannt");
    } else if (l2 > 2) {
        if (!da(l1 + 4, l2 - 2))
            return std::nullopt;
        r.anrufer = aus_cp1252(p.sliced(l1 + 4, l2 - 2));
    } else {
        // A length of one or two holds only the type octets. Outside the restricted case, anrufer
        // stays empty.
        if (!da(l1 + 2, 2))
            return std::nullopt;
        const uint8_t oktett3 = byte_an(p, l1 + 2);
        const uint8_t oktett3a = byte_an(p, l1 + 3);
        if ((oktett3a & 0x60) == 0x20) {  // presentation restricted
            if ((oktett3 & 0x0F) == 1)
                r.anrufer = QStringLiteral("ISDN Hidden");
            else if (oktett3 == 0)
                r.anrufer = QStringLiteral("Unbekannt");
            else
                r.anrufer = QStringLiteral("HideCode  %1").arg(oktett3);
        }
    }
    // A national number delivered without its leading zero; the type of number is not looked at.
    if (!r.anrufer.isEmpty() && r.anrufer[0] >= u'1' && r.anrufer[0] <= u'9')
        r.anrufer.prepend(u'0');
    return r;
}

QString grund_text(uint16_t reason)
{
    switch (reason) {
    case 0x3490: return QStringLiteral("Anrufer hat aufgelegt");
    case 0x3304: return QStringLiteral("Angenommen am Computer");
    case 0x349A: return QStringLiteral("Angenommen am S0-Bus");
    case 0x349F: return QStringLiteral("Anruf umgeleitet");
    case 0x34E6: return QStringLiteral("Abbruch durch VSt");
    // Unknown reasons are shown as a signed number, so 0x8001 is shown as -32767.
    default: return QString::number(int16_t(reason));
    }
}

}  // namespace capi
