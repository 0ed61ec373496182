// Opening a library when it is first needed rather than at start-up, for
// the POSIX files that do (text, PNG files): every library loaded at
// start-up delays a rendering host's first frame.
#pragma once

#include <dlfcn.h>

#include <string>

// The dynamic loader's message for the last failed call, taken: asked once
// more, the loader frees what it kept for it (a leak at exit otherwise).
inline std::string TakeLoaderError()
{
    const char* message = dlerror();
    std::string taken = message ? message : "no reason given";
    dlerror();
    return taken;
}

// The library, opened local (its names stay out of the way of every library
// loaded after it) and left open for the process; null with the loader's
// reason in `failure` when it cannot be.
inline void* OpenOnDemandLibrary(const char* fileName, std::string& failure)
{
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        failure = TakeLoaderError();
    return library;
}
