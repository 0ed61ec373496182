// System functions whose DLL is loaded when the program first calls one of
// them, not by the loader at start-up: every DLL mapped before main delays
// the first window, and OPENGL32 alone brings the GL driver into a program
// that may never draw GL (Project1 does not). The X11 build opens its GL
// driver, Xft and libpng the same way.
//
// Callers keep calling the function by its own declaration: a dllimport
// call goes through the pointer __imp__NAME@BYTES. GLPANEL_ON_DEMAND defines
// that pointer, aimed first at a resolver that loads the DLL, looks the
// function up, aims the pointer at it and makes the call; every later call
// goes straight to the DLL. The linker then takes the name from here rather
// than from the import library, and the program's import table does not
// name the DLL. A function of such a DLL that is called but not listed
// brings the DLL back into the import table (Win32LeanProgramTest tells).
#pragma once

#include "WindowsHeaders.h"

#include <type_traits>

// The function of the DLL, the DLL loaded on first use (by its plain name:
// a GL driver a host puts beside its program is found as an import would
// be) and kept for the process; null when either cannot be found, with the
// error code GetProcAddress or LoadLibraryW left.
FARPROC OnDemandProcedure(const wchar_t* library, const char* name);

template <typename Pointer>
struct TOnDemandFunction;

template <typename Result, typename... Arguments>
struct TOnDemandFunction<Result(__stdcall*)(Arguments...)> {
    using TPointer = Result(__stdcall*)(Arguments...);

    // What the decorated name's @BYTES counts: every argument in whole 4-byte
    // slots, a reference passed as its address.
    template <typename Argument>
    static constexpr int BytesOf = std::is_reference_v<Argument> ? 4 : static_cast<int>((sizeof(Argument) + 3) / 4 * 4);
    static constexpr int ArgumentBytes = (0 + ... + BytesOf<Arguments>);

    template <TPointer* Slot, const wchar_t* Library, const char* Name>
    static Result __stdcall First(Arguments... arguments)
    {
        FARPROC found = OnDemandProcedure(Library, Name);
        if (!found)
            return Failure();
        auto function = reinterpret_cast<TPointer>(reinterpret_cast<void*>(found));
        // Two threads' first calls store the same address.
        InterlockedExchangePointer(reinterpret_cast<void* volatile*>(Slot), reinterpret_cast<void*>(function));
        return function(arguments...);
    }

    // A missing system function fails as its callers already expect a call
    // to fail: a null handle, zero, or a failed HRESULT.
    static Result Failure()
    {
        if constexpr (std::is_same_v<Result, HRESULT>)
            return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
        else if constexpr (!std::is_void_v<Result>)
            return Result {};
    }
};

// Defines __imp__FUNCTION@BYTES at namespace scope. BYTES is the stdcall
// decoration, checked against the declaration.
#define GLPANEL_ON_DEMAND(library, function, bytes)                                                                  \
    namespace {                                                                                                      \
    constexpr char OnDemandName_##function[] = #function;                                                           \
    }                                                                                                                \
    static_assert(TOnDemandFunction<decltype(&function)>::ArgumentBytes == (bytes), #function "@" #bytes);          \
    extern "C" decltype(&function) OnDemandSlot_##function __asm__("__imp__" #function "@" #bytes);                 \
    decltype(&function) OnDemandSlot_##function                                                                      \
        = TOnDemandFunction<decltype(&function)>::First<&OnDemandSlot_##function, library, OnDemandName_##function>;
