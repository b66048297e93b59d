// The call monitor against a simulated exchange: registration, every message
// it reads and sends, the telephone status and the call-back.
#include "isdn/platz.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------------------
// Registration and release

TEST(Anmeldung, RegistriertUndHoertAufJedenDienst)
{
    // Platz hands the monitor a simulated exchange that records every register, release and put
    // call and serves polls from its queue.
    Platz p;
    p.isdn.capi_anmelden();
    // The exchange records the four register arguments in the order they were passed.
    EXPECT_EQ(p.vst->anmeldung, (QList<uint32_t>{3072, 2, 7, 2048}));
    EXPECT_EQ(p.isdn.appl_id(), 7u);
    ASSERT_EQ(p.vst->gesendet.size(), 1);
    EXPECT_EQ(p.vst->gesendet[0].appl_id, 7u);
    // The header holds length 26, application 7, command 0x05/0x80 and message number 1. The body
    // holds controller 1 as a 32-bit value, a zero info mask, a CIP mask of 1, a zero second CIP
    // mask and two empty structs.
    EXPECT_EQ(hex(p.vst->gesendet[0].nachricht),
              hex(bytes({26, 0, 7, 0, 0x05, 0x80, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0})));

    p.isdn.capi_abmelden();
    // Release takes the id that registration handed out.
    EXPECT_EQ(p.vst->freigegeben, (QList<uint32_t>{7}));
}

TEST(Anmeldung, AbgelehntBleibtDieNullUndJederAbrufEndetSofort)
{
    Platz p;
    p.vst->anmeldung_ergebnis = 0x1009;  // not installed
    p.isdn.capi_anmelden();
    // A failed registration leaves the id at zero.
    EXPECT_EQ(p.isdn.appl_id(), 0u);
    // The LISTEN_REQ still goes out, under id 0, and nothing is examined.
    ASSERT_EQ(p.vst->gesendet.size(), 1);
    EXPECT_EQ(p.vst->gesendet[0].appl_id, 0u);

    p.vst->warteschlange.push_back(connect_ind(1, 0x101, gerufen("4711") + anrufer(0x21, 0x80, "301234") + REST));
    p.isdn.capi_hole_nachricht();
    EXPECT_EQ(p.vst->abrufe, 1);
    // The exchange is asked once, yet the call stays in its queue, and nothing is shown or
    // answered.
    EXPECT_EQ(p.vst->warteschlange.size(), 1u);
    EXPECT_TRUE(p.zeilen.isEmpty());
    EXPECT_EQ(p.vst->gesendet.size(), 1);
}

TEST(Anmeldung, OhneBibliothekTutNichts)
{
    Platz p;
    // With no library set, registering, polling and releasing each return without effect.
    p.isdn.setze_capi(nullptr);
    p.isdn.capi_anmelden();
    p.isdn.capi_hole_nachricht();
    p.isdn.capi_abmelden();
    EXPECT_EQ(p.isdn.appl_id(), 0u);
    EXPECT_TRUE(p.zeilen.isEmpty());
}

// ---------------------------------------------------------------------------
// Incoming calls

struct Anruffall {
    const char* name;
    QByteArray nachricht;
    QString zeile;  // null: the poll ends silently
};

class Anruf : public testing::TestWithParam<Anruffall> {};

TEST_P(Anruf, ZeileUndAntwortenOhneDenAnrufAnzunehmen)
{
    const auto& fall = GetParam();
    Platz p;
    p.anmelden();
    p.hole(fall.nachricht);
    if (fall.zeile.isNull()) {
        EXPECT_TRUE(p.zeilen.isEmpty());
        EXPECT_TRUE(p.vst->gesendet.isEmpty());
        return;
    }
    ASSERT_EQ(p.zeilen.size(), 1);
    // Each line starts with the wall clock from Platz as hh:mm:ss and a tab, then the text.
    EXPECT_EQ(p.zeilen[0], QStringLiteral("09:30:05\t") + fall.zeile);
    // First the alert, then the reject: the call is never taken.
    ASSERT_EQ(p.vst->gesendet.size(), 2);
    // The alert carries the PLCI taken from the indication.
    EXPECT_EQ(hex(p.vst->gesendet[0].nachricht), hex(alert_req(0x10203)));
    // The response repeats the indication's message number 0x1234 and PLCI 0x10203.
    EXPECT_EQ(hex(p.vst->gesendet[1].nachricht), hex(connect_resp(0x1234, 0x10203)));
    EXPECT_EQ(p.vst->gesendet[1].appl_id, uint32_t(ID));
}

