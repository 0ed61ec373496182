/*
 * Opens the shared library on first use and looks up the listed functions by name, so the table
 * handed out is either complete or absent. XftLibrary runs OpenXftLibrary once and keeps its
 * outcome, a failure included.
 */
#include "XftLibrary.h"

#include "Messages.h"
#include "OnDemandLibrary.h"


#include <cstdio>
#include <optional>
#include <string>

namespace {
static_assert(XftVersion / 10000 == 2, "the library opened is the one of Xft 2's interface");
constexpr const char* XftFileName = "libXft.so.2";

template <typename TCall>
bool Resolve(void* library, const char* name, TCall& call)
{
    call = reinterpret_cast<TCall>(dlsym(library, name));
    return call != nullptr;
}

void SayTextCannotBeShown(const std::string& why)
{
    std::fprintf(stderr, "%s\n", LayerMessage(TMessageId::TextLibraryMissing, why).c_str());
}

std::optional<TXftLibrary> OpenXftLibrary()
{
    std::string failure;
    void* library = OpenOnDemandLibrary(XftFileName, failure);
    if (!library) {
        SayTextCannotBeShown(failure);
        return std::nullopt;
    }
    TXftLibrary calls;
    std::string missing;
// Lookups stop at the first name not found, which is the one reported. The Fc names resolve
// through this handle too, because dlsym also searches the libraries it depends on.
#define XFT_LIBRARY_RESOLVE(name)                                                             \
    if (missing.empty() && !Resolve(library, #name, calls.name))                              \
        missing = #name;
    XFT_LIBRARY_CALLS(XFT_LIBRARY_RESOLVE)
#undef XFT_LIBRARY_RESOLVE
    if (!missing.empty()) {
        SayTextCannotBeShown(std::string(XftFileName) + " has no " + missing + " (" + TakeLoaderError() + ")");
        dlclose(library);
        return std::nullopt;
    }
    // Open for the rest of the process: fonts and drawing objects outlive any owner we could name.
    return calls;
}
}

const TXftLibrary* XftLibrary()
{
    // A failed opening stays as an empty optional and is not tried again.
    static const std::optional<TXftLibrary> library = OpenXftLibrary();
    return library ? &*library : nullptr;
}
