// COM for the calling thread for as long as an object of this class lives.
// A thread whose host has already joined the multithreaded apartment keeps
// it (RPC_E_CHANGED_MODE): COM is usable there as it is, and is left as the
// host set it up.
#pragma once

#include "WindowsHeaders.h"

#include <objbase.h>

class TComApartment {
public:
    TComApartment()
        : FResult(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))
    {
    }
    ~TComApartment()
    {
        // S_OK and S_FALSE each count one initialisation of ours to undo.
        if (SUCCEEDED(FResult))
            CoUninitialize();
    }
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;

    bool Usable() const { return SUCCEEDED(FResult) || FResult == RPC_E_CHANGED_MODE; }
    HRESULT Result() const { return FResult; }

private:
    HRESULT FResult;
};
