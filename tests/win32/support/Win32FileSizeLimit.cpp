// Under Wine the limit is the Linux process's, set by its runner
// (scripts/wine-run, GLPANEL_FILE_SIZE_LIMIT_KIB) for the whole run: a
// Windows program has no call for it. Without one there is none.
#include "FileSizeLimit.h"

#include <cstdlib>

struct TFileSizeLimit::TSaved {};

TFileSizeLimit::TFileSizeLimit(std::size_t)
{
    if (const char* kib = std::getenv("GLPANEL_FILE_SIZE_LIMIT_KIB"))
        FBytes = static_cast<std::size_t>(std::strtoul(kib, nullptr, 10)) * 1024;
}

TFileSizeLimit::~TFileSizeLimit() = default;
