// The dynamic loader's last error, for the POSIX files that open a library
// when it is first needed.
#pragma once

#include <dlfcn.h>

#include <string>

// The loader's message for the last failed call, taken: asked once more,
// the loader frees what it kept for it (a leak at exit otherwise).
inline std::string TakeLoaderError()
{
    const char* message = dlerror();
    std::string taken = message ? message : "no reason given";
    dlerror();
    return taken;
}
