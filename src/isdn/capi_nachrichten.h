// CAPI 2.0 messages as the call monitor sends and reads them: little-endian,
// an 8-byte header (total length, application id, command, subcommand,
// message number), then the parameters; a struct is a length byte and its bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

namespace capi {

constexpr int KOPF_LAENGE = 8;

// Command and subcommand as one number: command in the high byte.
constexpr uint16_t CONNECT_IND = 0x0282;
constexpr uint16_t INFO_IND = 0x0882;
constexpr uint16_t DISCONNECT_IND = 0x0482;
constexpr uint16_t CONNECT_CONF = 0x0281;

struct Kopf {
    uint16_t laenge = 0;
    uint16_t appl_id = 0;
    uint8_t befehl = 0;
    uint8_t unterbefehl = 0;
    uint16_t nummer = 0;
    uint16_t art() const { return uint16_t(befehl << 8 | unterbefehl); }
};

// Empty when fewer than 8 bytes are there.
std::optional<Kopf> lies_kopf(QByteArrayView nachricht);
uint16_t lies_16(QByteArrayView b, qsizetype ab);
uint32_t lies_32(QByteArrayView b, qsizetype ab);

QByteArray listen_req(uint32_t appl_id);
QByteArray alert_req(uint32_t appl_id, uint32_t plci);
QByteArray connect_resp(uint32_t appl_id, uint16_t nummer, uint32_t plci);
QByteArray info_resp(uint32_t appl_id, uint16_t nummer, uint32_t plci_oder_ncci);
QByteArray disconnect_resp(uint32_t appl_id, uint16_t nummer, uint32_t plci);
// The call-back: to nummer, cut or filled with '0' to 12 digits, from msn,
// cut or filled with blanks to 8.
QByteArray connect_req(uint32_t appl_id, uint16_t nummer, const QString& ziel, const QString& msn);
QByteArray disconnect_req(uint32_t appl_id, uint16_t nummer, uint32_t plci);

struct Rufnummern {
    QString anrufer;
    QString gerufen;
};

// The called and the calling number from the parameter bytes of a CONNECT_IND
// that follow its PLCI and CIP value (Called party number, then Calling party
// number). Empty when a length byte or the bytes it announces lie beyond the
// bytes given.
std::optional<Rufnummern> lies_rufnummern(QByteArrayView parameter);

// The text of a DISCONNECT_IND's Reason for the incoming-call list.
QString grund_text(uint16_t reason);

}  // namespace capi
