// Opening a library when it is first needed rather than at start-up, for
// the POSIX files that do (text, PNG files): every library loaded at
// start-up delays a rendering host's first frame.
#pragma once

#include <dlfcn.h>

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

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

// Looks up each of the library's calls by its name, in order: the name of
// the first one missing, or empty when every one was found. Each call is a
// (name, where to put its address) pair.
template <typename... TCalls>
std::string ResolveLibraryCalls(void* library, std::pair<const char*, TCalls*>... calls)
{
    std::string missing;
    auto resolve = [&](const char* name, auto* call) {
        if (!missing.empty())
            return;
        *call = reinterpret_cast<std::remove_pointer_t<decltype(call)>>(dlsym(library, name));
        if (!*call)
            missing = name;
    };
    (resolve(calls.first, calls.second), ...);
    return missing;
}

// Why a library opened could not be used: the call it lacks, with the loader's reason.
inline std::string MissingCallReason(const char* fileName, const std::string& missing)
{
    return std::string(fileName) + " has no " + missing + " (" + TakeLoaderError() + ")";
}

// A table of calls (TCalls) from the library, opened local and kept open
// for the process: `resolve(library, calls)` looks them up and gives the
// name of the first missing one (ResolveLibraryCalls). When the library
// cannot be opened or lacks a call, `fail` hears why and there is no table.
template <class TCalls, class TResolve, class TFail>
std::optional<TCalls> OpenLibraryCalls(const char* fileName, TResolve resolve, TFail fail)
{
    std::string failure;
    void* library = OpenOnDemandLibrary(fileName, failure);
    if (!library) {
        fail(failure);
        return std::nullopt;
    }
    TCalls calls;
    std::string missing = resolve(library, calls);
    if (!missing.empty()) {
        fail(MissingCallReason(fileName, missing));
        dlclose(library);
        return std::nullopt;
    }
    return calls;
}

// A table of calls opened once for the process, with why it could not be.
template <class TCalls>
struct TOnDemandTable {
    std::optional<TCalls> Calls;
    std::string Failure; // empty when the calls were had
    const TCalls* Get() const { return Calls ? &*Calls : nullptr; }
};

// OpenLibraryCalls, keeping the reason of a failure in the table.
template <class TCalls, class TResolve>
TOnDemandTable<TCalls> OpenOnDemandTable(const char* fileName, TResolve resolve)
{
    TOnDemandTable<TCalls> table;
    table.Calls = OpenLibraryCalls<TCalls>(fileName, resolve, [&table](const std::string& why) { table.Failure = why; });
    return table;
}
