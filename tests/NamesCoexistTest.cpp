// Our headers beside glib's, X11's, GLFW's and a Win32-style header of the
// host's, in either order: each translation unit in names/ compiles only if
// nothing we declare clashes, and all of them must see the same declarations.
#include <gtest/gtest.h>

#include "NameFacts.h"

namespace {
struct TIncludeOrder {
    const char* Name;
    TNameFacts (*Collect)();
};

const TIncludeOrder IncludeOrders[] = {
    { "glib, X11, GLX and GLFW first", NamesWithHostHeadersFirst },
    { "ours first, then glib, X11, GLX and GLFW", NamesWithOurHeadersFirst },
    { "a Win32-style header first", NamesWithWin32StyleHeaderFirst },
};
}

TEST(NamesCoexist, EveryIncludeOrderSeesTheSameDeclarations)
{
    for (const TIncludeOrder& order : IncludeOrders) {
        SCOPED_TRACE(order.Name);
        TNameFacts facts = order.Collect();
        EXPECT_EQ(facts.DoubleBufferFlag, 0x1u);
        EXPECT_EQ(facts.PanelRequestFlags, 0x25u);
        EXPECT_EQ(facts.DescriptorSize, 40u);
        EXPECT_EQ(facts.PixelTypeSize, 1u);
        EXPECT_EQ(facts.HostTrue, 1);
        EXPECT_EQ(facts.HostFalse, 0);
        EXPECT_EQ(facts.SwapWithoutContext, 0) << "a swap on no device context must fail";
    }
}
