/*
 * Speaks the Wayland client protocol to the weston at a socket path, either for one round trip or
 * to copy its output's pixels. Both calls open a connection of their own and give their waits for
 * events a single deadline. For a picture, the registry's globals are bound, the mode event gives
 * the size, and a shared-memory buffer of that size goes to the screenshooter, whose done event
 * ends the wait. The listeners write into a TOutputGlobals on the caller's stack, which the
 * waiting code then reads.
 */
#include "WestonClient.h"

#include "weston-screenshooter-client-protocol.h"

#include <wayland-client.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using TClock = std::chrono::steady_clock;

// Reads and dispatches the display's events until done() holds or the
// deadline passes (wl_display_roundtrip would wait for ever on a compositor
// that accepted the connection and then hung). False when the deadline
// passed or the connection failed.
bool DispatchUntil(wl_display* display, const std::function<bool()>& done, TClock::time_point deadline)
{
    while (!done()) {
        // Requests sit in a client-side buffer until flushed; without this, poll could wait for
        // the answer to a request that was never sent.
        if (wl_display_flush(display) < 0)
            return false;
        // Non-zero means events already read are still queued. They are dispatched and done() is
        // asked again, since poll would not wake for data that has left the socket.
        if (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                return false;
            continue;
        }
        // Whole milliseconds, rounded towards zero: with 0.7 ms left the count is 0 and the wait
        // ends here.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
        pollfd ready { wl_display_get_fd(display), POLLIN, 0 };
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            // A successful prepare_read must be followed by a read or a cancel, or the display
            // stays marked as having a reader.
            wl_display_cancel_read(display);
            return false;
        }
        // Reading only queues the events; the dispatch after it runs the listeners, which is what
        // can make done() true.
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

// A round trip: every request sent so far has been answered.
bool Synced(wl_display* display, TClock::time_point deadline)
{
    bool answered = false;
    // Static because libwayland keeps the pointer to a listener and does not copy the table.
    static const wl_callback_listener listener { [](void* done, wl_callback*, std::uint32_t) {
        *static_cast<bool*>(done) = true;
    } };
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &listener, &answered);
    bool synced = DispatchUntil(display, [&] { return answered; }, deadline);
    // Destroyed after a timeout too: a late answer must not write to answered, which ends with
    // this call.
    wl_callback_destroy(callback);
    return synced;
}

struct TDisplayClose {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
using TDisplay = std::unique_ptr<wl_display, TDisplayClose>;

TDisplay Connect(const std::string& socketPath)
{
    TDisplay display(wl_display_connect(socketPath.c_str()));
    if (!display)
        throw std::runtime_error("cannot connect to weston at " + socketPath + ": " + std::strerror(errno));
    return display;
}

// The globals the screenshot needs, and the output's current size.
struct TOutputGlobals {
    wl_shm* Shm = nullptr;
    wl_output* Output = nullptr;
    weston_screenshooter* Screenshooter = nullptr;
    int Width = 0;
    int Height = 0;
    bool Done = false;

    // The proxies belong to the connection, so this must run before the display is disconnected.
    // WestonOutputPixels declares the display first, and it is therefore destroyed last.
    ~TOutputGlobals()
    {
        if (Screenshooter)
            weston_screenshooter_destroy(Screenshooter);
        if (Output)
            wl_output_destroy(Output);
        if (Shm)
            wl_shm_destroy(Shm);
    }
};

// Empty but present, because libwayland aborts when an event arrives for a null handler.
void OnGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
    const char*, std::int32_t)
{
}

void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t)
{
    auto* globals = static_cast<TOutputGlobals*>(data);
    // An output may announce several modes; the size comes from the one flagged as current.
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        globals->Width = width;
        globals->Height = height;
    }
}

// Version 1 sends geometry and mode only.
const wl_output_listener OutputListener { OnGeometry, OnMode, nullptr, nullptr, nullptr, nullptr };

