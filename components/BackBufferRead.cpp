#include "BackBufferRead.h"

#include "OpenGL.h"
#include "WinApi.h"

#include <cstdlib>
#include <utility>

namespace {
// The pixel-store state a read-back depends on, set to tight rows for the
// read and given back to the host afterwards.
class TPackStateScope {
public:
    TPackStateScope()
    {
        glGetIntegerv(GL_READ_BUFFER, &FReadBuffer);
        for (auto& [name, value] : FPack) {
            glGetIntegerv(name, &value);
            glPixelStorei(name, name == GL_PACK_ALIGNMENT ? 1 : 0);
        }
    }
    ~TPackStateScope()
    {
        for (const auto& [name, value] : FPack)
            glPixelStorei(name, value);
        glReadBuffer(static_cast<GLenum>(FReadBuffer));
    }
    TPackStateScope(const TPackStateScope&) = delete;
    TPackStateScope& operator=(const TPackStateScope&) = delete;

private:
    GLint FReadBuffer = GL_BACK;
    std::pair<GLenum, GLint> FPack[4] = {
        { GL_PACK_ALIGNMENT, 4 }, { GL_PACK_ROW_LENGTH, 0 }, { GL_PACK_SKIP_PIXELS, 0 }, { GL_PACK_SKIP_ROWS, 0 }
    };
};

template <class T>
T GlFunction(const char* name)
{
    // Through void*: Win32's PROC takes no arguments and returns int.
    return reinterpret_cast<T>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

// GL 3.0's framebuffer objects, where the context has them (Mesa's legacy
// contexts do): what a resolve needs.
struct TFramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;

    // Empty (every call null) on a context older than GL 3.0.
    static TFramebufferCalls OfCurrentContext()
    {
        TFramebufferCalls calls;
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!version || std::atoi(version) < 3)
            return calls;
        // Asked of the context each time: a Windows driver's entry points are its context's own.
        calls.GenFramebuffers = GlFunction<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
        calls.DeleteFramebuffers = GlFunction<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
        calls.BindFramebuffer = GlFunction<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
        calls.FramebufferRenderbuffer = GlFunction<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
        calls.GenRenderbuffers = GlFunction<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
        calls.DeleteRenderbuffers = GlFunction<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
        calls.BindRenderbuffer = GlFunction<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
        calls.RenderbufferStorage = GlFunction<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
        calls.BlitFramebuffer = GlFunction<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer");
        calls.BindBuffer = GlFunction<PFNGLBINDBUFFERPROC>("glBindBuffer");
        return calls;
    }
    bool Complete() const
    {
        return GenFramebuffers && DeleteFramebuffers && BindFramebuffer && FramebufferRenderbuffer && GenRenderbuffers
            && DeleteRenderbuffers && BindRenderbuffer && RenderbufferStorage && BlitFramebuffer && BindBuffer;
    }
};

// The window's own framebuffer bound for reading and drawing, and no pixel
// buffer for the pixels to go to (a glDraw may have bound its own of
// either), and the host's bindings back afterwards.
class TWindowFramebufferScope {
public:
    explicit TWindowFramebufferScope(const TFramebufferCalls& calls)
        : FCalls(calls)
    {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &FRead);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &FDraw);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &FRenderbuffer);
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &FPackBuffer);
        FCalls.BindFramebuffer(GL_FRAMEBUFFER, 0);
        FCalls.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    ~TWindowFramebufferScope()
    {
        FCalls.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(FRead));
        FCalls.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(FDraw));
        FCalls.BindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(FRenderbuffer));
        FCalls.BindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(FPackBuffer));
    }
    TWindowFramebufferScope(const TWindowFramebufferScope&) = delete;
    TWindowFramebufferScope& operator=(const TWindowFramebufferScope&) = delete;

private:
    const TFramebufferCalls& FCalls;
    GLint FRead = 0;
    GLint FDraw = 0;
    GLint FRenderbuffer = 0;
    GLint FPackBuffer = 0;
};

// A capability off for the life of the object, as it was afterwards.
class TDisabledScope {
public:
    explicit TDisabledScope(GLenum capability)
        : FCapability(capability)
        , FWasEnabled(glIsEnabled(capability) == GL_TRUE)
    {
        if (FWasEnabled)
            glDisable(capability);
    }
    ~TDisabledScope()
    {
        if (FWasEnabled)
            glEnable(FCapability);
    }
    TDisabledScope(const TDisabledScope&) = delete;
    TDisabledScope& operator=(const TDisabledScope&) = delete;

private:
    GLenum FCapability;
    bool FWasEnabled;
};

// The samples averaged into a single-sampled buffer of the same size, and
// that buffer read.
void ReadResolved(const TFramebufferCalls& calls, int width, int height, std::uint8_t* rgba)
{
    GLuint colour = 0;
    GLuint resolved = 0;
    calls.GenRenderbuffers(1, &colour);
    calls.BindRenderbuffer(GL_RENDERBUFFER, colour);
    calls.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    calls.GenFramebuffers(1, &resolved);
    calls.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    calls.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    {
        // A blit is clipped by the scissor, and with sRGB writes on it would
        // turn the stored values linear: the bytes are copied as they are.
        TDisabledScope scissor(GL_SCISSOR_TEST);
        TDisabledScope srgb(GL_FRAMEBUFFER_SRGB);
        calls.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    calls.BindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    calls.BindFramebuffer(GL_FRAMEBUFFER, 0);
    calls.DeleteFramebuffers(1, &resolved);
    calls.DeleteRenderbuffers(1, &colour);
}
}

void ReadBackBuffer(int width, int height, std::uint8_t* rgba)
{
    const TFramebufferCalls calls = TFramebufferCalls::OfCurrentContext();
    if (!calls.Complete()) {
        // A context before GL 3.0 may lack the calls: its back buffer is read as it is.
        TPackStateScope pack;
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return;
    }
    TWindowFramebufferScope window(calls);
    TPackStateScope pack;
    glReadBuffer(GL_BACK);
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    if (sampleBuffers > 0)
        ReadResolved(calls, width, height, rgba);
    else
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
