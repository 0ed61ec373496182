// What each coexistence translation unit reports about the names it saw, so
// one test can compare them: the same declarations whatever came first.
#pragma once

#include <cstddef>

struct TNameFacts {
    unsigned long DoubleBufferFlag;
    unsigned long PanelRequestFlags;
    std::size_t DescriptorSize;
    std::size_t PixelTypeSize;
    int HostTrue;
    int HostFalse;
    int SwapWithoutContext;
};

TNameFacts NamesWithHostHeadersFirst();
TNameFacts NamesWithOurHeadersFirst();
TNameFacts NamesWithWin32StyleHeaderFirst();
