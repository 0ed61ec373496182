// GL 3.0's framebuffer calls by name: the suite's libGL exports them.
#define GL_GLEXT_PROTOTYPES 1
#include "NullScreen.h"


#include "OpenGL.h"
#include "OpenGlPanel.h"
#include "WinApi.h"

#include <cstdlib>
#include <string_view>

// Only the exact text "null" counts; an unset variable or another spelling gives false.
bool RunsWithoutDisplay()
{
    const char* chosen = std::getenv("GLPANEL_WINDOW_SYSTEM");
    return chosen && std::string_view(chosen) == "null";
}

TWindowPixels OffScreenPanelPixels(TWinControl* control)
{
    auto* panel = dynamic_cast<TOpenGlBasePanel*>(control);
    // A null control fails the cast too, and all these cases return before the current context is
    // touched.
    if (!panel || !panel->RenderingContext())
        return {};
    HDC outerDC = wglGetCurrentDC();
    HGLRC outerRC = wglGetCurrentContext();
    wglMakeCurrent(panel->DeviceContext(), panel->RenderingContext());
    TWindowPixels pixels;
    pixels.Width = panel->Width();
    pixels.Height = panel->Height();
    // Four bytes a pixel: a 185 by 201 panel takes 148740.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixels.Width) * pixels.Height * 4);
    GLint alignment = 4;
    GLint readFramebuffer = 0;
    GLint drawFramebuffer = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    // One buffer, which SwapBuffers leaves as it is: the frame last shown,
    // resolved as a window system shows a multisampled one (reading the
    // surface itself gives its unresolved samples).
    GLuint resolved = 0;
    GLuint colour = 0;
    glGenFramebuffers(1, &resolved);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, pixels.Width, pixels.Height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // A scissor box left on by the panel's drawing would clip the blit, so it is off for the copy
    // and then put back as found.
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    // Source and destination rectangles are equal because GL requires that when a blit resolves a
    // multisampled buffer.
    glBlitFramebuffer(0, 0, pixels.Width, pixels.Height, 0, 0, pixels.Width, pixels.Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
    // Rows must be packed tightly to fit rgba: with an alignment of 8, a 740-byte row (185 pixels)
    // would be padded to 744 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.Width, pixels.Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &resolved);
    // Done only after the GL clean-up, since the temporary objects belong to the panel's context.
    wglMakeCurrent(outerDC, outerRC);
    pixels.Rgb.reserve(static_cast<std::size_t>(pixels.Width) * pixels.Height);
    // GL's rows run from the bottom up.
    for (int y = pixels.Height - 1; y >= 0; --y)
        for (int x = 0; x < pixels.Width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * pixels.Width + x) * 4];
            // Packs as 0xRRGGBB and drops alpha: bytes 255, 128, 0 become 0xFF8000.
            pixels.Rgb.push_back((std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]);
        }
    return pixels;
}
