// Loading Mesa's GL driver is the largest part of a rendering host's
// start-up: some 20 ms of relocations, since it carries LLVM. GLX loads it
// just after making its own library global, and then each of the driver's
// symbol look-ups first passes that library and the sixteen it needs.
// Loaded a moment earlier, from here, the driver binds every name to the
// same definition as there, for about 8 million instructions less; GLX
// then finds it loaded.
#pragma once

#include <X11/Xlib.h>

#include <string>

class TGlDriverPreload {
public:
    // Loads the driver when GLX is about to: the display's GL vendor is Mesa
    // and renders directly, and the driver is not loaded yet.
    explicit TGlDriverPreload(Display* display);
    // Lets the driver go: GLX holds it if it took it.
    ~TGlDriverPreload();
    TGlDriverPreload(const TGlDriverPreload&) = delete;
    TGlDriverPreload& operator=(const TGlDriverPreload&) = delete;

    bool Loaded() const { return FDriver != nullptr; }

private:
    void* FDriver = nullptr;
};

// The software renderer's file name, which every Mesa build with one has.
constexpr const char* MesaDriverFileName = "swrast_dri.so";

// Where Mesa's loader looks for drivers unless LIBGL_DRIVERS_PATH says
// otherwise: the folder "dri" beside its GLX library; empty while that
// library is not loaded.
std::string MesaDefaultDriverFolder();

// The file of Mesa's driver for the display, empty when Mesa is not its GL
// vendor. Every Mesa driver of one build is the same file under several
// names (or a small one that loads the shared one), so one name serves.
std::string MesaDriverPath(Display* display);
