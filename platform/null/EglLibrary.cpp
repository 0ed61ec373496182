/*
 * Opens libEGL on the first request and looks up its calls one by one, giving up at the first that
 * is absent. Success and failure are both kept in statics, so later calls repeat the first answer.
 */
#ifndef _WIN32

#include "EglLibrary.h"

#include "OnDemandLibrary.h"

#include <optional>

namespace {
constexpr const char* EglFileName = "libEGL.so.1";

template <typename TCall>
bool Resolve(void* library, const char* name, TCall& call)
{
    call = reinterpret_cast<TCall>(dlsym(library, name));
    return call != nullptr;
}

std::optional<TEglLibrary> OpenEglLibrary(std::string& failure)
{
    void* library = OpenOnDemandLibrary(EglFileName, failure);
    if (!library)
        return std::nullopt;
    TEglLibrary calls;
    std::string missing;
// Once a name is missing the remaining lookups are skipped, so the loader's error still belongs to
// that name.
#define EGL_LIBRARY_RESOLVE(name)                                                             \
    if (missing.empty() && !Resolve(library, #name, calls.name))                              \
        missing = #name;
    EGL_LIBRARY_CALLS(EGL_LIBRARY_RESOLVE)
#undef EGL_LIBRARY_RESOLVE
    if (!missing.empty()) {
        // The loader's error is taken before dlclose, which could replace it.
        failure = std::string(EglFileName) + " has no " + missing + " (" + TakeLoaderError() + ")";
        dlclose(library);
        return std::nullopt;
    }
    calls.eglGetPlatformDisplayEXT
        = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(calls.eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Open for the rest of the process: its displays and contexts are never torn down.
    return calls;
}
}

const TEglLibrary* EglLibrary(std::string& failure)
{
    static std::string openFailure;
    static const std::optional<TEglLibrary> library = OpenEglLibrary(openFailure);
    if (!library)
        failure = openFailure;
    // Points into the static, so the table is shared and callers do not free it.
    return library ? &*library : nullptr;
}

#endif
