// tablomat-probe: sends the messages read from standard input to a board
// server and prints every message that comes back.
//
// Each input line (UTF-8) is one payload; the two characters "\t" stand for
// the field separator. Output: keyword and fields joined by " | ".

#include "common/protokoll.h"
#include "common/text.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace {

// Flushes after every line, so each message shows up at once even when the output goes to a pipe.
void schreibe(FILE* ziel, const QString& zeile)
{
    std::fputs(zeile.toUtf8().constData(), ziel);
    std::fputc('\n', ziel);
    std::fflush(ziel);
}

// Control characters would break the one-message-per-line output.
QString sichtbar(const QString& text)
{
    // Characters are escaped as two lowercase hex digits, so 0x07 becomes \x07 and 0x1B becomes
    // \x1b.
    QString aus;
    for (const QChar c : text) {
        if (c == u'\r')
            aus += u"\\r";
        else if (c == u'\n')
            aus += u"\\n";
        else if (c == u'\t')
            aus += u"\\t";
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            aus += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            aus += c;
    }
    return aus;
}

void zeige(const QByteArray& payload)
{
    // The payload is decoded from CP1252 and split into fields, and each field is escaped on its
    // own, so the joined result is always a single line.
    QStringList f = felder(aus_cp1252(payload));
    for (QString& teil : f)
        teil = sichtbar(teil);
    schreibe(stdout, f.join(u" | "));
}

// Cuts every complete message out of the buffer; the rest waits for more bytes.
void schneide(QByteArray& puffer)
{
    qsizetype ende;
    // Each pass handles the first end marker. A start marker found after that end marker belongs
    // to a later message, so it counts as absent. In that case everything up to the end marker is
    // reported as stray bytes. For example, "xy", the start marker, "A" and the end marker give
    // muell = 2, report "xy" and show "A".
    while ((ende = puffer.indexOf(g_msg_ende)) >= 0) {
        const qsizetype anfang = puffer.indexOf(g_msg_anfang);
        const bool hat_anfang = anfang >= 0 && anfang < ende;
        const qsizetype muell = hat_anfang ? anfang : ende;
        if (muell > 0)
            schreibe(stderr, QStringLiteral("tablomat-probe: Bytes ohne Nachrichtenanfang: %1")
                                 .arg(sichtbar(aus_cp1252(puffer.left(muell)))));
        if (hat_anfang)
            zeige(puffer.mid(anfang + 1, ende - anfang - 1));
        // Drops everything up to and including the end marker, whether or not a message was shown;
        // what follows waits for the next pass or the next readyRead.
        puffer.remove(0, ende + ENDE_LAENGE);
    }
}

QList<QByteArray> lies_eingabe()
{
    QFile ein;
    // If standard input cannot be opened, nothing is sent, but the program still connects and
    // waits.
    if (!ein.open(stdin, QIODevice::ReadOnly))
        return {};
    QList<QByteArray> payloads;
    for (QByteArray zeile : ein.readAll().split('\n')) {
        if (zeile.endsWith('\r'))
            zeile.chop(1);
        // Strips a trailing CR so CRLF input works; blank lines send nothing.
        if (zeile.isEmpty())
            continue;
        const QString text = QString::fromUtf8(zeile).replace(QStringLiteral("\\t"), g_trenner);
        payloads.append(nach_cp1252(text));
    }
    return payloads;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Sends one message per input line (fields separated by \\t) to a Tablomat server\n"
        "and prints the messages received, fields separated by \" | \".");
    parser.addHelpOption();
    parser.addOption({"host", "Server address (default 127.0.0.1).", "H", "127.0.0.1"});
    parser.addOption({"port", "Server port (default 4798).", "P", "4798"});
    parser.addOption({"wait", "Milliseconds to keep listening after the input is sent (default 1000).",
                      "MS", "1000"});
    parser.process(app);

    bool port_ok = false, wait_ok = false;
    const uint port = parser.value("port").toUInt(&port_ok);
    const int warte_ms = parser.value("wait").toInt(&wait_ok);
    // toUInt accepts values above 65535, so the range is checked here; bad options end with exit
    // code 2.
    if (!port_ok || port == 0 || port > 65535 || !wait_ok || warte_ms < 0) {
        schreibe(stderr, "tablomat-probe: ungültiger Wert für --port oder --wait");
        return 2;
    }

    const QList<QByteArray> payloads = lies_eingabe();
    QTcpSocket sock;
    QByteArray puffer;
    bool verbunden = false;
    bool warte_laeuft = false;

    const auto fertig = [&] {
        if (!puffer.isEmpty())
            schreibe(stderr, QStringLiteral("tablomat-probe: unvollständige Nachricht, %1 Bytes")
                                 .arg(puffer.size()));
        app.exit(0);
    };
    // The wait starts once everything has left the socket.
    const auto starte_warte = [&] {
        // Called after connecting and after every bytesWritten; it arms the timer only once, and
        // only when the write buffer is empty, so the wait counts from the moment all input has
        // left the socket.
        if (warte_laeuft || sock.bytesToWrite() > 0)
            return;
        warte_laeuft = true;
        QTimer::singleShot(warte_ms, &app, fertig);
    };

    QObject::connect(&sock, &QTcpSocket::connected, [&] {
        verbunden = true;
        // The pieces of each payload, as in_stuecke cuts them, are queued back to back in input
        // order.
        for (const QByteArray& payload : payloads)
            for (const QByteArray& stueck : in_stuecke(payload, STUECK_CLIENT))
                sock.write(stueck);
        starte_warte();
    });
    QObject::connect(&sock, &QTcpSocket::bytesWritten, starte_warte);
    QObject::connect(&sock, &QTcpSocket::readyRead, [&] {
        puffer += sock.readAll();
        schneide(puffer);
    });
    QObject::connect(&sock, &QTcpSocket::disconnected, [&] {
        schreibe(stderr, "tablomat-probe: Verbindung vom Server getrennt");
        fertig();
    });
    QObject::connect(&sock, &QTcpSocket::errorOccurred, [&] {
        if (verbunden)
            return;  // a closed connection is handled by disconnected
        schreibe(stderr, QStringLiteral("tablomat-probe: keine Verbindung zu %1:%2: %3")
                             .arg(parser.value("host")).arg(port).arg(sock.errorString()));
        // A failed connection ends with exit code 1, while the end of the wait or a disconnect
        // ends with 0.
        app.exit(1);
    });

    sock.connectToHost(parser.value("host"), quint16(port));
    const int rc = app.exec();
    sock.disconnect();  // closing on destruction must not report again
    return rc;
}