// Octet 3a: 0x80 presentation allowed, 0xA0 restricted.
const QByteArray LANG_GERUFEN = gerufen(QByteArray(94, '5'));  // 95 length byte and 96 bytes in all

// The header, PLCI and CIP take 14 bytes. In ziffern_hinter_byte_114 the 96-byte called number
// ends at offset 110, so the calling digits start at offset 113, inside the record only up to 114.
// In laengenbyte_hinter_den_100_bytes the 100-byte called number puts the calling length byte at
// offset 114. Both polls end silently. With octet 3 of 0x21, a leading zero is added unless the
// digits already begin with one. Without digits, octet 3a of 0xA0 picks the text by octet 3.
INSTANTIATE_TEST_SUITE_P(Faelle, Anruf, testing::Values(
    Anruffall{"national_ohne_null", connect_ind(0x1234, 0x10203, gerufen("4711") + anrufer(0x21, 0x80, "301234567") + REST),
              "Eingang: <0301234567> ruft: <4711>"},
    Anruffall{"mit_null_bleibt", connect_ind(0x1234, 0x10203, gerufen("4711") + anrufer(0x21, 0x80, "0301234567") + REST),
              "Eingang: <0301234567> ruft: <4711>"},
    Anruffall{"ohne_rufnummer", connect_ind(0x1234, 0x10203, gerufen("4711") + bytes({0}) + REST),
              "Eingang: <nicht erkannt> ruft: <4711>"},
    Anruffall{"unterdrueckt_isdn", connect_ind(0x1234, 0x10203, gerufen("4711") + anrufer(0x21, 0xA0, "") + REST),
              "Eingang: <ISDN Hidden> ruft: <4711>"},
    Anruffall{"unterdrueckt_unbekannt", connect_ind(0x1234, 0x10203, gerufen("4711") + anrufer(0x00, 0xA0, "") + REST),
              "Eingang: <Unbekannt> ruft: <4711>"},
    Anruffall{"unterdrueckt_code", connect_ind(0x1234, 0x10203, gerufen("4711") + anrufer(0x80, 0xA3, "") + REST),
              "Eingang: <HideCode  128> ruft: <4711>"},
    Anruffall{"ohne_ziffern_nicht_unterdrueckt", connect_ind(0x1234, 0x10203, gerufen("4711") + anrufer(0x21, 0x80, "") + REST),
              "Eingang: <> ruft: <4711>"},
    Anruffall{"ziffern_trotz_unterdrueckung", connect_ind(0x1234, 0x10203, gerufen("4711") + anrufer(0x21, 0xA0, "89123") + REST),
              "Eingang: <089123> ruft: <4711>"},
    Anruffall{"ohne_gerufene_nummer", connect_ind(0x1234, 0x10203, bytes({0}) + anrufer(0x21, 0x80, "301234") + REST),
              "Eingang: <0301234> ruft: <>"},
    Anruffall{"laenger_als_114_bytes",
              connect_ind(0x1234, 0x10203, gerufen("4711") + anrufer(0x21, 0x80, "301234") + REST + QByteArray(120, char(0xEE))),
              "Eingang: <0301234> ruft: <4711>"},
    // The calling number's digits lie in the message but beyond its first 114 bytes.
    Anruffall{"ziffern_hinter_byte_114", connect_ind(0x1234, 0x10203, LANG_GERUFEN + anrufer(0x21, 0x80, "301234") + REST),
              QString()},
    // Its length byte is the 101st parameter byte.
    Anruffall{"laengenbyte_hinter_den_100_bytes",
              connect_ind(0x1234, 0x10203, gerufen(QByteArray(98, '5')) + anrufer(0x21, 0x80, "301234") + REST), QString()},
    // Within the record, where the message ends, its bytes are zero.
    Anruffall{"laengenbyte_hinter_der_nachricht", connect_ind(0x1234, 0x10203, gerufen("4711")),
              "Eingang: <nicht erkannt> ruft: <4711>"},
    Anruffall{"ziffern_hinter_der_nachricht",
              connect_ind(0x1234, 0x10203, gerufen("4711") + bytes({12, 0x21, 0x80}) + "3012"),
              QStringLiteral("Eingang: <03012") + QString(6, QChar(0)) + QStringLiteral("> ruft: <4711>")},
    // The header announces fewer bytes than came: the rest is not read.
    Anruffall{"kopf_kuerzer_als_empfangen",
              connect_ind(0x1234, 0x10203, gerufen("4711") + anrufer(0x21, 0x80, "301234") + REST, 8 + 6 + 6 + 3),
              QStringLiteral("Eingang: <") + QString(6, QChar(0)) + QStringLiteral("> ruft: <4711>")},
    // Three bytes of the PLCI, nothing more.
    Anruffall{"ohne_plci", sim::nachricht(ID, 0x02, 0x82, 0x1234, bytes({3, 2, 1})), "Eingang: <nicht erkannt> ruft: <>"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The end of a call and other messages

struct Endefall {
    const char* name;
    // The 16-bit Reason placed after the PLCI of the DISCONNECT_IND.
    uint16_t reason;
    const char* text;
};

class Ende : public testing::TestWithParam<Endefall> {};

TEST_P(Ende, ZeileUndAntwortMitEigenerPlciUndNummer)
{
    const auto& fall = GetParam();
    Platz p;
    p.anmelden();
    // A DISCONNECT_IND with message number 0x0F0E and PLCI 0x80A0B0C.
    p.hole(sim::nachricht(ID, 0x04, 0x82, 0x0F0E, le32(0x80A0B0C) + le16(fall.reason)));
    ASSERT_EQ(p.zeilen.size(), 1);
    EXPECT_EQ(p.letzte_zeile(), QStringLiteral("Rufbehandlung: ") + QString::fromUtf8(fall.text));
    ASSERT_EQ(p.vst->gesendet.size(), 1);
    // The 12-byte DISCONNECT_RESP holds the message number little-endian as 0x0E 0x0F and echoes
    // the PLCI.
    EXPECT_EQ(hex(p.vst->gesendet[0].nachricht), hex(bytes({12, 0, ID, 0, 0x04, 0x83, 0x0E, 0x0F}) + le32(0x80A0B0C)));
}

// Reasons without a text are printed in decimal as a signed 16-bit value. For example, 0x3301
// gives 13057 and 0x8001 gives -32767.
INSTANTIATE_TEST_SUITE_P(Gruende, Ende, testing::Values(
    Endefall{"aufgelegt", 0x3490, "Anrufer hat aufgelegt"},
    Endefall{"computer", 0x3304, "Angenommen am Computer"},
    Endefall{"s0_bus", 0x349A, "Angenommen am S0-Bus"},
    Endefall{"umgeleitet", 0x349F, "Anruf umgeleitet"},
    Endefall{"vst", 0x34E6, "Abbruch durch VSt"},
    Endefall{"anderer", 0x3301, "13057"},
    Endefall{"mit_vorzeichen", 0x8001, "-32767"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Nachrichten, InfoIndBekommtInfoRespMitEigenerPlciUndNummer)
{
    Platz p;
    p.anmelden();
    // INFO_IND with message number 0x0203 and PLCI 0x01020304, followed by an info number and an
    // info element, neither of which is echoed.
    p.hole(sim::nachricht(ID, 0x08, 0x82, 0x0203, le32(0x01020304) + le16(0x0018) + bytes({2, 0x81, 0x90})));
    ASSERT_EQ(p.vst->gesendet.size(), 1);
    // The INFO_RESP is 12 bytes: the header with the message number as bytes 3 2, then the PLCI.
    EXPECT_EQ(hex(p.vst->gesendet[0].nachricht), hex(bytes({12, 0, ID, 0, 0x08, 0x83, 3, 2}) + le32(0x01020304)));
    EXPECT_TRUE(p.zeilen.isEmpty());
}

// A short message is read as far as it goes, with zeros for the rest of its
// record, and answered; one without a whole header is dropped.
TEST(Nachrichten, KurzeNachrichtenWerdenMitNullenBeantwortet)
{
    Platz p;
    p.anmelden();
    // Only three PLCI bytes arrive, so the answer's fourth PLCI byte is zero.
    p.hole(sim::nachricht(ID, 0x08, 0x82, 1, bytes({1, 2, 3})));
    // A Reason of a single byte 0x90 is read with a zero high byte as 0x0090, which gives the line
    // "Rufbehandlung: 144".
    p.hole(sim::nachricht(ID, 0x04, 0x82, 2, le32(5) + bytes({0x90})));
    // Five bytes are less than the eight-byte header, so this message gets no answer and no line.
    p.hole(bytes({12, 0, ID, 0, 0x04}));
    // The header announces a Reason that was not received.
    p.hole(sim::nachricht(ID, 0x04, 0x82, 3, le32(5), 14));
    // An INFO_IND with no parameters is answered with PLCI 0.
    p.hole(sim::nachricht(ID, 0x08, 0x82, 4, {}));
    ASSERT_EQ(p.vst->gesendet.size(), 4);
    EXPECT_EQ(hex(p.vst->gesendet[0].nachricht), hex(bytes({12, 0, ID, 0, 0x08, 0x83, 1, 0, 1, 2, 3, 0})));
    EXPECT_EQ(hex(p.vst->gesendet[1].nachricht), hex(bytes({12, 0, ID, 0, 0x04, 0x83, 2, 0}) + le32(5)));
    EXPECT_EQ(hex(p.vst->gesendet[2].nachricht), hex(bytes({12, 0, ID, 0, 0x04, 0x83, 3, 0}) + le32(5)));
    EXPECT_EQ(hex(p.vst->gesendet[3].nachricht), hex(bytes({12, 0, ID, 0, 0x08, 0x83, 4, 0}) + le32(0)));
    // Two lines for the two DISCONNECT_INDs. They are prepended, so the later Reason of 0 comes
    // first.
    EXPECT_EQ(p.zeilen.size(), 2);
    EXPECT_EQ(p.zeilen.value(0).section(u'\t', 1), QStringLiteral("Rufbehandlung: 0"));
    EXPECT_EQ(p.zeilen.value(1).section(u'\t', 1), QStringLiteral("Rufbehandlung: 144"));
}

TEST(Nachrichten, BestaetigungenWerdenEinzelnAbgeholtUndVerworfen)
{
    Platz p;
    p.isdn.capi_anmelden();
    // Counted after registration, so the LISTEN_REQ is not mistaken for an answer.
    const qsizetype nach_listen = p.vst->gesendet.size();
    p.vst->warteschlange = {
        sim::nachricht(ID, 0x05, 0x81, 1, le32(1) + le16(0)),           // LISTEN_CONF
        sim::nachricht(ID, 0x01, 0x81, 0, le32(0x101) + le16(0)),       // ALERT_CONF
        sim::nachricht(ID, 0x02, 0x81, 1, le32(0x201) + le16(0)),       // CONNECT_CONF
        sim::nachricht(ID, 0x03, 0x82, 4, le32(0x201)),                 // CONNECT_ACTIVE_IND
        connect_ind(5, 0x301, gerufen("4711") + anrufer(0x21, 0x80, "301234") + REST),
    };
    // Each poll takes exactly one confirmation or CONNECT_ACTIVE_IND from the queue and sends
    // nothing for it.
    for (int lauf = 1; lauf <= 4; ++lauf) {
        p.isdn.capi_hole_nachricht();
        EXPECT_EQ(p.vst->warteschlange.size(), size_t(5 - lauf));
    }
    EXPECT_EQ(p.vst->gesendet.size(), nach_listen);
    EXPECT_TRUE(p.zeilen.isEmpty());
    p.isdn.capi_hole_nachricht();
    EXPECT_EQ(p.zeilen.size(), 1);
    // The CONNECT_IND behind them gets its alert and its response.
    EXPECT_EQ(p.vst->gesendet.size(), nach_listen + 2);

    // Nothing waiting: nothing changes.
    p.isdn.capi_hole_nachricht();
    EXPECT_EQ(p.zeilen.size(), 1);
    EXPECT_EQ(p.vst->gesendet.size(), nach_listen + 2);
    // Six polls: four for the discarded messages, one for the call and one with an empty queue.
    // Registration itself does not poll.
    EXPECT_EQ(p.vst->abrufe, 6);
}

TEST(Nachrichten, NeuesteZeileZuerst)
{
    Platz p;
    p.anmelden();
    p.hole(connect_ind(1, 0x301, gerufen("4711") + anrufer(0x21, 0x80, "301234") + REST));
    // 75 seconds after 09:30:05 the clock reads 09:31:20.
    p.uhr = p.uhr.addSecs(75);
    p.hole(sim::nachricht(ID, 0x04, 0x82, 2, le32(0x301) + le16(0x3490)));
    EXPECT_EQ(p.zeilen, (QStringList{"09:31:20\tRufbehandlung: Anrufer hat aufgelegt",
                                     "09:30:05\tEingang: <0301234> ruft: <4711>"}));
}

TEST(Nachrichten, KurzerAnrufLiestNichtsVomVorigen)
{
    Platz p;
    p.anmelden();
    p.hole(connect_ind(1, 0x301, gerufen("4711") + anrufer(0x21, 0x80, "301234") + REST));
    // Its calling number lies where the first call's bytes were.
    p.hole(connect_ind(2, 0x302, gerufen("4711")));
    ASSERT_EQ(p.zeilen.size(), 2);
    EXPECT_EQ(p.letzte_zeile(), QStringLiteral("Eingang: <nicht erkannt> ruft: <4711>"));
    ASSERT_EQ(p.vst->gesendet.size(), 4);
    EXPECT_EQ(hex(p.vst->gesendet[2].nachricht), hex(alert_req(0x302)));
    // The newest call's PLCI replaces the previous one.
    EXPECT_EQ(p.isdn.letzter_anruf().PLCI, 0x302u);
}

// ---------------------------------------------------------------------------
// The platform's library

TEST(Bibliothek, LaedtDieBibliothekDesSystemsUndSonstNichts)
{
    EXPECT_NE(lade_capi(standard_capi_pfad()), nullptr);
    QTemporaryDir ordner;
    const QString keine = ordner.filePath(QStringLiteral("libcapi20.so.3"));
    // A missing file, a file that is not a shared object, and a library without the CAPI symbols
    // all give a null result.
    EXPECT_EQ(lade_capi(keine), nullptr);
    QFile datei(keine);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("kein ELF");
    datei.close();
    EXPECT_EQ(lade_capi(keine), nullptr);
    // A library without the CAPI calls.
    EXPECT_EQ(lade_capi(QStringLiteral("libm.so.6")), nullptr);
}

// The library is looked up as the dynamic linker looks it up, so that one
// installed elsewhere is found through the linker's path.
TEST(Bibliothek, WirdBeimNamenGesucht)
{
    QProcess prozess;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    // The child process finds the test library only through the directory added to the linker's
    // search path.
    umgebung.insert(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(QStringLiteral(VERMITTLUNG)).path());
    prozess.setProcessEnvironment(umgebung);
    prozess.start(QStringLiteral(CAPI_PROZESS), {});
    ASSERT_TRUE(prozess.waitForFinished(10000));
    EXPECT_EQ(prozess.exitCode(), 0);
    // The test library hands out id 7; the platform's answers 0 on a machine without a controller.
    EXPECT_EQ(prozess.readAllStandardOutput().trimmed(), QByteArray("7"));
}

// What the library hands out is read by its length field, never beyond it,
// and no further than the largest record the monitor reads.
struct Lesefall {
    const char* name;
    QByteArray ausgegeben;
    QByteArray gelesen;
};

class Lesen : public testing::TestWithParam<Lesefall> {};

TEST_P(Lesen, LiestNurWasDieNachrichtHat)
{
    const auto& fall = GetParam();
    // The dynamic linker returns the instance already loaded for this path. This gives the test
    // the same queue that lade_capi's get call empties.
    void* handle = dlopen(VERMITTLUNG, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    const auto reihe_ein = reinterpret_cast<void (*)(const unsigned char*, unsigned)>(dlsym(handle, "vermittlung_reihe_ein"));
    ASSERT_NE(reihe_ein, nullptr);
    {
        const auto capi = lade_capi(QStringLiteral(VERMITTLUNG));
        ASSERT_NE(capi, nullptr);
        uint32_t id = 0;
        capi->CAPI_REGISTER(3072, 2, 7, 2048, id);
        reihe_ein(reinterpret_cast<const unsigned char*>(fall.ausgegeben.constData()), unsigned(fall.ausgegeben.size()));
        QByteArray n;
        // The byte count read is set by the message's length field and is capped at 114, not set
        // by the buffer size.
        ASSERT_EQ(capi->CAPI_GET_MESSAGE(id, n), 0u);
        EXPECT_EQ(hex(n), hex(fall.gelesen));
        // The simulated library returns its nonzero no-message code once the queue is empty.
        EXPECT_NE(capi->CAPI_GET_MESSAGE(id, n), 0u);  // nothing more waiting
    }
    dlclose(handle);
}

const QByteArray INFO = sim::nachricht(ID, 0x08, 0x82, 3, bytes({1, 2, 3}));
// More than 114 bytes, so only the first 114 may be read.
const QByteArray LANGER_ANRUF = connect_ind(1, 0x301, gerufen("4711") + anrufer(0x21, 0x80, "301234") + QByteArray(120, 'x'));

// A buffer shorter than a header is still returned as given. Trailing bytes beyond the length
// field are not read.
INSTANTIATE_TEST_SUITE_P(Faelle, Lesen, testing::Values(
    Lesefall{"kurz", INFO, INFO},
    Lesefall{"kuerzer_als_ein_kopf", bytes({5, 0, ID, 0, 0x04}), bytes({5, 0, ID, 0, 0x04})},
    Lesefall{"laenge_kuerzer_als_der_puffer", INFO + "rest", INFO},
    Lesefall{"laenger_als_der_groesste_satz", LANGER_ANRUF, LANGER_ANRUF.first(114)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
