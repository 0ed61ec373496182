#include "GlDriverPreload.h"

#include "OnDemandLibrary.h"

#include <GL/glx.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {
constexpr const char* MesaVendorLibrary = "libGLX_mesa.so.0";

// As Mesa reads its switches.
bool SwitchedOn(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return false;
    for (const char* yes : { "1", "true", "y", "yes" })
        if (strcasecmp(value, yes) == 0)
            return true;
    return false;
}

bool ServerHasGlx(Display* display)
{
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    return XQueryExtension(display, "GLX", &opcode, &firstEvent, &firstError);
}

bool LibraryLoaded(const char* path)
{
    void* library = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
    if (!library) {
        TakeLoaderError();
        return false;
    }
    dlclose(library);
    return true;
}

// The folder a loaded library was found in, as the loader recorded it.
std::string FolderOfLoadedLibrary(const char* fileName)
{
    void* library = dlopen(fileName, RTLD_LAZY | RTLD_NOLOAD);
    if (!library) {
        TakeLoaderError();
        return {};
    }
    std::string folder;
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) {
        folder = map->l_name;
        std::size_t slash = folder.find_last_of('/');
        folder.erase(slash == std::string::npos ? 0 : slash);
    }
    dlclose(library);
    return folder;
}
}

std::string MesaDefaultDriverFolder()
{
    // Mesa installs its drivers in a folder "dri" beside its GLX library.
    std::string folder = FolderOfLoadedLibrary(MesaVendorLibrary);
    return folder.empty() ? folder : folder + "/dri";
}

std::string MesaDriverPath(Display* display)
{
    // Pointed elsewhere, Mesa's loader looks through folders of its caller's
    // choosing: which file it takes there is not for us to guess.
    if (std::getenv("LIBGL_DRIVERS_PATH"))
        return {};
    // The first GLX call on a display has GLX choose its vendor library.
    const char* vendor = glXGetClientString(display, GLX_VENDOR);
    if (!vendor || !std::strstr(vendor, "Mesa"))
        return {};
    std::string folder = MesaDefaultDriverFolder();
    if (folder.empty())
        return {};
    std::string path = folder + "/" + MesaDriverFileName;
    return access(path.c_str(), R_OK) == 0 ? path : std::string();
}

TGlDriverPreload::TGlDriverPreload(Display* display)
{
    // Rendering through the server loads no driver.
    if (!display || SwitchedOn("LIBGL_ALWAYS_INDIRECT"))
        return;
    std::string path = MesaDriverPath(display);
    // GLX's dispatcher names Mesa even for a server without GLX, where the
    // driver would be loaded for nothing: that costs a round trip, once.
    if (path.empty() || LibraryLoaded(path.c_str()) || !ServerHasGlx(display))
        return;
    // As Mesa's loader opens it, which then only finds it loaded. A failure
    // is GLX's to meet and report its own way.
    FDriver = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!FDriver)
        TakeLoaderError();
}

TGlDriverPreload::~TGlDriverPreload()
{
    if (FDriver)
        dlclose(FDriver);
}
