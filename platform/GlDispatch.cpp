// The WGL-shaped free functions outside Windows: each forwards to the
// backend that made the handle it is given, or, given none, to the
// connection's. Without a backend with GL they fail as the calls do on a
// window system without it.
#ifndef _WIN32

#include "GlBackend.h"

// Sends each call to the object that serves it by following the Backend pointer at the start of
// the handle's record, so a handle reaches its maker whatever connection is open. GetDC,
// wglGetProcAddress and the swap interval calls get no such record and ask the open connection.
// The frame path is shorter: SwapBuffers goes through the record's Present pointer, and the two
// current-context queries read GlCurrent, which the backends write.
TGlCurrent GlCurrent;

namespace {
// Reads the open connection without opening one, so null means either no connection yet or one
// without GL.
TGlBackend* ConnectedGl()
{
    TWindowSystem* open = WindowSystemConnection::Open;
    return open ? open->Gl() : nullptr;
}
}

HDC GetDC(HWND window)
{
    TGlBackend* gl = window ? ConnectedGl() : nullptr;
    return gl ? gl->GetDC(window) : nullptr;
}

int ReleaseDC(HWND window, HDC dc) { return dc ? dc->Backend->ReleaseDC(window, dc) : 0; }

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request)
{
    return dc ? dc->Backend->ChoosePixelFormat(dc, request) : 0;
}

// Every backend's chooser already ranks a format without depth last for a
// request that names none (PixelFormatChoice.h).
int ChoosePanelPixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) { return ChoosePixelFormat(dc, request); }

int SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request)
{
    return dc ? dc->Backend->SetPixelFormat(dc, format, request) : 0;
}

int DescribePixelFormat(HDC dc, int format, unsigned int bytes, PIXELFORMATDESCRIPTOR* description)
{
    return dc ? dc->Backend->DescribePixelFormat(dc, format, bytes, description) : 0;
}

int GetPixelFormat(HDC dc) { return dc ? dc->Backend->GetPixelFormat(dc) : 0; }

int SwapBuffers(HDC dc) { return PresentFrameOf(dc); }

HGLRC wglCreateContext(HDC dc) { return dc ? dc->Backend->wglCreateContext(dc) : nullptr; }

int wglMakeCurrent(HDC dc, HGLRC context)
{
    // The device context decides first; with neither handle, the call is a release and goes to the
    // connection.
    TGlBackend* gl = dc ? dc->Backend : context ? context->Backend : ConnectedGl();
    // With no handles and no GL there is nothing to release, which counts as success.
    if (!gl)
        return context ? 0 : 1;
    // Handles of two backends cannot be joined. The device context's backend releases what it has
    // current before the failure is returned, so drawing does not go on in the previous context.
    if (context && context->Backend != gl) {
        gl->wglMakeCurrent(nullptr, nullptr);
        return 0;
    }
    return gl->wglMakeCurrent(dc, context);
}

int wglDeleteContext(HGLRC context) { return context ? context->Backend->wglDeleteContext(context) : 0; }

HGLRC wglGetCurrentContext() { return GlCurrent.Context; }

HDC wglGetCurrentDC() { return GlCurrent.DeviceContext; }

PROC wglGetProcAddress(const char* name)
{
    TGlBackend* gl = name ? ConnectedGl() : nullptr;
    return gl ? gl->wglGetProcAddress(name) : nullptr;
}

const char* wglGetExtensionsStringARB(HDC dc) { return dc ? dc->Backend->wglGetExtensionsStringARB(dc) : ""; }

int wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const float* floatAttributes, unsigned int maxFormats,
    int* formats, unsigned int* formatCount)
{
    // formats and formatCount stay unwritten here, so a caller must test the result before reading
    // them.
    if (!dc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return dc->Backend->wglChoosePixelFormatARB(dc, intAttributes, floatAttributes, maxFormats, formats, formatCount);
}

HGLRC wglCreateContextAttribsARB(HDC dc, HGLRC shareContext, const int* attributes)
{
    // A null shareContext is allowed; one from another backend is refused, as this backend would
    // take the record for its own.
    if (!dc || (shareContext && shareContext->Backend != dc->Backend)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return dc->Backend->wglCreateContextAttribsARB(dc, shareContext, attributes);
}

int wglSwapIntervalEXT(int interval)
{
    TGlBackend* gl = ConnectedGl();
    if (!gl) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return gl->wglSwapIntervalEXT(interval);
}

int wglGetSwapIntervalEXT()
{
    TGlBackend* gl = ConnectedGl();
    // The 0 given without GL sets no error and looks the same as an interval of 0.
    return gl ? gl->wglGetSwapIntervalEXT() : 0;
}

std::string GlDriverLoadFailure(HDC dc) { return dc ? dc->Backend->GlDriverLoadFailure(dc) : std::string(); }

#endif
