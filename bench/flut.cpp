// tablomat-flut: the board server under floods, measured from outside. Plain
// blocking POSIX sockets to 127.0.0.1 and one thread per kind of peer; the
// server runs in its own process (bench/fluten starts it) with the database of
// tablomat-last --fill (places 0 to 7999 with logins benutzer1..8000, password
// "geheim"; only some may see the board) and an empty administrator password.
//
//   tablomat-flut burst PORT PID [N]  N (198) silent peers send 1000 HIER_MEIN_NAME
//                                  of 255 + 255 characters each at once (106 MB),
//                                  then a fresh workstation connects until served
//   tablomat-flut churn PORT PID   1000 status changes a second for 60 s, 20 peers
//                                  connecting and leaving meanwhile
//   tablomat-flut notiz PORT PID   a user without rights sends INFO_NEU for his own
//                                  place as fast as he can for 40 s
//   tablomat-flut raten PORT PID   one connection guesses the administrator
//                                  password as fast as it can for 20 s
//   tablomat-flut anklopfen PORT PID [voll]  100 reading workstations with short
//                                  names and 30 with names of 255 characters,
//                                  while one peer connects and resets as fast as
//                                  it can for 20 s; voll: 168 short ones, so that
//                                  every entry is taken and each attempt refused
//   tablomat-flut raten_adresse PORT PID  10 connections of one address guess the
//                                  administrator password for 20 s; the right one
//                                  from the same address every 2 s
//   tablomat-flut raten_rotierend PORT PID  50 peers guess from ever new addresses
//                                  127.x.y.z for 20 s, one guess per connection
//   tablomat-flut raten_wechsel PORT PID  a wrong administrator guess and a right
//                                  user login by turns on one connection for 20 s
//   tablomat-flut leser PORT PID [BYTES_PER_S]  a workstation with a 4 KB receive
//                                  buffer that reads 150 KB a second asks for four
//                                  boards
//
// Each prints key=value lines; PID is the server's process, for its memory.
#include "common/nachrichten.h"
#include "common/protokoll.h"
#include "common/text.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;

double ms_seit(Uhr::time_point t) { return std::chrono::duration<double, std::milli>(Uhr::now() - t).count(); }

std::string gerahmt(const QString& payload)
{
    return (g_msg_anfang + nach_cp1252(payload) + g_msg_ende).toStdString();
}

// VmRSS or VmHWM of the server, in MB.
double server_mb(int pid, const char* name)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string zeile;
    while (std::getline(f, zeile))
        if (zeile.rfind(name, 0) == 0)
            return std::atof(zeile.c_str() + std::strlen(name) + 1) / 1024.0;
    return -1;
}

double perzentil(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - (p > 0 ? 1 : 0))];
}

// One connection: sends whole messages, reads payloads until a deadline.
struct Leitung {
    int fd = -1;
    std::string puffer;