// Called for each global weston announces. The first of each kind is bound, at version 1, and
// later ones are passed over, so with two outputs the first announced is the one pictured.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* globals = static_cast<TOutputGlobals*>(data);
    const std::string which = interface;
    if (which == wl_shm_interface.name && !globals->Shm) {
        globals->Shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (which == wl_output_interface.name && !globals->Output) {
        globals->Output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
        // Attached at once, before the output's geometry and mode events can be dispatched.
        wl_output_add_listener(globals->Output, &OutputListener, globals);
    } else if (which == weston_screenshooter_interface.name && !globals->Screenshooter) {
        globals->Screenshooter
            = static_cast<weston_screenshooter*>(wl_registry_bind(registry, name, &weston_screenshooter_interface, 1));
    }
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener RegistryListener { OnGlobal, OnGlobalRemoved };
const weston_screenshooter_listener ScreenshooterListener { [](void* data, weston_screenshooter*) {
    static_cast<TOutputGlobals*>(data)->Done = true;
} };

// Shared memory of the buffer weston copies the output into.
class TShmBuffer {
public:
    // Four bytes a pixel with no padding between rows: 1024 by 768 takes 3,145,728 bytes. The
    // destructor does not run when this constructor throws, so each failure path closes the
    // descriptor itself.
    TShmBuffer(wl_shm* shm, int width, int height)
        : FSize(static_cast<std::size_t>(width) * height * 4)
    {
        int fd = memfd_create("weston-screenshot", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(FSize)) != 0) {
            if (fd >= 0)
                close(fd);
            throw std::runtime_error("cannot make a buffer for a screenshot: " + std::string(std::strerror(errno)));
        }
        // MAP_SHARED makes what weston writes through its own mapping of the file visible here.
        void* pixels = mmap(nullptr, FSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (pixels == MAP_FAILED) {
            close(fd);
            throw std::runtime_error("cannot map a buffer for a screenshot: " + std::string(std::strerror(errno)));
        }
        FPixels = static_cast<std::uint8_t*>(pixels);
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(FSize));
        FBuffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
        // The buffer keeps the pool's memory alive on the server, and libwayland sends a duplicate
        // of the descriptor, so both the pool and fd can go now.
        wl_shm_pool_destroy(pool);
        close(fd);
    }
    ~TShmBuffer()
    {
        wl_buffer_destroy(FBuffer);
        munmap(FPixels, FSize);
    }
    TShmBuffer(const TShmBuffer&) = delete;
    TShmBuffer& operator=(const TShmBuffer&) = delete;

    wl_buffer* Buffer() const { return FBuffer; }
    // XRGB8888 as little-endian memory holds it: blue, green, red, unused.
    const std::uint8_t* Pixels() const { return FPixels; }

private:
    std::size_t FSize;
    std::uint8_t* FPixels = nullptr;
    wl_buffer* FBuffer = nullptr;
};

}

bool WestonAnswers(const std::string& socketPath, std::chrono::milliseconds limit)
{
    TDisplay display(wl_display_connect(socketPath.c_str()));
    // The limit starts after the connection is made. A refused connection gives false like a
    // timeout, which lets a caller poll this while weston starts.
    return display && Synced(display.get(), TClock::now() + limit);
}

TFrameImage WestonOutputPixels(const std::string& socketPath, std::chrono::milliseconds limit)
{
    const auto deadline = TClock::now() + limit;
    TDisplay display = Connect(socketPath);
    TOutputGlobals globals;
    wl_registry* registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &RegistryListener, &globals);
    // This first round trip brings the globals, and OnGlobal sends the bind requests while it
    // runs. The output's mode answers those binds, so it takes the second round trip below to be
    // sure of having it.
    bool listed = Synced(display.get(), deadline);
    wl_registry_destroy(registry);
    if (!listed)
        throw std::runtime_error("weston at " + socketPath + " did not list its globals in time");
    if (!globals.Shm || !globals.Output || !globals.Screenshooter)
        throw std::runtime_error("weston at " + socketPath + " offers no " + (!globals.Screenshooter ? "screenshooter (is it run with --debug?)" : "output or shared memory"));
    if (!Synced(display.get(), deadline) || globals.Width <= 0 || globals.Height <= 0)
        throw std::runtime_error("weston at " + socketPath + " did not tell its output's size in time");

    // Declared after globals and display, so it is destroyed before either of them.
    TShmBuffer shot(globals.Shm, globals.Width, globals.Height);
    weston_screenshooter_add_listener(globals.Screenshooter, &ScreenshooterListener, &globals);
    weston_screenshooter_shoot(globals.Screenshooter, globals.Output, shot.Buffer());
    // The shoot request returns at once; the pixels are complete only when the done event has
    // come.
    if (!DispatchUntil(display.get(), [&] { return globals.Done; }, deadline))
        throw std::runtime_error("weston at " + socketPath + " took no screenshot in time");

    TFrameImage image;
    image.Width = globals.Width;
    image.Height = globals.Height;
    image.Rgba.resize(static_cast<std::size_t>(image.Width) * image.Height * 4);
    const std::uint8_t* from = shot.Pixels();
    // Swaps blue and red and sets alpha. The colour 0x204060 lies in the buffer as 60 40 20 and an
    // unused byte, and becomes 20 40 60 FF.
    for (std::size_t i = 0; i < image.Rgba.size(); i += 4) {
        image.Rgba[i] = from[i + 2];
        image.Rgba[i + 1] = from[i + 1];
        image.Rgba[i + 2] = from[i];
        image.Rgba[i + 3] = 0xFF;
    }
    return image;
}
