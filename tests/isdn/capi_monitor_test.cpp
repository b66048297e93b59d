// The call monitor against a simulated exchange: registration, every message
// it reads and sends, the telephone status and the call-back.
#include "isdn/platz.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------------------
// Registration and release

TEST(Anmeldung, RegistriertUndHoertAufJedenDienst)
{
    Platz p;
    p.isdn.capi_anmelden();
    EXPECT_EQ(p.vst->anmeldung, (QList<uint32_t>{3072, 2, 7, 2048}));
    EXPECT_EQ(p.isdn.capi_appl_id, 7u);
    ASSERT_EQ(p.vst->gesendet.size(), 1);
    EXPECT_EQ(p.vst->gesendet[0].appl_id, 7u);
    EXPECT_EQ(hex(p.vst->gesendet[0].nachricht),
              hex(bytes({26, 0, 7, 0, 0x05, 0x80, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0})));

    p.isdn.capi_abmelden();
    EXPECT_EQ(p.vst->freigegeben, (QList<uint32_t>{7}));
}

TEST(Anmeldung, AbgelehntBleibtDieNullUndJederAbrufEndetSofort)
{
    Platz p;
    p.vst->anmeldung_ergebnis = 0x1009;  // not installed
    p.isdn.capi_anmelden();
    EXPECT_EQ(p.isdn.capi_appl_id, 0u);
    // The LISTEN_REQ still goes out, under id 0, and nothing is examined.
    ASSERT_EQ(p.vst->gesendet.size(), 1);
    EXPECT_EQ(p.vst->gesendet[0].appl_id, 0u);

    p.vst->warteschlange.push_back(connect_ind(1, 0x101, gerufen("4711") + anrufer(0x21, 0x80, "301234") + REST));
    p.isdn.capi_hole_nachricht();
    EXPECT_EQ(p.vst->abrufe, 1);
    EXPECT_EQ(p.vst->warteschlange.size(), 1u);
    EXPECT_TRUE(p.zeilen.isEmpty());
    EXPECT_EQ(p.vst->gesendet.size(), 1);
}

TEST(Anmeldung, OhneBibliothekTutNichts)
{
    Platz p;
    p.isdn.capi.reset();
    p.isdn.capi_anmelden();
    p.isdn.capi_hole_nachricht();
    p.isdn.capi_abmelden();
    EXPECT_EQ(p.isdn.capi_appl_id, 0u);
    EXPECT_TRUE(p.zeilen.isEmpty());
}

// ---------------------------------------------------------------------------
// Incoming calls

struct Anruffall {
    const char* name;
    QByteArray nachricht;
    const char* zeile;  // nullptr: the poll ends silently
};

class Anruf : public testing::TestWithParam<Anruffall> {};

TEST_P(Anruf, ZeileUndAntwortenOhneDenAnrufAnzunehmen)
{
    const auto& fall = GetParam();
    Platz p;
    p.anmelden();
    p.hole(fall.nachricht);
    if (!fall.zeile) {
        EXPECT_TRUE(p.zeilen.isEmpty());
        EXPECT_TRUE(p.vst->gesendet.isEmpty());
        return;
    }
    ASSERT_EQ(p.zeilen.size(), 1);
    EXPECT_EQ(p.zeilen[0], QStringLiteral("09:30:05\t") + QString::fromUtf8(fall.zeile));
    // First the alert, then the reject: the call is never taken.
    ASSERT_EQ(p.vst->gesendet.size(), 2);
    EXPECT_EQ(hex(p.vst->gesendet[0].nachricht), hex(alert_req(0x10203)));
    EXPECT_EQ(hex(p.vst->gesendet[1].nachricht), hex(connect_resp(0x1234, 0x10203)));
    EXPECT_EQ(p.vst->gesendet[1].appl_id, uint32_t(ID));
}

