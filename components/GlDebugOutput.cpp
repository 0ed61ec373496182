/*
 * Connects the current GL context's debug callback to one panel. RouteGlDebugMessages looks the
 * entry point up, switches debug output on and installs Deliver with the panel's address as user
 * data. Deliver turns the driver's arguments into a TGlDebugMessage and hands it to the panel's
 * handler, or writes GlDebugMessageLine's text to stderr when no handler is set. The driver keeps
 * the bare address, so the panel must live as long as messages can arrive.
 */
#include "GlDebugOutput.h"

#include "Messages.h"
#include "OpenGL.h"
#include "OpenGlPanel.h"
#include "SysUtils.h"

#include <cstdio>

namespace {
struct TName {
    GLenum Value;
    const char* Text;
};

constexpr TName TypeNames[] = {
    { GL_DEBUG_TYPE_ERROR, "error" },
    { GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, "deprecated behaviour" },
    { GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, "undefined behaviour" },
    { GL_DEBUG_TYPE_PORTABILITY, "portability" },
    { GL_DEBUG_TYPE_PERFORMANCE, "performance" },
    { GL_DEBUG_TYPE_MARKER, "marker" },
    { GL_DEBUG_TYPE_PUSH_GROUP, "group push" },
    { GL_DEBUG_TYPE_POP_GROUP, "group pop" },
    { GL_DEBUG_TYPE_OTHER, "other" },
};

constexpr TName SeverityNames[] = {
    { GL_DEBUG_SEVERITY_HIGH, "high" },
    { GL_DEBUG_SEVERITY_MEDIUM, "medium" },
    { GL_DEBUG_SEVERITY_LOW, "low" },
    { GL_DEBUG_SEVERITY_NOTIFICATION, "notification" },
};

template <std::size_t N>
std::string NameOf(const TName (&names)[N], GLenum value)
{
    for (const TName& name : names)
        if (name.Value == value)
            return name.Text;
    // A value the table lacks still shows, as hexadecimal: 0x1234 gives "0x1234".
    return Format("0x%X", value);
}

void APIENTRY Deliver(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
    const GLchar* text, const void* userParam)
{
    auto* panel = static_cast<TOpenGlBasePanel*>(const_cast<void*>(userParam));
    // A negative length means zero-terminated text; otherwise exactly length characters are taken.
    // Either way the message owns a copy.
    TGlDebugMessage message { source, type, id, severity,
        length >= 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string(text) };
    if (!panel->OnGlDebugMessage) {
        std::fputs(GlDebugMessageLine(ComponentReference(*panel), message).c_str(), stderr);
        return;
    }
    // Nothing may unwind through the driver: the application reports it.
    try {
        panel->OnGlDebugMessage(panel, message);
    } catch (...) {
        // Reporting can throw as well, so a second catch stops that before it reaches the driver.
        try {
            Application->HandleActiveException();
        } catch (...) {
            std::fprintf(stderr, "%s: OnGlDebugMessage raised an exception of unknown type\n", ComponentReference(*panel).c_str());
        }
    }
}
}

bool RouteGlDebugMessages(TOpenGlBasePanel* panel)
{
    // Through void*: Win32's PROC takes no arguments and returns int, and a
    // direct cast to another function type is warned about there.
    auto install = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(
        reinterpret_cast<void*>(wglGetProcAddress("glDebugMessageCallback")));
    if (!install)
        return false;
    glEnable(GL_DEBUG_OUTPUT);
    // Without this the driver may call Deliver later or from another thread, where the panel's
    // handler could not run safely.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    install(Deliver, panel);
    return true;
}

std::string GlDebugMessageLine(const std::string& panelReference, const TGlDebugMessage& message)
{
    return Format("%s: GL %s (%s severity, message %u): %s\n", panelReference, NameOf(TypeNames, message.Type),
        NameOf(SeverityNames, message.Severity), message.Id, message.Text);
}