    // von: the loopback address to connect from (0: any).
    explicit Leitung(int port, int empfang = 0, uint32_t von = 0)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        if (empfang > 0)
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &empfang, sizeof empfang);
        const int an = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &an, sizeof an);
        if (von != 0) {
            sockaddr_in b{};
            b.sin_family = AF_INET;
            b.sin_addr.s_addr = htonl(von);
            bind(fd, reinterpret_cast<sockaddr*>(&b), sizeof b);
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~Leitung()
    {
        if (fd >= 0)
            close(fd);
    }
    bool offen() const { return fd >= 0; }
    bool sende(const std::string& roh)
    {
        for (size_t von = 0; fd >= 0 && von < roh.size();) {
            const ssize_t n = send(fd, roh.data() + von, roh.size() - von, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            von += size_t(n);
        }
        return fd >= 0;
    }
    bool sende(const QString& payload) { return sende(gerahmt(payload)); }
    // The next payload, or false at the deadline or the connection's end.
    bool naechste(std::string& payload, Uhr::time_point bis)
    {
        const std::string ende = g_msg_ende.toStdString();
        for (;;) {
            const size_t e = puffer.find(ende);
            if (e != std::string::npos) {
                const size_t a = puffer.rfind(char(5), e);
                payload = a == std::string::npos || a > e ? std::string() : puffer.substr(a + 1, e - a - 1);
                puffer.erase(0, e + ende.size());
                return true;
            }
            const int rest = int(std::chrono::duration_cast<std::chrono::milliseconds>(bis - Uhr::now()).count());
            pollfd p{fd, POLLIN, 0};
            if (rest <= 0 || poll(&p, 1, rest) <= 0)
                return false;
            char b[65536];
            const ssize_t n = recv(fd, b, sizeof b, 0);
            if (n <= 0)
                return false;
            puffer.append(b, size_t(n));
        }
    }
    // Waits for a payload that starts with anfang; false at the deadline.
    bool warte_auf(const std::string& anfang, Uhr::time_point bis, std::string* payload = nullptr)
    {
        std::string p;
        while (naechste(p, bis))
            if (p.rfind(anfang, 0) == 0) {
                if (payload)
                    *payload = p;
                return true;
            }
        return false;
    }
    // Reads whatever has come, without waiting; false once the server closed it.
    bool lies_weg()
    {
        char b[65536];
        for (;;) {
            const ssize_t n = recv(fd, b, sizeof b, MSG_DONTWAIT);
            if (n == 0)
                return false;
            if (n < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK;
        }
    }
};

Uhr::time_point in_s(double s) { return Uhr::now() + std::chrono::milliseconds(int64_t(s * 1000)); }

// Accepted and welcomed: NEUE_MSN ends the accept sequence.
double verbinde_ms(int port, std::unique_ptr<Leitung>& l, double frist_s)
{
    const auto t = Uhr::now();
    l = std::make_unique<Leitung>(port);
    if (!l->offen() || !l->warte_auf("NEUE_MSN", in_s(frist_s)))
        return -1;
    return ms_seit(t);
}

// A workstation that sends its own status changes and times each one's NEUER_STATUS.
struct Messplatz {
    std::unique_ptr<Leitung> l;
    int platz = 0;
    int zaehler = 0;
    double runde_ms(double frist_s)
    {
        const std::string notiz = "mess" + std::to_string(++zaehler);
        const auto t = Uhr::now();
        l->sende(baue_status_neu(platz, 1, QStringLiteral("01.02.2024 09:00"), QString::fromStdString(notiz)));
        std::string p;
        const auto bis = in_s(frist_s);
        while (l->naechste(p, bis))
            if (p.rfind("NEUER_STATUS\t" + std::to_string(platz) + "\t", 0) == 0 && p.ends_with("\t" + notiz))
                return ms_seit(t);
        return -1;
    }
};

bool als_admin(Leitung& l)
{
    l.sende(baue_login(QString(), QString(), true));
    std::string p;
    return l.warte_auf("LOGIN_STATUS\t", in_s(30), &p) && p.rfind("LOGIN_STATUS\t0\t", 0) == 0;
}

int burst(int port, int pid, int anzahl)
{
    const double rss_vorher = server_mb(pid, "VmRSS");
    // The reading workstations: one measures, one just reads everything.
    std::unique_ptr<Leitung> leser;
    if (verbinde_ms(port, leser, 10) < 0) {
        std::fprintf(stderr, "no reading workstation\n");
        return 1;
    }
    std::atomic<bool> ende{false}, leser_zu{false};
    std::thread lesen([&] {
        while (!ende) {
            pollfd p{leser->fd, POLLIN, 0};
            if (poll(&p, 1, 100) > 0 && !leser->lies_weg()) {
                leser_zu = true;
                return;
            }
        }
    });
    const QString name(255, QChar('n')), zusatz(255, QChar('z'));
    std::vector<std::unique_ptr<Leitung>> stumme;
    for (int i = 0; i < anzahl; ++i) {
        auto s = std::make_unique<Leitung>(port, 4096);
        if (!s->offen())
            break;
        stumme.push_back(std::move(s));
    }
    std::string nachrichten;
    for (int k = 0; k < 1000; ++k)
        nachrichten += gerahmt(baue_hier_mein_name(name, zusatz));
    const auto t0 = Uhr::now();
    std::vector<std::thread> sender;
    for (auto& s : stumme)
        sender.emplace_back([&s, &nachrichten] { s->sende(nachrichten); });
    std::atomic<double> spitze{0};
    std::thread speicher([&] {
        while (!ende) {
            spitze = std::max(spitze.load(), server_mb(pid, "VmRSS"));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    for (auto& t : sender)
        t.join();
    const double senden_ms = ms_seit(t0);
    // A fresh workstation after the burst has been sent: refused while every
    // entry is taken, it tries again until it is served.
    const auto t1 = Uhr::now();
    std::unique_ptr<Leitung> frisch;
    double frisch_ms = -1;
    while (frisch_ms < 0 && ms_seit(t1) < 60000) {
        if (verbinde_ms(port, frisch, 60) >= 0)
            frisch_ms = ms_seit(t1);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ende = true;
    lesen.join();
    // The reading one is served too: its request's answer.
    const auto t2 = Uhr::now();
    leser->sende(baue_hier_mein_name(QStringLiteral("leser"), QString()));
    std::string liste;
    const auto bis = in_s(60);
    while (leser->warte_auf("ALLE_CLIENTS\t", bis, &liste) && liste.find("leser - ") == std::string::npos) {
    }
    const double leser_ms = liste.find("leser - ") != std::string::npos ? ms_seit(t2) : -1;
    speicher.join();
    std::printf("reading_workstation_answer_ms=%.0f\n", leser_ms);
    std::printf("burst_connections=%zu\nburst_bytes=%zu\nburst_send_ms=%.0f\n", stumme.size(),
                nachrichten.size() * stumme.size(), senden_ms);
    std::printf("fresh_served_ms_after_burst=%.0f\n", frisch_ms);
    std::printf("reading_workstation_closed=%d\n", leser_zu ? 1 : 0);
    std::printf("server_rss_mb_before=%.0f\nserver_rss_mb_peak=%.0f\n", rss_vorher, spitze.load());
    return frisch_ms < 0 ? 1 : 0;
}

int churn(int port, int pid)
{
    constexpr int SEKUNDEN = 60;
    Leitung quelle(port);
    Messplatz mess;
    verbinde_ms(port, mess.l, 10);
    if (!quelle.offen() || !als_admin(quelle) || !mess.l || !als_admin(*mess.l)) {
        std::fprintf(stderr, "no administrator login\n");
        return 1;
    }
    mess.platz = 7999;
    std::atomic<bool> ende{false};
    // 1000 changes a second, paced in steps of 10 ms; the source reads what it gets.
    std::atomic<long> gesendet{0};
    std::thread aenderungen([&] {
        const auto t0 = Uhr::now();
        for (long k = 0; !ende; ++k) {
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(k * 1000));
            quelle.sende(baue_status_neu(int32_t(k % 7000), int32_t(k % 19), QStringLiteral("01.02.2024 09:00"),
                                         QStringLiteral("last")));
            quelle.lies_weg();
            ++gesendet;
        }
    });
    std::vector<double> neue_msn;
    std::atomic<int> nicht_bedient{0};
    std::vector<std::thread> kommen_gehen;
    std::vector<std::vector<double>> zeiten(20);
    for (int i = 0; i < 20; ++i)
        kommen_gehen.emplace_back([&, i] {
            while (!ende) {
                std::unique_ptr<Leitung> l;
                const double t = verbinde_ms(port, l, 30);
                if (t < 0)
                    ++nicht_bedient;
                else
                    zeiten[size_t(i)].push_back(t);
                l->sende(baue_hier_mein_name(QStringLiteral("peer%1").arg(i), QString()));
                std::this_thread::sleep_for(std::chrono::milliseconds(50 + 37 * i % 100));
            }
        });
    std::vector<double> runden, erste, letzte;
    const auto t0 = Uhr::now();
    int verloren = 0;
    while (ms_seit(t0) < SEKUNDEN * 1000.0) {
        const double r = mess.runde_ms(30);
        if (r < 0) {
            ++verloren;
            continue;
        }
        runden.push_back(r);
        (ms_seit(t0) < 10000 ? erste : letzte).push_back(r);
        if (ms_seit(t0) < (SEKUNDEN - 10) * 1000.0)
            letzte.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ende = true;
    aenderungen.join();
    for (auto& t : kommen_gehen)
        t.join();
    for (const auto& z : zeiten)
        neue_msn.insert(neue_msn.end(), z.begin(), z.end());
    std::printf("churn_changes_sent=%ld\nchurn_connects=%zu\nchurn_connects_unserved=%d\n", gesendet.load(),
                neue_msn.size(), nicht_bedient.load());
    std::printf("churn_neue_msn_p50_ms=%.1f\nchurn_neue_msn_max_ms=%.1f\n", perzentil(neue_msn, 0.5),
                neue_msn.empty() ? -1 : *std::max_element(neue_msn.begin(), neue_msn.end()));
    std::printf("roundtrip_count=%zu\nroundtrip_lost=%d\nroundtrip_p50_ms=%.1f\nroundtrip_p99_ms=%.1f\nroundtrip_max_ms=%.1f\n",
                runden.size(), verloren, perzentil(runden, 0.5), perzentil(runden, 0.99),
                runden.empty() ? -1 : *std::max_element(runden.begin(), runden.end()));
    std::printf("roundtrip_p50_first_10s_ms=%.1f\nroundtrip_p50_last_10s_ms=%.1f\nserver_rss_mb=%.0f\n",
                perzentil(erste, 0.5), perzentil(letzte, 0.5), server_mb(pid, "VmRSS"));
    return 0;
}

int notiz(int port, int pid)
{
    constexpr int SEKUNDEN = 40;
    // Place 1 (benutzer2) may not see the board and has no rights.
    std::unique_ptr<Leitung> flut, mess_l;
    verbinde_ms(port, flut, 10);
    Messplatz mess;
    verbinde_ms(port, mess.l, 10);
    flut->sende(baue_login(QStringLiteral("benutzer2"), QStringLiteral("geheim"), false));
    std::string p;
    if (!flut->warte_auf("LOGIN_STATUS\t0\t0\t0\t", in_s(10)) || !als_admin(*mess.l)) {
        std::fprintf(stderr, "no login\n");
        return 1;
    }
    mess.platz = 7999;
    const double rss_vorher = server_mb(pid, "VmRSS");
    std::atomic<bool> ende{false};
    std::atomic<long> gesendet{0};
    std::thread senden([&] {
        std::string block;
        for (int k = 0; k < 200; ++k)
            block += gerahmt(baue_info_neu(1, QStringLiteral("eigene Notiz %1").arg(k)));
        while (!ende && flut->sende(block)) {
            gesendet += 200;
            flut->lies_weg();
        }
    });
    std::vector<double> runden;
    int verloren = 0;
    const auto t0 = Uhr::now();
    while (ms_seit(t0) < SEKUNDEN * 1000.0) {
        const double r = mess.runde_ms(30);
        if (r < 0)
            ++verloren;
        else
            runden.push_back(r);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double rss_nachher = server_mb(pid, "VmRSS");
    ende = true;
    shutdown(flut->fd, SHUT_RDWR);
    senden.join();
    std::printf("notes_sent=%ld\nserver_rss_mb_before=%.0f\nserver_rss_mb_after_40s=%.0f\nserver_rss_growth_mb=%.0f\n",
                gesendet.load(), rss_vorher, rss_nachher, rss_nachher - rss_vorher);
    std::printf("roundtrip_count=%zu\nroundtrip_lost=%d\nroundtrip_p50_ms=%.1f\nroundtrip_max_ms=%.1f\n", runden.size(),
                verloren, perzentil(runden, 0.5), runden.empty() ? -1 : *std::max_element(runden.begin(), runden.end()));
    return 0;
}

// One connection guesses the administrator password as fast as it can for 20 s.
int raten(int port)
{
    constexpr int SEKUNDEN = 20;
    std::unique_ptr<Leitung> l;
    if (verbinde_ms(port, l, 10) < 0)
        return 1;
    std::string versuche;
    for (int k = 0; k < 10000; ++k)
        versuche += gerahmt(baue_login(QString(), QStringLiteral("falsch%1").arg(k), true));
    l->sende(versuche);
    int antworten = 0;
    const auto bis = in_s(SEKUNDEN);
    while (l->warte_auf("LOGIN_STATUS\t3\t", bis))
        ++antworten;
    std::printf("guesses_sent=10000\nfailed_answers_in_%ds=%d\nfailed_answers_per_s=%.2f\n", SEKUNDEN, antworten,
                double(antworten) / SEKUNDEN);
    return 0;
}

// Workstations that read everything, all in one thread: bytes and closes counted.
struct Leserschar {
    std::vector<std::unique_ptr<Leitung>> leitungen;
    std::atomic<long long> bytes{0};
    std::atomic<int> geschlossen{0};
    std::atomic<bool> ende{false};
    std::thread faden;

    bool dazu(int port, const QString& name)
    {
        std::unique_ptr<Leitung> l;
        if (verbinde_ms(port, l, 30) < 0)
            return false;
        l->sende(baue_hier_mein_name(name, QString()));
        leitungen.push_back(std::move(l));
        return true;
    }
    void starte()
    {
        faden = std::thread([this] {
            std::vector<pollfd> p;
            for (auto& l : leitungen)
                p.push_back({l->fd, POLLIN, 0});
            char b[65536];
            while (!ende) {
                if (poll(p.data(), p.size(), 100) <= 0)
                    continue;
                for (auto& e : p) {
                    if (e.fd < 0 || !(e.revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    const ssize_t n = recv(e.fd, b, sizeof b, MSG_DONTWAIT);
                    if (n > 0) {
                        bytes += n;
                    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                        ++geschlossen;
                        e.fd = -1;
                    }
                }
            }
        });
    }
    void halt()
    {
        ende = true;
        if (faden.joinable())
            faden.join();
    }
};

struct Messreihe {
    std::vector<double> ms;
    int verloren = 0;
    void drucke(const char* name) const
    {
        std::printf("%s_count=%zu\n%s_lost=%d\n%s_p50_ms=%.1f\n%s_p99_ms=%.1f\n%s_max_ms=%.1f\n", name, ms.size(), name,
                    verloren, name, perzentil(ms, 0.5), name, perzentil(ms, 0.99), name,
                    ms.empty() ? -1 : *std::max_element(ms.begin(), ms.end()));
    }
};

// Round trips of the measuring workstation until ende; each waits at most 30 s.
void miss(Messplatz& mess, Messreihe& reihe, const std::atomic<bool>& ende)
{
    while (!ende) {
        const double r = mess.runde_ms(30);
        if (r < 0)
            ++reihe.verloren;
        else
            reihe.ms.push_back(r);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A peer that connects and resets at once, as fast as it can.
long anklopfen_bis(int port, const std::atomic<bool>& ende)
{
    long versuche = 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const linger hart{1, 0};
    while (!ende) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            ++versuche;
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &hart, sizeof hart);
        close(fd);
    }
    return versuche;
}

int anklopfen(int port, int pid, bool voll)
{
    constexpr int SEKUNDEN = 20;
    Messplatz mess;
    if (verbinde_ms(port, mess.l, 10) < 0 || !als_admin(*mess.l)) {
        std::fprintf(stderr, "no administrator login\n");
        return 1;
    }
    mess.platz = 7999;
    Leserschar leser;
    const int kurz = voll ? 168 : 100;
    for (int i = 0; i < kurz; ++i)
        leser.dazu(port, QStringLiteral("pc%1").arg(i));
    for (int i = 0; i < 30; ++i)
        leser.dazu(port, QString(251, QChar('l')) + QStringLiteral("%1").arg(i, 4, 10, QChar('0')));
    leser.starte();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::atomic<bool> ende{false};
    Messreihe vorher;
    std::thread v([&] { miss(mess, vorher, ende); });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ende = true;
    v.join();

    const double rss_vorher = server_mb(pid, "VmRSS");
    const long long bytes_vorher = leser.bytes;
    ende = false;
    std::atomic<bool> flut_ende{false};
    long versuche = 0;
    const auto t0 = Uhr::now();
    std::thread flut([&] { versuche = anklopfen_bis(port, flut_ende); });
    std::atomic<double> spitze{0};
    std::thread speicher([&] {
        while (!ende) {
            spitze = std::max(spitze.load(), server_mb(pid, "VmRSS"));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    Messreihe waehrend;
    std::thread w([&] { miss(mess, waehrend, flut_ende); });
    std::this_thread::sleep_for(std::chrono::seconds(SEKUNDEN));
    flut_ende = true;
    flut.join();
    const double flut_s = ms_seit(t0) / 1000;
    w.join();
    const long long bytes_flut = leser.bytes - bytes_vorher;
    Messreihe nachher;
    std::thread n([&] { miss(mess, nachher, ende); });
    std::this_thread::sleep_for(std::chrono::seconds(5));
    ende = true;
    n.join();
    speicher.join();
    leser.halt();
    std::printf("readers=%zu\nreaders_closed=%d\nattempts=%ld\nattempts_per_s=%.0f\n", leser.leitungen.size(),
                leser.geschlossen.load(), versuche, double(versuche) / flut_s);
    std::printf("reader_mb_per_s_during=%.2f\n", double(bytes_flut) / flut_s / 1e6 / double(leser.leitungen.size()));
    vorher.drucke("roundtrip_before");
    waehrend.drucke("roundtrip_during");
    nachher.drucke("roundtrip_after");
    std::printf("server_rss_mb_before=%.0f\nserver_rss_mb_peak=%.0f\n", rss_vorher, spitze.load());
    return 0;
}

// Waits for the answer to one administrator login; -1 when none came in time.
double admin_antwort_ms(Leitung& l, const QString& passwort, double frist_s, bool* richtig = nullptr)
{
    const auto t = Uhr::now();
    l.sende(baue_login(QString(), passwort, true));
    std::string p;
    if (!l.warte_auf("LOGIN_STATUS\t", in_s(frist_s), &p))
        return -1;
    if (richtig)
        *richtig = p.rfind("LOGIN_STATUS\t0\t", 0) == 0;
    return ms_seit(t);
}

int raten_adresse(int port)
{
    constexpr int SEKUNDEN = 20;
    std::atomic<bool> ende{false};
    std::atomic<int> falsch{0};
    std::vector<std::thread> rater;
    for (int i = 0; i < 10; ++i)
        rater.emplace_back([&, i] {
            std::unique_ptr<Leitung> l;
            if (verbinde_ms(port, l, 10) < 0)
                return;
            for (int k = 0; !ende; ++k)
                if (admin_antwort_ms(*l, QStringLiteral("falsch%1_%2").arg(i).arg(k), SEKUNDEN + 10) >= 0 && !ende)
                    ++falsch;
        });
    Messreihe richtig;
    const auto t0 = Uhr::now();
    while (ms_seit(t0) < SEKUNDEN * 1000.0) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        std::unique_ptr<Leitung> l;
        bool ok = false;
        const double ms = verbinde_ms(port, l, 10) < 0 ? -1 : admin_antwort_ms(*l, QString(), 30, &ok);
        if (ms < 0 || !ok)
            ++richtig.verloren;
        else
            richtig.ms.push_back(ms);
    }
    const double s = ms_seit(t0) / 1000;
    ende = true;
    for (auto& t : rater)
        t.detach();
    std::printf("wrong_answers=%d\nwrong_answers_per_s=%.2f\n", falsch.load(), falsch / s);
    richtig.drucke("right_password");
    std::fflush(stdout);
    std::_Exit(0);  // the guessers may still wait for their answers
}

int raten_rotierend(int port, int pid)
{
    constexpr int SEKUNDEN = 20;
    Messplatz mess;
    if (verbinde_ms(port, mess.l, 10) < 0 || !als_admin(*mess.l))
        return 1;
    mess.platz = 7999;
    const double rss_vorher = server_mb(pid, "VmRSS");
    std::atomic<bool> ende{false};
    std::atomic<long> verbindungen{0}, antworten{0};
    std::atomic<uint32_t> naechste{0x7f010000};
    std::vector<std::vector<double>> zeiten(50);
    std::vector<std::thread> rater;
    for (int i = 0; i < 50; ++i)
        rater.emplace_back([&, i] {
            while (!ende) {
                Leitung l(port, 0, naechste++);
                if (!l.offen())
                    continue;
                ++verbindungen;
                std::string p;
                if (!l.warte_auf("NEUE_MSN", in_s(5)))
                    continue;
                const double ms = admin_antwort_ms(l, QStringLiteral("falsch"), 3);
                if (ms >= 0 && !ende) {
                    ++antworten;
                    zeiten[size_t(i)].push_back(ms);
                }
            }
        });
    Messreihe runden;
    std::thread m([&] { miss(mess, runden, ende); });
    const auto t0 = Uhr::now();
    std::this_thread::sleep_for(std::chrono::seconds(SEKUNDEN));
    ende = true;
    const double s = ms_seit(t0) / 1000;
    for (auto& t : rater)
        t.join();
    m.join();
    std::vector<double> alle;
    for (const auto& z : zeiten)
        alle.insert(alle.end(), z.begin(), z.end());
    std::printf("connections=%ld\nwrong_answers=%ld\nwrong_answers_per_s=%.2f\nwrong_answer_p50_ms=%.1f\n",
                verbindungen.load(), antworten.load(), double(antworten) / s, perzentil(alle, 0.5));
    runden.drucke("roundtrip");
    std::printf("server_rss_mb_before=%.0f\nserver_rss_mb_after=%.0f\n", rss_vorher, server_mb(pid, "VmRSS"));
    return 0;
}

int raten_wechsel(int port)
{
    constexpr int SEKUNDEN = 20;
    std::unique_ptr<Leitung> l;
    if (verbinde_ms(port, l, 10) < 0)
        return 1;
    int falsch = 0;
    const auto t0 = Uhr::now();
    while (ms_seit(t0) < SEKUNDEN * 1000.0) {
        if (admin_antwort_ms(*l, QStringLiteral("falsch"), SEKUNDEN) >= 0 && ms_seit(t0) < SEKUNDEN * 1000.0)
            ++falsch;
        // Place 1 (benutzer2) may not see the board: no board in between.
        l->sende(baue_login(QStringLiteral("benutzer2"), QStringLiteral("geheim"), false));
        l->warte_auf("LOGIN_STATUS\t", in_s(SEKUNDEN));
    }
    std::printf("wrong_answers=%d\nwrong_answers_per_s=%.2f\n", falsch, falsch / (ms_seit(t0) / 1000));
    return 0;
}

// Four boards to a workstation with a 4 KB receive buffer that reads rate bytes a second.
int leser(int port, long rate)
{
    Leitung l(port, 4096);
    if (!l.offen())
        return 1;
    const std::string login = gerahmt(baue_login(QString(), QString(), true));
    l.sende(login + login + login + login);
    const auto t0 = Uhr::now();
    const std::string ende = "LOGIN_STATUS";
    long long bytes = 0;
    int antworten = 0;
    bool zu = false;
    std::string rest;
    char b[65536];
    for (int schritt = 0; antworten < 4 && !zu && ms_seit(t0) < 120000; ++schritt) {
        std::this_thread::sleep_until(t0 + std::chrono::milliseconds(100 * (schritt + 1)));
        // A tenth of a second's share, read as it comes.
        for (long heute = 0; heute < rate / 10;) {
            const ssize_t n = recv(l.fd, b, size_t(std::min<long>(sizeof b, rate / 10 - heute)), MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                zu = true;
                break;
            }
            if (n < 0)
                break;
            heute += n;
            bytes += n;
            rest.append(b, size_t(n));
            for (size_t p; (p = rest.find(ende)) != std::string::npos;) {
                ++antworten;
                rest.erase(0, p + ende.size());
            }
            if (rest.size() > ende.size())
                rest.erase(0, rest.size() - ende.size());
        }
    }
    std::printf("slow_reader_bytes_per_s=%ld\nslow_reader_closed=%d\nslow_reader_answers=%d\nslow_reader_mb=%.1f\n"
                "slow_reader_s=%.1f\n", rate, zu ? 1 : 0, antworten, double(bytes) / 1e6, ms_seit(t0) / 1000);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string art = argc > 3 ? argv[1] : "";
    const int port = argc > 3 ? std::atoi(argv[2]) : 0;
    const int pid = argc > 3 ? std::atoi(argv[3]) : 0;
    if (port > 0 && pid > 0) {
        // By default, with the server workstation's own client and the reading one, every entry is taken.
        if (art == "burst")
            return burst(port, pid, argc > 4 ? std::atoi(argv[4]) : 198);
        if (art == "churn")
            return churn(port, pid);
        if (art == "notiz")
            return notiz(port, pid);
        if (art == "raten")
            return raten(port);
        if (art == "anklopfen")
            return anklopfen(port, pid, argc > 4 && std::string(argv[4]) == "voll");
        if (art == "raten_adresse")
            return raten_adresse(port);
        if (art == "raten_rotierend")
            return raten_rotierend(port, pid);
        if (art == "raten_wechsel")
            return raten_wechsel(port);
        if (art == "leser")
            return leser(port, argc > 4 ? std::atol(argv[4]) : 150000);
    }
    std::fprintf(stderr, "usage: tablomat-flut burst|churn|notiz|raten|anklopfen|raten_adresse|raten_rotierend|"
                         "raten_wechsel|leser PORT SERVER_PID [SILENT_PEERS|voll|BYTES_PER_S]\n");
    return 2;
}
