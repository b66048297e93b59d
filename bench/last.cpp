// tablomat-last: load figures of the board server with a full board.
//
// The server runs in this process on a temporary folder whose database holds
// 8000 used places. The workstations run in a second process (this program
// again, with --client-mode), so the server's event loop has its thread and
// its memory to itself. Each figure is printed on one line.

#include "common/gemeinsam.h"
#include "common/nachrichten.h"
#include "common/protokoll.h"
#include "common/text.h"
#include "server/crypt_text.h"
#include "server/datenbank.h"
#include "server/form3.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

const QString PASSWORT = QStringLiteral("geheim");
// Client process to server process: the storm begins, the storm is over.
const QByteArray STURM_ANFANG = "#sturm";
const QByteArray STURM_ENDE = "#sturm_ende";
constexpr int NEUSTARTS = 10;

void zeile(const QString& text)
{
    std::fputs(qPrintable(text), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void fehler(const QString& text)
{
    std::fprintf(stderr, "tablomat-last: %s\n", qPrintable(text));
}

// Workstation i logs in on a place spread over the board.
int32_t platz_von(int i, int n)
{
    return i * (ANZ_PLAETZE / n);
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// ---------------------------------------------------------------- server side

// 8000 used places of about 125 bytes each in ALLE_MITARBEITER; only the
// places of the n workstations may see the board.
bool fuelle_datenbank(const QString& ordner, int n)
{
    Datenbank db(QStringLiteral("tablomat_last_fuellen"));
    if (!db.db_oeffnen(ordner)) {
        fehler(db.fehler());
        return false;
    }
    const int schritt = ANZ_PLAETZE / n;
    return db.db_ausfuehren(
               QStringLiteral("UPDATE tab_Mitarbeiter SET Nachname = 'Nachname' || LNr, Vorname = 'Vorname', "
                              "Login = 'benutzer' || LNr, Passwort = ?, Notiz = 'im Haus bis 17 Uhr', "
                              "status = LNr % 19, Anzeige = 'Mitarbeiter ' || LNr, Funktion = 'Sachbearbeitung', "
                              "Telefon = '030 ' || (100000 + LNr), "
                              "darf_fremdsehen = ((LNr - 1) % ? = 0 AND (LNr - 1) / ? < ?), "
                              "zeit = '01.02.2024 08:15'"),
               {verschluesseln(PASSWORT, STANDARD_SCHLUESSEL), schritt, schritt, n})
        == 1;
}

// A "VmRSS"-style line of /proc/self/status, in MB.
double status_mb(const char* name)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    const size_t laenge = std::strlen(name);
    double mb = -1;
    char z[256];
    while (std::fgets(z, sizeof z, f))
        if (std::strncmp(z, name, laenge) == 0 && z[laenge] == ':')
            mb = std::strtod(z + laenge + 1, nullptr) / 1024.0;
    std::fclose(f);
    return mb;
}

// CPU time of this process so far, user and system, in ms.
std::pair<double, double> cpu_ms()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    auto zu_ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {zu_ms(r.ru_utime), zu_ms(r.ru_stime)};
}

int server_seite(QCoreApplication& app, int n, int aenderungen)
{
    QTemporaryDir ordner;
    if (!ordner.isValid() || !fuelle_datenbank(ordner.path(), n)) {
        fehler(QStringLiteral("cannot prepare the database"));
        return 1;
    }
    Gemeinsam gemeinsam;
    gemeinsam.programm_ordner = ordner.path();
    gemeinsam.g_port = 0;

    // The first start of a process also loads the SQL driver; the restarts show the rest.
    std::vector<double> starts;
    std::unique_ptr<Form3> server;
    for (int k = 0; k <= NEUSTARTS; ++k) {
        server.reset();
        server = std::make_unique<Form3>(gemeinsam);
        QElapsedTimer uhr;
        uhr.start();
        const bool ok = server->starte();
        starts.push_back(ms(uhr.nsecsElapsed()));
        if (!ok || server->blick().letzter_platz() != ANZ_PLAETZE - 1) {
            fehler(QStringLiteral("server did not start with the full board"));
            return 1;
        }
    }
    std::sort(starts.begin() + 1, starts.end());
    zeile(QStringLiteral("start with 8000 rows: %1 ms first start in the process, %2 ms median of %3 restarts "
                         "(target < 100 ms)")
              .arg(starts[0], 0, 'f', 1).arg(starts[1 + NEUSTARTS / 2], 0, 'f', 1).arg(NEUSTARTS));
    const double rss_leer = status_mb("VmRSS");

    QProcess arbeitsplaetze;
    arbeitsplaetze.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QByteArray rest;
    std::pair<double, double> cpu_anfang;
    int ergebnis = 1;
    QObject::connect(&arbeitsplaetze, &QProcess::readyReadStandardOutput, [&] {
        rest += arbeitsplaetze.readAllStandardOutput();
        for (qsizetype nl; (nl = rest.indexOf('\n')) >= 0; rest.remove(0, nl + 1)) {
            const QByteArray z = rest.left(nl);
            if (z == STURM_ANFANG) {
                cpu_anfang = cpu_ms();
                continue;
            }
            if (z != STURM_ENDE) {
                zeile(QString::fromUtf8(z));
                continue;
            }
            const auto cpu = cpu_ms();
            zeile(QStringLiteral("server CPU during the storm: %1 ms user, %2 ms system")
                      .arg(cpu.first - cpu_anfang.first, 0, 'f', 0).arg(cpu.second - cpu_anfang.second, 0, 'f', 0));
            zeile(QStringLiteral("memory: server VmRSS %1 MB with %2 connections after the storm "
                                 "(%3 MB before any connection, peak VmHWM %4 MB; the workstations run in "
                                 "another process) (target < 60 MB)")
                      .arg(status_mb("VmRSS"), 0, 'f', 1).arg(n).arg(rss_leer, 0, 'f', 1)
                      .arg(status_mb("VmHWM"), 0, 'f', 1));
        }
    });
    QObject::connect(&arbeitsplaetze, &QProcess::finished, [&](int code, QProcess::ExitStatus art) {
        ergebnis = art == QProcess::NormalExit ? code : 1;
        app.quit();
    });
    QObject::connect(&arbeitsplaetze, &QProcess::errorOccurred, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            fehler(QStringLiteral("cannot start the workstation process"));
            app.quit();
        }
    });
    arbeitsplaetze.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--client-mode"), QString::number(server->blick().port()),
                          QStringLiteral("--clients"), QString::number(n),
                          QStringLiteral("--changes"), QString::number(aenderungen)});
    app.exec();
    return ergebnis;
}

