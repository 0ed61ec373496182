// Xft and fontconfig, opened when the program first asks for a font rather
// than at start-up. With what they load in turn (freetype, expat, libpng,
// zlib, brotli, Xrender) they are nine libraries, and every library loaded
// at start-up delays a rendering host's first frame (the GL driver's own
// loading looks through each of them too), for text such a host may never
// draw.
#pragma once

#include <X11/Xft/Xft.h>

#define XFT_LIBRARY_CALLS(X)                                                                  \
    X(FcPatternCreate)                                                                        \
    X(FcPatternDestroy)                                                                       \
    X(FcPatternAddString)                                                                     \
    X(FcPatternAddDouble)                                                                     \
    X(FcPatternAddInteger)                                                                    \
    X(FcPatternAddBool)                                                                       \
    X(FcPatternGetString)                                                                     \
    X(XftFontMatch)                                                                           \
    X(XftFontOpenPattern)                                                                     \
    X(XftFontClose)                                                                           \
    X(XftTextExtentsUtf8)                                                                     \
    X(XftDrawCreate)                                                                          \
    X(XftDrawDestroy)                                                                         \
    X(XftDrawStringUtf8)                                                                      \
    X(XRenderQueryExtension)

// The calls, by their own names.
struct TXftLibrary {
#define XFT_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
    XFT_LIBRARY_CALLS(XFT_LIBRARY_MEMBER)
#undef XFT_LIBRARY_MEMBER
};

// The calls, the libraries opened on the first call; null when they cannot
// be opened, which is said once on standard error: the program goes on,
// measuring its text as empty and drawing none.
const TXftLibrary* XftLibrary();
