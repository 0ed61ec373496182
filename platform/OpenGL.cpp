#include "OpenGL.h"

#include <cfenv>
#include <string_view>

namespace {
bool FloatingPointSetUp = false;

// GL drivers and the panel's aspect ratio (a zero height divides by zero)
// expect IEEE results, never a trap, from every floating-point operation.
void MaskFloatingPointExceptions()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned short controlWord = GlStartupFpuControlWord;
    asm volatile("fldcw %0" : : "m"(controlWord));
    unsigned int mxcsr = 0;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr |= 0x1F80u; // the six SSE exception masks
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
#else
    // Saves the environment it replaces, which nothing restores.
    std::fenv_t previous;
    std::feholdexcept(&previous);
#endif
    FloatingPointSetUp = true;
}

struct TGlStartup {
    TGlStartup() { MaskFloatingPointExceptions(); }
} GlStartup;
}

bool GlFloatingPointSetUp() { return FloatingPointSetUp; }

bool ExtensionListed(const char* list, const char* name)
{
    if (!list || !name || !*name)
        return false;
    std::string_view extensions(list);
    std::string_view wanted(name);
    for (std::size_t start = 0; start < extensions.size();) {
        std::size_t end = extensions.find(' ', start);
        if (end == std::string_view::npos)
            end = extensions.size();
        if (extensions.substr(start, end - start) == wanted)
            return true;
        start = end + 1;
    }
    return false;
}
