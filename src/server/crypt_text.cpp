#include "server/crypt_text.h"

#include "common/text.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// The generator is restarted from this before the key is mixed in, so the
// key stream depends on the key alone.
constexpr int16_t STARTWERT = -4711;

// x' = (A x + C) mod 2^24; C odd and A = 1 mod 4 give the full period.
constexpr uint32_t FAKTOR = 0xFD43FD;
constexpr uint32_t SUMMAND = 0xC39EC3;
constexpr uint32_t MASKE = 0xFFFFFF;
constexpr float SPANNE = 16777216.0f;  // 2^24

}  // namespace

float CryptZufall::naechster()
{
    // Unsigned overflow wraps mod 2^32, which the mask reduces to mod 2^24.
    zustand = (zustand * FAKTOR + SUMMAND) & MASKE;
    return float(zustand) / SPANNE;  // exact: 24 bits fit a float's mantissa
}

float CryptZufall::wert_fuer(float argument)
{
    const auto bits = std::bit_cast<uint32_t>(argument);
    zustand = (bits + (bits >> 24)) & MASKE;
    return naechster();
}

void CryptZufall::mische(float zahl)
{
    // Bits 8..23 of the number's first 24 binary places go into the middle bits
    // 4..19 of the state. The seeding mixes in the generator's own value, whose
    // places are the state itself, and z ^ ((z >> 4) & mask) is one-to-one:
    // different keys keep different streams.
    const float anteil = zahl - std::floor(zahl);
    const auto stellen = uint32_t(anteil * SPANNE);
    zustand ^= (stellen >> 4) & 0x0FFFF0;
}

void clsCryptText::KeyString(const QByteArray& strKey)
{
    m_Key = strKey;
    SeedRnd();
}

void clsCryptText::Text(const QByteArray& strText)
{
    m_Text = strText;
}

void clsCryptText::SeedRnd()
{
    m_Rnd.mische(m_Rnd.wert_fuer(float(STARTWERT)));
    for (const char c : m_Key) {
        const float r = m_Rnd.naechster();
        const float a = float(static_cast<unsigned char>(c));
        // Single precision on purpose: the stream must be the same everywhere.
        const float argument = -(r * a);
        m_Rnd.mische(m_Rnd.wert_fuer(argument));
    }
}

void clsCryptText::CryptMitXOR()
{
    for (char& c : m_Text) {
        const int k = int(m_Rnd.naechster() * 256.0f);
        c = char(static_cast<unsigned char>(c) ^ k);
    }
}

void clsCryptText::Stretch()
{
    const qsizetype n = m_Text.size();
    QByteArray aus;
    aus.reserve(n + (n + 2) / 3);
    int t = 0;  // top two bits of each byte of the group
    for (qsizetype i = 0; i < n; ++i) {
        const int b = static_cast<unsigned char>(m_Text[i]);
        const int stelle = int(i % 3);
        aus.append(char((b & 63) + CRYPT_VERSATZ));
        t |= (b >> 6) << (4 - 2 * stelle);
        if (stelle == 2) {
            aus.append(char(t + CRYPT_VERSATZ));
            t = 0;
        }
    }
    if (n % 3 != 0)
        aus.append(char(t + CRYPT_VERSATZ));
    m_Text = aus;
}

void clsCryptText::DoCd()
{
    const qsizetype m = m_Text.size();
    if (m == 0)
        return;
    const qsizetype n = m - 1 - (m - 1) / 4;
    QByteArray aus(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype gruppe = i / 3;
        const int stelle = int(i % 3);
        // A short last group has its collector at the very end.
        const qsizetype sammler = std::min(4 * gruppe + 3, m - 1);
        const int t = static_cast<unsigned char>(m_Text[sammler]) - CRYPT_VERSATZ;
        const int oben = (t >> (4 - 2 * stelle)) & 3;
        const int l = static_cast<unsigned char>(m_Text[4 * gruppe + stelle]) - CRYPT_VERSATZ;
        aus[i] = char(l | (oben << 6));
    }
    m_Text = aus;
}

QString verschluesseln(const QString& text, const QString& schluessel)
{
    clsCryptText crypt;
    crypt.KeyString(nach_cp1252(schluessel));
    crypt.Text(nach_cp1252(text));
    crypt.CryptMitXOR();
    crypt.Stretch();
    return aus_cp1252(crypt.Text());
}

QString entschluesseln(const QString& text, const QString& schluessel)
{
    clsCryptText crypt;
    crypt.KeyString(nach_cp1252(schluessel));
    crypt.Text(nach_cp1252(text));
    crypt.DoCd();
    crypt.CryptMitXOR();
    return aus_cp1252(crypt.Text());
}