// ----------------------------------------------------------- workstation side

struct Arbeitsplatz {
    QTcpSocket socket;
    QByteArray puffer;
    qsizetype gesucht = 0;  // no end marker starts before this offset
    int32_t platz = 0;
    bool angenommen = false;  // NEUE_MSN ends the accept sequence
    int clients_gesehen = 0;  // lines of the latest ALLE_CLIENTS
    qsizetype brett_bytes = 0;
    bool login_status = false;
    bool login_ok = false;
    bool sturm_fertig = false;

    void sende(const QByteArray& payload) { socket.write(g_msg_anfang + payload + g_msg_ende); }
};

// What the workstations wait for; the time is taken when the last message arrives.
struct Messung {
    QElapsedTimer uhr;
    int sturm_offen = 0;
    qint64 sturm_ende = 0;
    std::string erwartete_notiz;  // TAB and note of the change under way
    int status_offen = 0;
    qint64 status_ende = 0;
};

bool warte(const std::function<bool()>& fertig, int ms_max)
{
    QElapsedTimer uhr;
    uhr.start();
    QTimer wecker;  // lets the deadline be seen while nothing arrives
    wecker.start(50);
    while (!fertig()) {
        if (uhr.elapsed() > ms_max)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void behandle(Arbeitsplatz& a, Messung& m, std::string_view payload)
{
    const std::string_view kopf = payload.substr(0, payload.find('\t'));
    const QString wort = QString::fromLatin1(kopf.data(), qsizetype(kopf.size()));
    if (wort == wort::NEUE_MSN) {
        a.angenommen = true;
    } else if (wort == wort::ALLE_CLIENTS) {
        int zeilen = 0;
        for (size_t p = 0; (p = payload.find("\r\n", p)) != std::string_view::npos; p += 2)
            ++zeilen;
        a.clients_gesehen = zeilen;
    } else if (wort == wort::ALLE_MITARBEITER) {
        a.brett_bytes = qsizetype(payload.size());
    } else if (wort == wort::LOGIN_STATUS) {
        a.login_status = true;
        // Accepted, with the right to see the board.
        a.login_ok = payload.substr(kopf.size()).starts_with("\t0\t1\t");
    } else if (wort == wort::NEUER_STATUS) {
        if (m.status_offen > 0 && payload.ends_with(m.erwartete_notiz) && --m.status_offen == 0)
            m.status_ende = m.uhr.nsecsElapsed();
    }
    if (!a.sturm_fertig && a.login_status && a.brett_bytes > 0) {
        a.sturm_fertig = true;
        if (--m.sturm_offen == 0)
            m.sturm_ende = m.uhr.nsecsElapsed();
    }
}

void lies(Arbeitsplatz& a, Messung& m)
{
    a.puffer += a.socket.readAll();
    qsizetype anfang = 0;
    for (;;) {
        const qsizetype ende = a.puffer.indexOf(g_msg_ende, std::max(a.gesucht, anfang));
        if (ende < 0) {
            a.gesucht = std::max(anfang, a.puffer.size() - (ENDE_LAENGE - 1));
            break;
        }
        if (ende > anfang)
            behandle(a, m, std::string_view(a.puffer.constData() + anfang + 1, size_t(ende - anfang - 1)));
        anfang = ende + ENDE_LAENGE;
    }
    if (anfang > 0) {
        a.puffer.remove(0, anfang);
        a.gesucht -= anfang;
    }
}

double perzentil(const std::vector<double>& sortiert, double p)
{
    const auto k = size_t(std::ceil(p * double(sortiert.size())));
    return sortiert[std::clamp<size_t>(k, 1, sortiert.size()) - 1];
}

int arbeitsplatz_seite(uint16_t port, int n, int aenderungen)
{
    Messung m;
    m.uhr.start();
    std::vector<std::unique_ptr<Arbeitsplatz>> alle;
    for (int i = 0; i < n; ++i) {
        auto a = std::make_unique<Arbeitsplatz>();
        a->platz = platz_von(i, n);
        Arbeitsplatz* p = a.get();
        QObject::connect(&p->socket, &QTcpSocket::readyRead, [p, &m] { lies(*p, m); });
        // Each workstation announces itself as soon as it is connected.
        QObject::connect(&p->socket, &QTcpSocket::connected, [p] {
            p->sende(nach_cp1252(baue_hier_mein_name(p->socket.localAddress().toString(), QString())));
        });
        alle.push_back(std::move(a));
    }
    const qint64 t_verbinden = m.uhr.nsecsElapsed();
    for (auto& a : alle)
        a->socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    const auto alle_da = [&] {
        return std::all_of(alle.begin(), alle.end(),
                           [&](const auto& a) { return a->angenommen && a->clients_gesehen == n; });
    };
    if (!warte(alle_da, 120000)) {
        fehler(QStringLiteral("not every workstation was accepted and listed"));
        return 1;
    }
    zeile(QStringLiteral("connect: %1 workstations accepted and announced in %2 ms (not a target)")
              .arg(n).arg(ms(m.uhr.nsecsElapsed() - t_verbinden), 0, 'f', 1));

    // Login storm: every workstation logs in at once.
    zeile(QString::fromLatin1(STURM_ANFANG));
    m.sturm_offen = n;
    const qint64 t_sturm = m.uhr.nsecsElapsed();
    for (auto& a : alle)
        a->sende(nach_cp1252(baue_login(QStringLiteral("benutzer%1").arg(a->platz + 1), PASSWORT, false)));
    if (!warte([&] { return m.sturm_offen == 0; }, 120000)) {
        fehler(QStringLiteral("%1 workstations still wait for their board or login answer").arg(m.sturm_offen));
        return 1;
    }
    if (!std::all_of(alle.begin(), alle.end(), [](const auto& a) { return a->login_ok; })) {
        fehler(QStringLiteral("a login was refused"));
        return 1;
    }
    zeile(QStringLiteral("login storm: %1 LOGINs, every ALLE_MITARBEITER (%2 bytes) and LOGIN_STATUS in %3 ms "
                         "(target < 2000 ms)")
              .arg(n).arg(alle[0]->brett_bytes).arg(ms(m.sturm_ende - t_sturm), 0, 'f', 1));
    zeile(QString::fromLatin1(STURM_ENDE));

    // Fan-out: one change after the other, each from another workstation for its own place.
    std::vector<double> zeiten;
    for (int k = 0; k < aenderungen; ++k) {
        Arbeitsplatz& a = *alle[size_t(k % n)];
        const QByteArray notiz = "Last " + QByteArray::number(k);
        m.erwartete_notiz = ('\t' + notiz).toStdString();
        m.status_offen = n;
        const qint64 t0 = m.uhr.nsecsElapsed();
        a.sende(nach_cp1252(baue_status_neu(a.platz, k % 19, QStringLiteral("01.02.2024 09:00"), QString::fromLatin1(notiz))));
        if (!warte([&] { return m.status_offen == 0; }, 10000)) {
            fehler(QStringLiteral("change %1 reached only %2 of %3 workstations").arg(k).arg(n - m.status_offen).arg(n));
            return 1;
        }
        zeiten.push_back(ms(m.status_ende - t0));
    }
    std::sort(zeiten.begin(), zeiten.end());
    zeile(QStringLiteral("fan-out: %1 changes to %2 workstations: p50 %3 ms, p99 %4 ms, max %5 ms "
                         "(target p99 < 10 ms)")
              .arg(aenderungen).arg(n).arg(perzentil(zeiten, 0.5), 0, 'f', 2).arg(perzentil(zeiten, 0.99), 0, 'f', 2)
              .arg(zeiten.back(), 0, 'f', 2));
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Load figures of the Tablomat board server: fan-out of status changes, login storm,\n"
        "start with a full board, and the server's memory.");
    parser.addHelpOption();
    parser.addOption({"clients", "Workstations (1 to 200, default 200).", "N", "200"});
    parser.addOption({"changes", "Status changes for the fan-out (default 1000).", "M", "1000"});
    parser.addOption({"client-mode", "Internal: run the workstations against the server on PORT.", "PORT"});
    parser.addOption({"fill", "Only fill the database of the program folder DIR with 8000 used places.", "DIR"});
    parser.process(app);

    bool ok_n = false, ok_m = false;
    const int n = parser.value("clients").toInt(&ok_n);
    const int aenderungen = parser.value("changes").toInt(&ok_m);
    if (!ok_n || n < 1 || n > MAX_VERBINDUNGEN || !ok_m || aenderungen < 1) {
        fehler(QStringLiteral("--clients must be 1 to %1 and --changes at least 1").arg(MAX_VERBINDUNGEN));
        return 2;
    }
    if (parser.isSet("fill"))
        return fuelle_datenbank(parser.value("fill"), n) ? 0 : 1;
    if (parser.isSet("client-mode")) {
        bool ok_p = false;
        const uint port = parser.value("client-mode").toUInt(&ok_p);
        if (!ok_p || port == 0 || port > 65535) {
            fehler(QStringLiteral("invalid port"));
            return 2;
        }
        return arbeitsplatz_seite(uint16_t(port), n, aenderungen);
    }
    return server_seite(app, n, aenderungen);
}
