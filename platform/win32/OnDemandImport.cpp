/*
 * Finds a DLL's function by name, loading the DLL only if needed.
 */
#include "OnDemandImport.h"

FARPROC OnDemandProcedure(const wchar_t* library, const char* name)
{
    HMODULE module = GetModuleHandleW(library);
    if (!module)
        module = LoadLibraryW(library);
    return module ? GetProcAddress(module, name) : nullptr;
}
