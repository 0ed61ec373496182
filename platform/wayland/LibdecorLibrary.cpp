#include "LibdecorLibrary.h"

#include "Messages.h"
#include "OnDemandLibrary.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {
constexpr const char* LibdecorFileName = "libdecor-0.so.0";

std::optional<TLibdecorLibrary> OpenLibdecorLibrary()
{
    return OpenLibraryCalls<TLibdecorLibrary>(
        LibdecorFileName,
        [](void* library, TLibdecorLibrary& calls) {
#define LIBDECOR_LIBRARY_ENTRY(name) , std::pair { #name, &calls.name }
            return ResolveLibraryCalls(library LIBDECOR_LIBRARY_CALLS(LIBDECOR_LIBRARY_ENTRY));
#undef LIBDECOR_LIBRARY_ENTRY
        },
        [](const std::string& why) { std::fprintf(stderr, "%s\n", LayerMessage(TMessageId::FrameLibraryMissing, why).c_str()); });
}
}

const TLibdecorLibrary* LibdecorLibrary()
{
    static const std::optional<TLibdecorLibrary> library = OpenLibdecorLibrary();
    return library ? &*library : nullptr;
}
