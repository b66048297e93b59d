/*
 * Checks the password cipher behind verschluesseln and entschluesseln: form length, round trips
 * for every byte value and every short last group, and that output characters stay within the 64
 * codes starting at CRYPT_VERSATZ. It also checks that equal input gives equal output, pins one
 * fixed known form, shows that another key changes the result, and decodes foreign stored text
 * without error. schluesselstrom drives clsCryptText step by step (key, text, XOR) to get the raw
 * key stream. The last test checks that CryptZufall restarts from its argument alone.
 */
#include "server/crypt_text.h"

#include "common/gemeinsam.h"
#include "common/text.h"

#include <gtest/gtest.h>

namespace {

// All 256 byte values in ascending order, 0 to 255.
QByteArray alle_bytes()
{
    QByteArray bytes(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    return bytes;
}

// The key stream the key gives for a text of n characters.
QByteArray schluesselstrom(const QString& schluessel, qsizetype n)
{
    clsCryptText crypt;
    crypt.KeyString(nach_cp1252(schluessel));
    // XOR with zero bytes leaves the key stream itself, n bytes of it, taken before the Stretch
    // step that makes the printable form.
    crypt.Text(QByteArray(n, '\0'));
    crypt.CryptMitXOR();
    return crypt.Text();
}

// True when every character is one of the 64 codes CRYPT_VERSATZ to CRYPT_VERSATZ + 63; also true
// for an empty form.
bool im_bereich(const QString& form)
{
    for (const QChar c : form)
        if (c.unicode() < CRYPT_VERSATZ || c.unicode() > CRYPT_VERSATZ + 63)
            return false;
    return true;
}

}  // namespace

TEST(CryptText, LaengeDerVerschluesseltenForm)
{
    const struct {
        int klar;
        int form;
    } faelle[] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 6}, {8, 11}};
    for (const auto& fall : faelle) {
        const QString klar(fall.klar, QChar(u'x'));
        EXPECT_EQ(verschluesseln(klar, STANDARD_SCHLUESSEL).size(), fall.form) << fall.klar;
    }
}

TEST(CryptText, LeererTextInBeideRichtungen)
{
    EXPECT_EQ(verschluesseln(QString(), STANDARD_SCHLUESSEL), QString());
    EXPECT_EQ(entschluesseln(QString(), STANDARD_SCHLUESSEL), QString());
}

TEST(CryptText, HinUndZurueckFuerAlleZeichencodes)
{
    const QByteArray alle = alle_bytes();
    const QString ganz = aus_cp1252(alle);
    EXPECT_EQ(entschluesseln(verschluesseln(ganz, STANDARD_SCHLUESSEL), STANDARD_SCHLUESSEL), ganz);

    // Every length of a short last group, with high bits set in every position.
    for (qsizetype laenge = 1; laenge <= 10; ++laenge)
        for (qsizetype start = 0; start < 256; start += 37) {
            QByteArray bytes;
            for (qsizetype i = 0; i < laenge; ++i)
                bytes.append(alle[(start + i * 97) % 256]);
            const QString klar = aus_cp1252(bytes);
            EXPECT_EQ(entschluesseln(verschluesseln(klar, STANDARD_SCHLUESSEL), STANDARD_SCHLUESSEL), klar)
                << laenge << " " << start;
        }
}

TEST(CryptText, HinUndZurueckWennXorNullErgibt)
{
    for (const QString& schluessel : {STANDARD_SCHLUESSEL, QStringLiteral("anders")})
        for (qsizetype laenge = 1; laenge <= 7; ++laenge) {
            // The clear text equal to the key stream gives only zero bytes inside.
            const QString klar = aus_cp1252(schluesselstrom(schluessel, laenge));
            const QString form = verschluesseln(klar, schluessel);
            // All-zero bytes after XOR give only the character CRYPT_VERSATZ, in the length n + (n
            // + 2) / 3.
            EXPECT_EQ(form, QString(laenge + (laenge + 2) / 3, QChar(CRYPT_VERSATZ)));
            EXPECT_EQ(entschluesseln(form, schluessel), klar) << laenge;
        }
}

