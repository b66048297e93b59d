/*
 * Helpers for tests that run the Qt event loop until a condition holds, and that speak the message
 * framing over TCP from either side. warte_bis is the core wait: the other waits post a flag
 * through the event loop or poll, then hand the condition to it. Gegenstelle is a connecting
 * client and RohServer a listening server. Both append received bytes to a buffer and let
 * nimm_nachrichten cut out whole messages, leaving any incomplete tail for the next read.
 * erwarte_wort reads from a cursor owned by the caller, so across calls each message is looked at
 * only once.
 */
#include "test_hilfen.h"

#include "common/protokoll.h"
#include "common/text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

bool warte_bis(const std::function<bool()>& bedingung, int ms)
{
    const QDeadlineTimer frist(ms);
    // Wakes the wait at the deadline when nothing else happens; a wait nested
    // in this one may have taken its timeout, so it is set again.
    QTimer wecker;
    wecker.setSingleShot(true);
    while (!bedingung() && !frist.hasExpired()) {
        if (!wecker.isActive())
            wecker.start(int(frist.remainingTime()));
        // WaitForMoreEvents blocks until some event arrives, so without the timer this call could
        // sleep past the deadline.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // The condition is checked once more, so one that became true just as the deadline passed
    // still counts as met.
    return bedingung();
}

bool warte_auf_warteschlange()
{
    // Shared: after a failed wait the call may still come.
    auto gelaufen = std::make_shared<bool>(false);
    // A queued call runs only after the events posted before it, so its flag means the queue up to
    // here has been handled.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [gelaufen] { *gelaufen = true; }, Qt::QueuedConnection);
    return warte_bis([gelaufen] { return *gelaufen; });
}

void pumpe_runden(int n)
{
    for (int i = 0; i < n; ++i) {
        auto rum = std::make_shared<bool>(false);
        QTimer::singleShot(0, [rum] { *rum = true; });
        warte_bis([rum] { return *rum; });
    }
}

void bei_naechstem_fenster(std::function<void(QDialog*)> handeln)
{
    // Both live on the heap because the polling lambda outlives this call, and aufhoeren frees
    // them; the timer goes by deleteLater because it is freed from inside its own timeout.
    auto* uhr = new QTimer;
    auto* frist = new QDeadlineTimer(10000);
    const auto aufhoeren = [uhr, frist] {
        uhr->stop();
        uhr->deleteLater();
        delete frist;
    };
    QObject::connect(uhr, &QTimer::timeout, uhr, [uhr, frist, aufhoeren, handeln = std::move(handeln)] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) {
            if (!frist->hasExpired())
                return;
            ADD_FAILURE() << "no modal window opened within 10 s";
            aufhoeren();
            return;
        }
        // Polling stops before handeln runs, so handeln is called at most once even if it runs the
        // event loop itself.
        aufhoeren();
        handeln(d);
    });
    uhr->start(5);
}

Gegenstelle::Gegenstelle(uint16_t port, const QHostAddress& von) : socket(std::make_unique<QTcpSocket>())
{
    QObject::connect(socket.get(), &QTcpSocket::readyRead, [this] { lies(); });
    if (!von.isNull())
        socket->bind(von);
    socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    warte_bis([this] { return verbunden(); });
}

void Gegenstelle::sende(const QString& payload)
{
    sende_roh(g_msg_anfang + nach_cp1252(payload) + g_msg_ende);
}

void Gegenstelle::sende_roh(const QByteArray& bytes)
{
    socket->write(bytes);
    socket->flush();
}

void Gegenstelle::lies()
{
    puffer.append(socket->readAll());
    liste += nimm_nachrichten(puffer);
}

QStringList nimm_nachrichten(QByteArray& puffer)
{
    QStringList nachrichten;
    for (;;) {
        const qsizetype anfang = puffer.indexOf(g_msg_anfang);
        // When the start marker is missing, anfang is -1 and the search starts at 0, but the check
        // below returns either way.
        const qsizetype ende = puffer.indexOf(g_msg_ende, anfang + 1);
        if (anfang < 0 || ende < 0)
            return nachrichten;
        nachrichten.append(aus_cp1252(QByteArrayView(puffer).sliced(anfang + 1, ende - anfang - 1)));
        // Any bytes before the start marker are dropped together with the message.
        puffer.remove(0, ende + ENDE_LAENGE);
    }
}

QString erwarte_wort(const QStringList& liste, qsizetype& gelesen, const QString& wort, int ms)
{
    QString gefunden;
    warte_bis([&] {
        // Messages that do not match also move the cursor, so later calls skip them.
        while (gelesen < liste.size()) {
            const QString& p = liste[gelesen++];
            if (schluesselwort(p) == wort) {
                gefunden = p;
                return true;
            }
        }
        return false;
    }, ms);
    // On timeout this is an empty string.
    return gefunden;
}

QString Gegenstelle::erwarte(const QString& wort, int ms)
{
    return erwarte_wort(liste, gelesen, wort, ms);
}

QStringList Gegenstelle::mit_wort(const QString& wort) const
{
    QStringList treffer;
    for (const QString& p : liste)
        if (schluesselwort(p) == wort)
            treffer.append(p);
    return treffer;
}

RohServer::RohServer()
{
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
        while (server.hasPendingConnections()) {
            // A new connection replaces the previous one and clears the buffer, and the check
            // below then ignores data still arriving on older sockets.
            verbindung = server.nextPendingConnection();
            puffer.clear();
            QObject::connect(verbindung, &QTcpSocket::readyRead, verbindung, [this, s = verbindung] {
                if (s != verbindung)
                    return;
                puffer.append(s->readAll());
                empfangen += nimm_nachrichten(puffer);
            });
        }
    });
}

void RohServer::sende_roh(const QByteArray& bytes)
{
    verbindung->write(bytes);
    verbindung->flush();
}

QString RohServer::erwarte(const QString& wort)
{
    return erwarte_wort(empfangen, gelesen, wort, 5000);
}
