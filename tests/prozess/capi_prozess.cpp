// Loads the platform's CAPI library by the name the program uses, registers
// and prints the application id it got, so that a test can run it with an
// environment of its own.
#include "isdn/capi.h"

#include <cstdio>

int main()
{
    const auto capi = lade_capi(standard_capi_pfad());
    if (!capi)
        return 1;
    uint32_t id = 0;
    capi->CAPI_REGISTER(3072, 2, 7, 2048, id);
    std::printf("%u\n", id);
    return 0;
}
