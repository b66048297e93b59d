// The password cipher: a key stream from a seeded generator XORed into the
// text, then every three bytes spread over four printable characters.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The enciphered form uses only the 64 codes CRYPT_VERSATZ .. CRYPT_VERSATZ + 63
// ('0' .. 'o'), so it can be stored as plain text.
inline constexpr int CRYPT_VERSATZ = 48;

// The cipher's own generator: a full-period 24-bit linear congruential generator.
// Each cipher object has one, so no other code can draw from it between the
// seeding and the last value of the key stream.
class CryptZufall {
public:
    // Next value, 0 <= value < 1.
    float naechster();
    // Restarts the sequence from a state that depends on the argument alone,
    // then gives the next value.
    float wert_fuer(float argument);
    // Mixes a finite number into the state.
    void mische(float zahl);

private:
    uint32_t zustand = 0;
};

class clsCryptText {
public:
    // Sets the key and seeds the generator from it.
    void KeyString(const QByteArray& strKey);
    void Text(const QByteArray& strText);
    QByteArray Text() const { return m_Text; }

    // XORs every byte with the key stream; its own inverse from the same generator state.
    void CryptMitXOR();
    // n bytes -> n + ceil(n/3) characters of the printable range.
    void Stretch();
    // Undoes Stretch; other input gives meaningless bytes, never an error.
    void DoCd();

private:
    void SeedRnd();

    QByteArray m_Key;
    QByteArray m_Text;
    CryptZufall m_Rnd;
};

// Texts are taken as Windows-1252, one byte per character; the key is the
// installation's setting (g_schluessel).
QString verschluesseln(const QString& text, const QString& schluessel);
QString entschluesseln(const QString& text, const QString& schluessel);
