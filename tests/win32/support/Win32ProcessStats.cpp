// What the Windows suite needs of ProcessStats.h: the heap in use, from the C
// runtime's own heap (the figures of another process come from /proc, see
// Win32Inspect.h).
#include "ProcessStats.h"

#include <malloc.h>

std::int64_t HeapInUseKiB()
{
    _HEAPINFO entry {};
    std::int64_t used = 0;
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY)
            used += static_cast<std::int64_t>(entry._size);
    return used / 1024;
}
