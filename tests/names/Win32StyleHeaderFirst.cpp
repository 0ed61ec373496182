// A host whose own portability header defines the Win32 vocabulary first.
#include "Win32StyleNames.h"

#include "AllPublicHeaders.h"
#include "NameFactsBody.h"

TNameFacts NamesWithWin32StyleHeaderFirst()
{
    BOOL hostFlag = TRUE;
    DWORD hostWord = PFD_DOUBLEBUFFER;
    return hostFlag && hostWord ? CollectNameFacts(TRUE, FALSE) : TNameFacts {};
}