TEST(CryptText, FormNurAusDemDruckbarenBereich)
{
    const QString texte[] = {
        aus_cp1252(alle_bytes()),
        aus_cp1252(QByteArray(7, '\xFF')),
        aus_cp1252(QByteArray(5, '\0')),
        QStringLiteral("Passwort mit Ümlaut ß"),
    };
    // The keys include the empty key and a key of two high characters.
    for (const QString& schluessel : {STANDARD_SCHLUESSEL, QString(), QStringLiteral("\u00FF\u00FF")})
        for (const QString& text : texte) {
            const QString form = verschluesseln(text, schluessel);
            EXPECT_TRUE(im_bereich(form)) << form.toStdString();
        }
}

TEST(CryptText, GleicheEingabeGibtGleicheForm)
{
    const QString erste = verschluesseln(QStringLiteral("geheim"), STANDARD_SCHLUESSEL);
    // A call with other text and key in between must not change the next result.
    verschluesseln(QStringLiteral("anderes"), QStringLiteral("anderer"));
    EXPECT_EQ(verschluesseln(QStringLiteral("geheim"), STANDARD_SCHLUESSEL), erste);

    // Setting the key again restarts the stream, whatever was drawn before.
    clsCryptText crypt;
    crypt.KeyString("anderer");
    crypt.Text("vorher");
    crypt.CryptMitXOR();
    crypt.KeyString(nach_cp1252(STANDARD_SCHLUESSEL));
    crypt.Text("geheim");
    crypt.CryptMitXOR();
    crypt.Stretch();
    // Key, text, XOR and Stretch on the object give the same form as verschluesseln.
    EXPECT_EQ(aus_cp1252(crypt.Text()), erste);
}

// Pins the whole chain, generator included: passwords already stored must stay readable.
TEST(CryptText, BekannteForm)
{
    const QString klar = QStringLiteral("Kennwort€ä");
    const QString form = QStringLiteral("i@E=9YGl\\e;2V0");
    EXPECT_EQ(verschluesseln(klar, STANDARD_SCHLUESSEL), form);
    EXPECT_EQ(entschluesseln(form, STANDARD_SCHLUESSEL), klar);
}

TEST(CryptText, AndererSchluesselAndereForm)
{
    const QString klar = QStringLiteral("geheim");
    const QString form = verschluesseln(klar, STANDARD_SCHLUESSEL);
    const QString andere[] = {
        QStringLiteral("quarzlampegrunfiy"),
        QStringLiteral("Quarzlampegrunfix"),
        QStringLiteral("quarzlampegrunfi"),
        QStringLiteral("quarzlampegrunfixx"),
        QString(),
    };
    // Each of these keys, the empty one included, changes the result in both directions.
    for (const QString& schluessel : andere) {
        EXPECT_NE(verschluesseln(klar, schluessel), form) << schluessel.toStdString();
        EXPECT_NE(entschluesseln(form, schluessel), klar) << schluessel.toStdString();
    }
}

TEST(CryptText, FremdeFormGibtTextOhneFehler)
{
    // Stored values not made by the cipher: wrong lengths, characters outside the range.
    for (qsizetype m = 1; m <= 9; ++m) {
        const QByteArray fremd = QByteArray("\x00 \xFF'z~\x01\x80p", 9).left(m);
        const QString klar = entschluesseln(aus_cp1252(fremd), STANDARD_SCHLUESSEL);
        // A form of m characters decodes to m - 1 - (m - 1) / 4 characters: 9 gives 8 - 2 = 6, and
        // a single character gives the empty text.
        EXPECT_EQ(klar.size(), m - 1 - (m - 1) / 4) << m;
    }
}

TEST(CryptZufall, NeustartHaengtNurVomArgumentAb)
{
    // a is fresh, while b has drawn five values and been mixed. wert_fuer(-1.5f) still gives both
    // the same value, and from there both draw the same sequence, each value in [0, 1).
    CryptZufall a;
    CryptZufall b;
    for (int i = 0; i < 5; ++i)
        b.naechster();
    b.mische(0.25f);
    EXPECT_EQ(a.wert_fuer(-1.5f), b.wert_fuer(-1.5f));
    for (int i = 0; i < 20; ++i) {
        const float wert = a.naechster();
        EXPECT_EQ(wert, b.naechster());
        EXPECT_GE(wert, 0.0f);
        EXPECT_LT(wert, 1.0f);
    }
    // A different argument gives a different value.
    EXPECT_NE(a.wert_fuer(-1.5f), b.wert_fuer(-2.5f));
}
