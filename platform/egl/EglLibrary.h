// libEGL, opened when a window first asks for a pixel format rather than at
// start-up: a program that draws no GL maps none of it. The null and the
// Wayland backends draw through it.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

#define EGL_LIBRARY_CALLS(X)                                                                  \
    X(eglGetProcAddress)                                                                      \
    X(eglGetError)                                                                            \
    X(eglQueryString)                                                                         \
    X(eglInitialize)                                                                          \
    X(eglTerminate)                                                                           \
    X(eglBindAPI)                                                                             \
    X(eglGetConfigs)                                                                          \
    X(eglGetConfigAttrib)                                                                     \
    X(eglCreatePbufferSurface)                                                                \
    X(eglCreateWindowSurface)                                                                 \
    X(eglDestroySurface)                                                                      \
    X(eglCreateContext)                                                                       \
    X(eglDestroyContext)                                                                      \
    X(eglMakeCurrent)                                                                         \
    X(eglSwapBuffers)                                                                         \
    X(eglSwapInterval)

// The calls, by their own names, and the platform display's entry point.
struct TEglLibrary {
#define EGL_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
    EGL_LIBRARY_CALLS(EGL_LIBRARY_MEMBER)
#undef EGL_LIBRARY_MEMBER
    PFNEGLGETPLATFORMDISPLAYEXTPROC eglGetPlatformDisplayEXT = nullptr;
};

// The calls, the library opened on the first call; null when it cannot be
// opened or lacks one of them, with what is missing in `failure`.
const TEglLibrary* EglLibrary(std::string& failure);
