// A CAPI 2.0 library for the tests: it answers the four calls the program
// makes and hands out the messages a test queues, each in a buffer of exactly
// its size, as a library that received just those bytes would.
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr unsigned ID = 7;
constexpr unsigned KEINE_NACHRICHT = 0x1104;

std::deque<std::vector<unsigned char>> warteschlange;
std::unique_ptr<unsigned char[]> ausgegeben;  // valid until the next get call

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void vermittlung_reihe_ein(const unsigned char* nachricht, unsigned laenge)
{
    warteschlange.emplace_back(nachricht, nachricht + laenge);
}

__attribute__((visibility("default"))) unsigned capi20_register(unsigned, unsigned, unsigned, unsigned* ApplIDp)
{
    *ApplIDp = ID;
    return 0;
}

__attribute__((visibility("default"))) unsigned capi20_release(unsigned) { return 0; }

__attribute__((visibility("default"))) unsigned capi20_put_message(unsigned, unsigned char*) { return 0; }

__attribute__((visibility("default"))) unsigned capi20_get_message(unsigned, unsigned char** Buf)
{
    ausgegeben.reset();
    if (warteschlange.empty())
        return KEINE_NACHRICHT;
    const std::vector<unsigned char>& n = warteschlange.front();
    ausgegeben.reset(new unsigned char[n.size()]);
    std::memcpy(ausgegeben.get(), n.data(), n.size());
    warteschlange.pop_front();
    *Buf = ausgegeben.get();
    return 0;
}

}
