#include "CairoLibrary.h"

#include "Messages.h"
#include "OnDemandLibrary.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {
// fontconfig's calls are found through cairo's handle: it loads fontconfig itself.
constexpr const char* CairoFileName = "libcairo.so.2";

std::optional<TCairoLibrary> OpenCairoLibrary()
{
    return OpenLibraryCalls<TCairoLibrary>(
        CairoFileName,
        [](void* library, TCairoLibrary& calls) {
#define CAIRO_LIBRARY_ENTRY(name) , std::pair { #name, &calls.name }
            return ResolveLibraryCalls(library CAIRO_LIBRARY_CALLS(CAIRO_LIBRARY_ENTRY));
#undef CAIRO_LIBRARY_ENTRY
        },
        [](const std::string& why) { std::fprintf(stderr, "%s\n", LayerMessage(TMessageId::DrawingLibraryMissing, why).c_str()); });
}
}

const TCairoLibrary* CairoLibrary()
{
    static const std::optional<TCairoLibrary> library = OpenCairoLibrary();
    return library ? &*library : nullptr;
}
