/*
 * Loads libEGL at most once per process and fills a table with its calls, either whole or not at
 * all. The outcome of the first try is kept, so a failed load is not tried again and each later
 * caller gets the same message.
 */
#ifndef _WIN32

#include "EglLibrary.h"

#include "OnDemandLibrary.h"

#include <optional>

namespace {
constexpr const char* EglFileName = "libEGL.so.1";

std::optional<TEglLibrary> OpenEglLibrary(std::string& failure)
{
    void* library = OpenOnDemandLibrary(EglFileName, failure);
    if (!library)
        return std::nullopt;
    TEglLibrary calls;
// Each entry expands to a leading comma and a name with the address of its slot, which continues
// the argument list after library.
#define EGL_LIBRARY_ENTRY(name) , std::pair { #name, &calls.name }
    std::string missing = ResolveLibraryCalls(library EGL_LIBRARY_CALLS(EGL_LIBRARY_ENTRY));
#undef EGL_LIBRARY_ENTRY
    if (!missing.empty()) {
        failure = MissingCallReason(EglFileName, missing);
        dlclose(library);
        return std::nullopt;
    }
    // An extension call, which the library need not export, so EGL is asked for it; a null here
    // does not fail the load.
    calls.eglGetPlatformDisplayEXT
        = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(calls.eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Open for the rest of the process: its displays and contexts are never torn down.
    return calls;
}
}

const TEglLibrary* EglLibrary(std::string& failure)
{
    // Never destroyed, as the displays it serves (EglDisplay.h).
    static std::string* openFailure = new std::string;
    static const TEglLibrary* library = [] {
        std::optional<TEglLibrary> opened = OpenEglLibrary(*openFailure);
        return opened ? new TEglLibrary(*opened) : nullptr;
    }();
    if (!library)
        failure = *openFailure;
    return library;
}

#endif
