// Small helpers shared by the test executables.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <memory>

// Waits on the event loop until bedingung holds or ms milliseconds have passed;
// the condition is looked at after each event.
bool warte_bis(const std::function<bool()>& bedingung, int ms = 5000);
// Waits until everything queued on the event loop so far has been handled: a
// call queued now runs after the queued calls and posted events before it.
bool warte_auf_warteschlange();
// Lets the event loop go round n times, each round handling whatever is ready by then.
void pumpe_runden(int n);

// A control of a window, found by its name; the nth of a row of controls
// is named name_n.
template <typename T>
T* kind(const QWidget& fenster, const char* name)
{
    T* k = fenster.findChild<T*>(QString::fromUtf8(name));
    // A name that is not there fails the test instead of crashing it.
    if (!k)
        throw std::runtime_error(std::string("no control named ") + name);
    return k;
}
template <typename T>
T* kind(const QWidget& fenster, const char* name, int n)
{
    return kind<T>(fenster, QStringLiteral("%1_%2").arg(QString::fromUtf8(name)).arg(n).toUtf8().constData());
}
template <typename T>
QList<T*> kinder(const QWidget& fenster, const char* name, int anzahl)
{
    QList<T*> liste;
    for (int n = 0; n < anzahl; ++n)
        liste.append(kind<T>(fenster, name, n));
    return liste;
}

class QDialog;
// Runs handeln on the next modal window as soon as it is open; the window
// stays open unless handeln closes it. No window within 10 s fails the test.
void bei_naechstem_fenster(std::function<void(QDialog*)> handeln);

// Waits for the next payload with keyword wort in liste, from position gelesen on.
QString erwarte_wort(const QStringList& liste, qsizetype& gelesen, const QString& wort, int ms);

// Cuts every whole framed message out of what a peer received; the payloads, decoded.
QStringList nimm_nachrichten(QByteArray& puffer);

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A raw peer on the wire: sends framed payloads and collects the payloads it receives.
class Gegenstelle {
public:
    // von: the local address to connect from (any loopback address).
    explicit Gegenstelle(uint16_t port, const QHostAddress& von = QHostAddress());
    bool verbunden() const { return socket->state() == QAbstractSocket::ConnectedState; }
    void sende(const QString& payload);          // framed, Windows-1252
    void sende_roh(const QByteArray& bytes);     // exactly these bytes
    // Waits for the next payload whose keyword is wort; empty when none came in time.
    QString erwarte(const QString& wort, int ms = 5000);
    // Every payload received so far, in order.
    QStringList empfangen() const { return liste; }
    QStringList mit_wort(const QString& wort) const;
    void vergiss() { liste.clear(); gelesen = 0; }
    void trenne() { socket->abort(); }

    std::unique_ptr<QTcpSocket> socket;

private:
    void lies();
    QByteArray puffer;
    QStringList liste;
    qsizetype gelesen = 0;
};

// A bare server in the test's hands: takes connections and collects the
// payloads of the latest one.
class RohServer {
public:
    RohServer();
    uint16_t port() const { return server.serverPort(); }
    void sende_roh(const QByteArray& bytes);
    bool warte_auf(qsizetype anzahl) { return warte_bis([&] { return empfangen.size() >= anzahl; }); }
    // Waits for the next payload with this keyword, counting from the last call.
    QString erwarte(const QString& wort);
    void trenne() { verbindung->abort(); }

    QTcpServer server;
    QTcpSocket* verbindung = nullptr;
    QStringList empfangen;
    qsizetype gelesen = 0;

private:
    QByteArray puffer;
};
