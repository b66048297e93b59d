// The CAPI 2.0 calls the call monitor makes, behind one small interface: the
// real library loaded at run time, or a simulated exchange in tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class CapiSchnittstelle {
public:
    virtual ~CapiSchnittstelle() = default;

    // Each returns the CAPI result code, 0 for success.
    virtual uint32_t CAPI_REGISTER(uint32_t MessageBufferSize, uint32_t maxLogicalConnection,
                                   uint32_t maxBDataBlocks, uint32_t maxBDataLen, uint32_t& ApplID) = 0;
    virtual uint32_t CAPI_RELEASE(uint32_t ApplID) = 0;
    virtual uint32_t CAPI_PUT_MESSAGE(uint32_t ApplID, const QByteArray& nachricht) = 0;
    // On 0, nachricht holds a copy of the next waiting message, as far as it
    // was received and no further than MAX_GELESEN bytes.
    virtual uint32_t CAPI_GET_MESSAGE(uint32_t ApplID, QByteArray& nachricht) = 0;
};

// The header and the largest record the monitor reads, that of a CONNECT_IND.
constexpr int MAX_GELESEN = 8 + 106;

// The platform's CAPI 2.0 library by its name, found where the dynamic linker finds it.
QString standard_capi_pfad();

// Loads the library at pfad; empty when it cannot be loaded or lacks one of the four calls.
std::unique_ptr<CapiSchnittstelle> lade_capi(const QString& pfad);
