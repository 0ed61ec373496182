// The loop a program without any toolkit writes on Wayland, laid out as the
// panel's form is: a top-level of the form's client size in the button
// face's colour (bare xdg-shell, or in libdecor's frame: RawWaylandTopLevel.h),
// holding a desynchronised subsurface of the frame's size at the panel's
// place, drawn through a wl_egl_window and an EGL window surface at swap
// interval 0; every waiting event read and dispatched, the frame drawn, the
// buffers swapped.
#include "BenchEglConfig.h"
#include "BenchFrame.h"
#include "BenchLoop.h"
#include "RawWaylandTopLevel.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {
// The client area of the panel's form: its outer size less the frame's
// 24-pixel title bar above it.
constexpr int FormClientWidth = BenchFormWidth;
constexpr int FormClientHeight = BenchFormHeight - 24;
constexpr std::uint32_t ButtonFace = 0xFFF0F0F0;

struct TGlobals {
    wl_compositor* Compositor = nullptr;
    wl_subcompositor* Subcompositor = nullptr;
    wl_shm* Shm = nullptr;
    xdg_wm_base* WmBase = nullptr;
};

void PongPing(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener WmBaseListener { PongPing };

void BindGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto& globals = *static_cast<TGlobals*>(data);
    auto bind = [&](const wl_interface& wanted, std::uint32_t highest) {
        return wl_registry_bind(registry, name, &wanted, version < highest ? version : highest);
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        globals.Compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0)
        globals.Subcompositor = static_cast<wl_subcompositor*>(bind(wl_subcompositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        globals.Shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        globals.WmBase = static_cast<xdg_wm_base*>(bind(xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(globals.WmBase, &WmBaseListener, nullptr);
    }
}
void ForgetGlobal(void*, wl_registry*, std::uint32_t) { }
const wl_registry_listener RegistryListener { BindGlobal, ForgetGlobal };

// A shared-memory buffer of one colour, the form's face.
wl_buffer* SolidBuffer(wl_shm* shm, int width, int height, std::uint32_t colour)
{
    int stride = width * 4;
    std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    int file = memfd_create("bench-form", MFD_CLOEXEC);
    void* pixels = file >= 0 && ftruncate(file, static_cast<off_t>(size)) == 0
        ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)
        : MAP_FAILED;
    if (pixels == MAP_FAILED) {
        if (file >= 0)
            close(file);
        throw std::runtime_error("cannot make the form's shared-memory buffer");
    }
    auto* pixel = static_cast<std::uint32_t*>(pixels);
    for (std::size_t i = 0; i < size / 4; ++i)
        pixel[i] = colour;
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<std::int32_t>(size));
    close(file);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    return buffer;
}

class TRawWaylandLoop final : public TBenchLoop {
public:
    TRawWaylandLoop()
    {
        FDisplay = wl_display_connect(nullptr);
        if (!FDisplay)
            throw std::runtime_error("cannot connect to the Wayland compositor on display '" + DisplayName() + "'");
        FRegistry = wl_display_get_registry(FDisplay);
        wl_registry_add_listener(FRegistry, &RegistryListener, &FGlobals);
        if (wl_display_roundtrip(FDisplay) < 0)
            throw std::runtime_error("lost the connection to the Wayland compositor while reading its globals");
        if (!FGlobals.Compositor || !FGlobals.Subcompositor || !FGlobals.Shm || !FGlobals.WmBase)
            throw std::runtime_error("the Wayland compositor on display '" + DisplayName()
                + "' lacks wl_compositor, wl_subcompositor, wl_shm or xdg_wm_base");
        StartEgl();
        ShowForm();
        ShowFrameSurface();
        SetBenchGlState(BenchFrameWidth, BenchFrameHeight);
        ShowFirstFrame();
    }
    ~TRawWaylandLoop() override
    {
        eglMakeCurrent(FEglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(FEglDisplay, FContext);
        eglDestroySurface(FEglDisplay, FEglSurface);
        wl_egl_window_destroy(FEglWindow);
        eglTerminate(FEglDisplay);
        wl_subsurface_destroy(FSubsurface);
        wl_surface_destroy(FFrameSurface);
        FTopLevel.reset();
        wl_surface_destroy(FFormSurface);
        wl_buffer_destroy(FFormBuffer);
        xdg_wm_base_destroy(FGlobals.WmBase);
        wl_shm_destroy(FGlobals.Shm);
        wl_subcompositor_destroy(FGlobals.Subcompositor);
        wl_compositor_destroy(FGlobals.Compositor);
        wl_registry_destroy(FRegistry);
        wl_display_disconnect(FDisplay);
    }

    void Turn() override
    {
        ReadEvents(0);
        DrawBenchFrame();
        eglSwapBuffers(FEglDisplay, FEglSurface);
    }

    void WaitFor(double seconds) override
    {
        for (auto end = BenchAfter(seconds); TBenchClock::now() < end;)
            ReadEvents(MillisecondsUntil(end));
    }

private:
    static std::string DisplayName()
    {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        return name && *name ? name : "wayland-0";
    }

    void StartEgl()
    {
        FEglDisplay = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, FDisplay, nullptr);
        if (FEglDisplay == EGL_NO_DISPLAY || !eglInitialize(FEglDisplay, nullptr, nullptr)
            || !eglBindAPI(EGL_OPENGL_API))
            throw std::runtime_error("no desktop GL on EGL's Wayland platform");
        FConfig = ExactBenchConfig(FEglDisplay, EGL_WINDOW_BIT);
        if (!FConfig)
            throw std::runtime_error("no 8-bit RGB window configuration with a 24-bit depth buffer");
        FContext = eglCreateContext(FEglDisplay, FConfig, EGL_NO_CONTEXT, nullptr);
        if (FContext == EGL_NO_CONTEXT)
            throw std::runtime_error("eglCreateContext failed");
    }

    // A top-level is mapped by its first buffer, which may only come after
    // the compositor's first configure.
    void ShowForm()
    {
        FFormSurface = wl_compositor_create_surface(FGlobals.Compositor);
        std::string title = std::string("Frame loop: ") + RawTopLevelKind;
        FTopLevel = MakeRawTopLevel(FDisplay, FGlobals.WmBase, FFormSurface, FormClientWidth, FormClientHeight, title.c_str());
        FFormBuffer = SolidBuffer(FGlobals.Shm, FormClientWidth, FormClientHeight, ButtonFace);
        wl_surface_attach(FFormSurface, FFormBuffer, 0, 0);
        wl_surface_damage(FFormSurface, 0, 0, FormClientWidth, FormClientHeight);
    }

    // Desynchronised, so that each swap reaches the screen without a commit
    // of the form. Its place takes effect with the form's next commit, the
    // one that maps the form with its face.
    void ShowFrameSurface()
    {
        FFrameSurface = wl_compositor_create_surface(FGlobals.Compositor);
        FSubsurface = wl_subcompositor_get_subsurface(FGlobals.Subcompositor, FFrameSurface, FFormSurface);
        wl_subsurface_set_position(FSubsurface, BenchPanelPlace.Left, BenchPanelPlace.Top);
        wl_subsurface_set_desync(FSubsurface);
        wl_surface_commit(FFormSurface);
        FEglWindow = wl_egl_window_create(FFrameSurface, BenchFrameWidth, BenchFrameHeight);
        FEglSurface = FEglWindow ? eglCreateWindowSurface(FEglDisplay, FConfig,
                                       reinterpret_cast<EGLNativeWindowType>(FEglWindow), nullptr)
                                 : EGL_NO_SURFACE;
        if (FEglSurface == EGL_NO_SURFACE || !eglMakeCurrent(FEglDisplay, FEglSurface, FEglSurface, FContext))
            throw std::runtime_error("no EGL window surface on the frame's subsurface to draw in");
        // Interval 1 would block each swap on the compositor's frame callback.
        eglSwapInterval(FEglDisplay, 0);
    }

    // Weston repaints for a commit only the outputs a surface is known to be
    // on, and a subsurface whose first buffer comes after its parent's last
    // commit is on none until something else is repainted there: its frames
    // would never be shown. A commit of the form after the first frame puts
    // the subsurface on the form's output.
    void ShowFirstFrame()
    {
        DrawBenchFrame();
        eglSwapBuffers(FEglDisplay, FEglSurface);
        wl_surface_commit(FFormSurface);
    }

    // What XPending does on X: sends what is queued, reads what the socket
    // holds (waiting up to `timeoutMs` for it), and runs the handlers.
    void ReadEvents(int timeoutMs)
    {
        while (wl_display_prepare_read(FDisplay) != 0)
            DispatchPending();
        wl_display_flush(FDisplay);
        pollfd connection { wl_display_get_fd(FDisplay), POLLIN, 0 };
        if (poll(&connection, 1, timeoutMs) > 0)
            wl_display_read_events(FDisplay);
        else
            wl_display_cancel_read(FDisplay);
        DispatchPending();
    }

    // A connection in error dispatches nothing and keeps its queue: stop there.
    void DispatchPending()
    {
        if (wl_display_dispatch_pending(FDisplay) < 0)
            throw std::runtime_error("lost the connection to the Wayland compositor on display '" + DisplayName() + "'");
    }

    wl_display* FDisplay = nullptr;
    wl_registry* FRegistry = nullptr;
    TGlobals FGlobals;
    wl_surface* FFormSurface = nullptr;
    std::unique_ptr<TRawTopLevel> FTopLevel;
    wl_buffer* FFormBuffer = nullptr;
    wl_surface* FFrameSurface = nullptr;
    wl_subsurface* FSubsurface = nullptr;
    wl_egl_window* FEglWindow = nullptr;
    EGLDisplay FEglDisplay = EGL_NO_DISPLAY;
    EGLConfig FConfig = nullptr;
    EGLContext FContext = EGL_NO_CONTEXT;
    EGLSurface FEglSurface = EGL_NO_SURFACE;
};
}

int main(int argc, char** argv)
{
    return BenchLoopMain(argc, argv, [] { return std::make_unique<TRawWaylandLoop>(); });
}
