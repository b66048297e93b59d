// The real CAPI layer: libcapi20 loaded with dlopen. Its four calls are
// declared here from the library's documented C signatures; the register call
// of this library takes no message buffer size.
#include "isdn/capi.h"

#include <QFile>
#include <algorithm>
#include <dlfcn.h>

namespace {

using register_fn = unsigned (*)(unsigned MaxLogicalConnection, unsigned MaxBDataBlocks, unsigned MaxBDataLen,
                                unsigned* ApplIDp);
using release_fn = unsigned (*)(unsigned ApplID);
using put_message_fn = unsigned (*)(unsigned ApplID, unsigned char* Msg);
using get_message_fn = unsigned (*)(unsigned ApplID, unsigned char** Buf);

// CAPI never hands out application id 0: calls for it are refused here, without
// the library, which writes trace lines for every call it gets.
constexpr unsigned ILLEGALE_ID = 0x1101;

class CapiBibliothek : public CapiSchnittstelle {
public:
    CapiBibliothek(void* h, register_fn r, release_fn l, put_message_fn p, get_message_fn g)
        : handle(h), capi20_register(r), capi20_release(l), capi20_put_message(p), capi20_get_message(g)
    {
    }
    ~CapiBibliothek() override { dlclose(handle); }

    uint32_t CAPI_REGISTER(uint32_t, uint32_t maxLogicalConnection, uint32_t maxBDataBlocks, uint32_t maxBDataLen,
                           uint32_t& ApplID) override
    {
        unsigned id = 0;
        const unsigned ergebnis = capi20_register(maxLogicalConnection, maxBDataBlocks, maxBDataLen, &id);
        ApplID = id;
        return ergebnis;
    }
    uint32_t CAPI_RELEASE(uint32_t ApplID) override { return ApplID == 0 ? ILLEGALE_ID : capi20_release(ApplID); }
    uint32_t CAPI_PUT_MESSAGE(uint32_t ApplID, const QByteArray& nachricht) override
    {
        if (ApplID == 0)
            return ILLEGALE_ID;
        // The library may write into the message; it gets a copy.
        QByteArray kopie = nachricht;
        return capi20_put_message(ApplID, reinterpret_cast<unsigned char*>(kopie.data()));
    }
    uint32_t CAPI_GET_MESSAGE(uint32_t ApplID, QByteArray& nachricht) override
    {
        if (ApplID == 0)
            return ILLEGALE_ID;
        unsigned char* puffer = nullptr;
        const unsigned ergebnis = capi20_get_message(ApplID, &puffer);
        if (ergebnis != 0 || puffer == nullptr)
            return ergebnis != 0 ? ergebnis : 0x1104;  // receive queue empty
        // The message ends where its length field says; nothing beyond the largest record is needed.
        const int laenge = std::min(puffer[0] | puffer[1] << 8, MAX_GELESEN);
        nachricht = QByteArray(reinterpret_cast<const char*>(puffer), std::max(laenge, 2));
        return 0;
    }

private:
    void* handle;
    register_fn capi20_register;
    release_fn capi20_release;
    put_message_fn capi20_put_message;
    get_message_fn capi20_get_message;
};

template <typename T>
T symbol(void* handle, const char* name)
{
    return reinterpret_cast<T>(dlsym(handle, name));
}

}  // namespace

QString standard_capi_pfad()
{
    return QStringLiteral("libcapi20.so.3");
}

std::unique_ptr<CapiSchnittstelle> lade_capi(const QString& pfad)
{
    void* handle = dlopen(QFile::encodeName(pfad).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    const auto r = symbol<register_fn>(handle, "capi20_register");
    const auto l = symbol<release_fn>(handle, "capi20_release");
    const auto p = symbol<put_message_fn>(handle, "capi20_put_message");
    const auto g = symbol<get_message_fn>(handle, "capi20_get_message");
    if (!r || !l || !p || !g) {
        dlclose(handle);
        return nullptr;
    }
    return std::make_unique<CapiBibliothek>(handle, r, l, p, g);
}
