/*
 * Loads libdecor when either accessor is first called, filling the table from the same name list
 * that declares its members; later calls return that first outcome, success or failure, without
 * trying again.
 */
#include "LibdecorLibrary.h"

#include "OnDemandLibrary.h"

namespace {
constexpr const char* LibdecorFileName = "libdecor-0.so.0";

const TOnDemandTable<TLibdecorLibrary>& Table()
{
    static const TOnDemandTable<TLibdecorLibrary> table = OpenOnDemandTable<TLibdecorLibrary>(LibdecorFileName, [](void* library, TLibdecorLibrary& calls) {
#define LIBDECOR_LIBRARY_ENTRY(name) , std::pair { #name, &calls.name }
        return ResolveLibraryCalls(library LIBDECOR_LIBRARY_CALLS(LIBDECOR_LIBRARY_ENTRY));
#undef LIBDECOR_LIBRARY_ENTRY
    });
    return table;
}
}

const TLibdecorLibrary* LibdecorLibrary() { return Table().Get(); }

const std::string& LibdecorLibraryFailure() { return Table().Failure; }
