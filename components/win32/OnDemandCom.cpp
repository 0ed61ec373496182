// The COM functions the PNG writer calls, from ole32 loaded when a PNG file
// is first written (see OnDemandImport.h).
#include "win32/OnDemandImport.h"

#include <objbase.h>

namespace {
constexpr wchar_t Ole32[] = L"ole32.dll";
}

GLPANEL_ON_DEMAND(Ole32, CoCreateInstance, 20)
GLPANEL_ON_DEMAND(Ole32, CoInitializeEx, 8)
GLPANEL_ON_DEMAND(Ole32, CoUninitialize, 0)
GLPANEL_ON_DEMAND(Ole32, CreateStreamOnHGlobal, 12)