// Octet 3a: 0x80 presentation allowed, 0xA0 restricted.
const QByteArray LANG_GERUFEN = gerufen(QByteArray(94, '5'));  // 95 length byte and 96 bytes in all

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
              nullptr},
    // Its length byte is the 101st parameter byte.
    Anruffall{"laengenbyte_hinter_den_100_bytes",
              connect_ind(0x1234, 0x10203, gerufen(QByteArray(98, '5')) + anrufer(0x21, 0x80, "301234") + REST), nullptr},
    Anruffall{"laengenbyte_hinter_der_nachricht", connect_ind(0x1234, 0x10203, gerufen("4711")), nullptr},
    Anruffall{"ziffern_hinter_der_nachricht",
              connect_ind(0x1234, 0x10203, gerufen("4711") + bytes({12, 0x21, 0x80}) + "3012"), nullptr},
    // The header announces fewer bytes than came: the rest is not read.
    Anruffall{"kopf_kuerzer_als_empfangen",
              connect_ind(0x1234, 0x10203, gerufen("4711") + anrufer(0x21, 0x80, "301234") + REST, 8 + 6 + 6 + 3),
              nullptr},
    Anruffall{"ohne_plci", sim::nachricht(ID, 0x02, 0x82, 0x1234, bytes({3, 2, 1})), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The end of a call and other messages

struct Endefall {
    const char* name;
    uint16_t reason;
    const char* text;
};

class Ende : public testing::TestWithParam<Endefall> {};

TEST_P(Ende, ZeileUndAntwortMitEigenerPlciUndNummer)
{
    const auto& fall = GetParam();
    Platz p;
    p.anmelden();
    p.hole(sim::nachricht(ID, 0x04, 0x82, 0x0F0E, le32(0x80A0B0C) + le16(fall.reason)));
    ASSERT_EQ(p.zeilen.size(), 1);
    EXPECT_EQ(p.letzte_zeile(), QStringLiteral("Rufbehandlung: ") + QString::fromUtf8(fall.text));
    ASSERT_EQ(p.vst->gesendet.size(), 1);
    EXPECT_EQ(hex(p.vst->gesendet[0].nachricht), hex(bytes({12, 0, ID, 0, 0x04, 0x83, 0x0E, 0x0F}) + le32(0x80A0B0C)));
}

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
    p.hole(sim::nachricht(ID, 0x08, 0x82, 0x0203, le32(0x01020304) + le16(0x0018) + bytes({2, 0x81, 0x90})));
    ASSERT_EQ(p.vst->gesendet.size(), 1);
    EXPECT_EQ(hex(p.vst->gesendet[0].nachricht), hex(bytes({12, 0, ID, 0, 0x08, 0x83, 3, 2}) + le32(0x01020304)));
    EXPECT_TRUE(p.zeilen.isEmpty());
}

TEST(Nachrichten, ZuKurzeNachrichtenWerdenNichtBeantwortet)
{
    Platz p;
    p.anmelden();
    p.hole(sim::nachricht(ID, 0x08, 0x82, 1, bytes({1, 2, 3})));
    p.hole(sim::nachricht(ID, 0x04, 0x82, 2, le32(5) + bytes({0x90})));
    p.hole(bytes({12, 0, ID, 0, 0x04}));
    // The header announces a Reason that was not received.
    p.hole(sim::nachricht(ID, 0x04, 0x82, 3, le32(5), 14));
    EXPECT_TRUE(p.vst->gesendet.isEmpty());
    EXPECT_TRUE(p.zeilen.isEmpty());
}

TEST(Nachrichten, BestaetigungenWerdenEinzelnAbgeholtUndVerworfen)
{
    Platz p;
    p.isdn.capi_anmelden();
    const qsizetype nach_listen = p.vst->gesendet.size();
    p.vst->warteschlange = {
        sim::nachricht(ID, 0x05, 0x81, 1, le32(1) + le16(0)),           // LISTEN_CONF
        sim::nachricht(ID, 0x01, 0x81, 0, le32(0x101) + le16(0)),       // ALERT_CONF
        sim::nachricht(ID, 0x02, 0x81, 1, le32(0x201) + le16(0)),       // CONNECT_CONF
        sim::nachricht(ID, 0x03, 0x82, 4, le32(0x201)),                 // CONNECT_ACTIVE_IND
        connect_ind(5, 0x301, gerufen("4711") + anrufer(0x21, 0x80, "301234") + REST),
    };
    for (int lauf = 1; lauf <= 4; ++lauf) {
        p.isdn.capi_hole_nachricht();
        EXPECT_EQ(p.vst->warteschlange.size(), size_t(5 - lauf));
    }
    EXPECT_EQ(p.vst->gesendet.size(), nach_listen);
    EXPECT_TRUE(p.zeilen.isEmpty());
    p.isdn.capi_hole_nachricht();
    EXPECT_EQ(p.zeilen.size(), 1);
    EXPECT_EQ(p.vst->gesendet.size(), nach_listen + 2);

    // Nothing waiting: nothing changes.
    p.isdn.capi_hole_nachricht();
    EXPECT_EQ(p.zeilen.size(), 1);
    EXPECT_EQ(p.vst->gesendet.size(), nach_listen + 2);
    EXPECT_EQ(p.vst->abrufe, 6);
}

TEST(Nachrichten, NeuesteZeileZuerst)
{
    Platz p;
    p.anmelden();
    p.hole(connect_ind(1, 0x301, gerufen("4711") + anrufer(0x21, 0x80, "301234") + REST));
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
    EXPECT_EQ(p.zeilen.size(), 1);
    EXPECT_EQ(p.vst->gesendet.size(), 2);
    EXPECT_EQ(p.isdn.connect_ind.PLCI, 0x302u);
    EXPECT_EQ(p.isdn.connect_ind.erhalten, 6);
}

// ---------------------------------------------------------------------------
// The platform's library

TEST(Bibliothek, LaedtDieBibliothekDesSystemsUndSonstNichts)
{
    EXPECT_NE(lade_capi(standard_capi_pfad()), nullptr);
    QTemporaryDir ordner;
    const QString keine = ordner.filePath(QStringLiteral("libcapi20.so.3"));
    EXPECT_EQ(lade_capi(keine), nullptr);
    QFile datei(keine);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("kein ELF");
    datei.close();
    EXPECT_EQ(lade_capi(keine), nullptr);
    // A library without the CAPI calls.
    EXPECT_EQ(lade_capi(QStringLiteral("libm.so.6")), nullptr);
}

}  // namespace
