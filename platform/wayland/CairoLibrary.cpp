/*
 * Opens cairo on the first request and keeps the outcome, a table of function pointers or the
 * reason there is none, in one static that both accessors read; a failure is kept too and not
 * tried again.
 */
#include "CairoLibrary.h"

#include "OnDemandLibrary.h"

namespace {
// fontconfig's calls are found through cairo's handle: it loads fontconfig itself.
constexpr const char* CairoFileName = "libcairo.so.2";

const TOnDemandTable<TCairoLibrary>& Table()
{
    static const TOnDemandTable<TCairoLibrary> table = OpenOnDemandTable<TCairoLibrary>(CairoFileName, [](void* library, TCairoLibrary& calls) {
#define CAIRO_LIBRARY_ENTRY(name) , std::pair { #name, &calls.name }
        return ResolveLibraryCalls(library CAIRO_LIBRARY_CALLS(CAIRO_LIBRARY_ENTRY));
#undef CAIRO_LIBRARY_ENTRY
    });
    return table;
}
}

const TCairoLibrary* CairoLibrary() { return Table().Get(); }

const std::string& CairoLibraryFailure() { return Table().Failure; }
