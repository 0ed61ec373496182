// Why Mesa's GL driver is missing from a process whose display has Mesa as
// its GL vendor: GLX itself only prints its loader's complaint and goes on
// without the driver, so that every later step (formats, contexts) fails
// for a reason that is not its own.
#include "GlxSurface.h"

#include "GlDriverPreload.h"
#include "OnDemandLibrary.h"

#include <cstdlib>
#include <cstring>
#include <link.h>
#include <string>
#include <vector>

namespace {
bool AnyMesaDriverLoaded()
{
    auto isDriver = [](dl_phdr_info* info, std::size_t, void*) -> int {
        const char* name = info->dlpi_name;
        std::size_t length = name ? std::strlen(name) : 0;
        constexpr std::size_t suffixLength = sizeof "_dri.so" - 1;
        return length > suffixLength && std::strcmp(name + length - suffixLength, "_dri.so") == 0;
    };
    return dl_iterate_phdr(isDriver, nullptr) != 0;
}

// The folders Mesa's loader looks through, in its order.
std::vector<std::string> MesaDriverFolders()
{
    const char* path = std::getenv("LIBGL_DRIVERS_PATH");
    if (!path) {
        std::string folder = MesaDefaultDriverFolder();
        return folder.empty() ? std::vector<std::string> {} : std::vector<std::string> { folder };
    }
    std::vector<std::string> folders;
    std::string list = path;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}
}

std::string TGlxBackend::GlDriverLoadFailure(HDC handle)
{
    const TGlxDeviceContext* dc = GlxRecord(handle);
    if (!dc || !dc->XDisplay)
        return {};
    // A server without GLX needs no driver, and Mesa loads none for it.
    int errorBase = 0;
    int eventBase = 0;
    if (!glXQueryExtension(dc->XDisplay, &errorBase, &eventBase))
        return {};
    const char* vendor = glXGetClientString(dc->XDisplay, GLX_VENDOR);
    if (!vendor || !std::strstr(vendor, "Mesa") || AnyMesaDriverLoaded())
        return {};
    // Mesa falls back to its software renderer last: where that cannot be
    // loaded either, the loader's reason for it is the reason.
    std::vector<std::string> folders = MesaDriverFolders();
    if (folders.empty())
        return std::string("no folder to look for ") + MesaDriverFileName + " in";
    std::string firstFailure;
    for (const std::string& folder : folders) {
        std::string path = folder + "/" + MesaDriverFileName;
        // Loadable after all: GLX did without it for reasons of its own. It
        // stays loaded: a driver carrying LLVM is not one to unload.
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return {};
        std::string failure = TakeLoaderError();
        if (firstFailure.empty())
            firstFailure = failure;
    }
    return firstFailure;
}
