/*
 * Opens libXft at run time, once per process, and hands callers a table of its functions, or null
 * after the failure is reported on standard error.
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

void SayTextCannotBeShown(const std::string& why)
{
    std::fprintf(stderr, "%s\n", LayerMessage(TMessageId::TextLibraryMissing, why).c_str());
}

std::optional<TXftLibrary> OpenXftLibrary()
{
    // Open for the rest of the process: fonts and drawing objects outlive any owner we could name.
    return OpenLibraryCalls<TXftLibrary>(
        XftFileName,
        [](void* library, TXftLibrary& calls) {
#define XFT_LIBRARY_ENTRY(name) , std::pair { #name, &calls.name }
            // No comma after library: each entry expands with its own leading one.
            return ResolveLibraryCalls(library XFT_LIBRARY_CALLS(XFT_LIBRARY_ENTRY));
#undef XFT_LIBRARY_ENTRY
        },
        SayTextCannotBeShown);
}
}

const TXftLibrary* XftLibrary()
{
    // A failed opening is kept too, so later calls return null without trying or reporting again.
    static const std::optional<TXftLibrary> library = OpenXftLibrary();
    return library ? &*library : nullptr;
}
