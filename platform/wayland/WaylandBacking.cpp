// Shared-memory buffers for the windows' drawing, and the images drawn on.
#include "WaylandBacking.h"

#include "CairoLibrary.h"

#include <wayland-client.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {
// The compositor has finished reading the buffer, so BufferOfBacking may write to it again.
void OnBufferRelease(void* data, wl_buffer*) { static_cast<TShmBuffer*>(data)->Busy = false; }
const wl_buffer_listener BufferListener = { OnBufferRelease };

std::unique_ptr<TShmBuffer> NewShmBuffer(wl_shm* shm, int width, int height, int stride)
{
    auto made = std::make_unique<TShmBuffer>();
    made->Width = width;
    made->Height = height;
    // Stride is in bytes: 100 by 50 pixels at a stride of 400 take 20000.
    made->Bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    int fd = memfd_create("glpanel-window", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // A new memfd is empty; without this the first write through the mapping would fault.
    if (ftruncate(fd, static_cast<off_t>(made->Bytes)) != 0) {
        close(fd);
        return nullptr;
    }
    // Shared, so that the compositor sees what is written here.
    void* data = mmap(nullptr, made->Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    made->Data = data;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(made->Bytes));
    made->Buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps what it needs of the pool and of the descriptor.
    wl_shm_pool_destroy(pool);
    close(fd);
    // The listener keeps the raw address, which stays good when the unique_ptr moves into the
    // backing's list.
    wl_buffer_add_listener(made->Buffer, &BufferListener, made.get());
    return made;
}
}

TShmBuffer::~TShmBuffer()
{
    if (Buffer)
        wl_buffer_destroy(Buffer);
    if (Data)
        munmap(Data, Bytes);
}

TWaylandBacking::~TWaylandBacking()
{
    // Made only through the library.
    if (Cairo)
        CairoLibrary()->cairo_destroy(Cairo);
    if (Image)
        CairoLibrary()->cairo_surface_destroy(Image);
}

// The context is reused while the size stays the same. Otherwise a new, zeroed image replaces the
// backing, and earlier drawing is not carried over. On failure the result is null and the old
// backing stays.
cairo_t* BackingCairo(std::unique_ptr<TWaylandBacking>& backing, int width, int height)
{
    if (backing && backing->Width == width && backing->Height == height)
        return backing->Cairo;
    const TCairoLibrary* cairo = CairoLibrary();
    if (!cairo || width < 1 || height < 1)
        return nullptr;
    auto made = std::make_unique<TWaylandBacking>();
    // RGB24 is XRGB8888's layout: the image is copied into the buffers as it is.
    made->Image = cairo->cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // cairo reports failure through the surface's status, not a null pointer.
    if (cairo->cairo_surface_status(made->Image) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    made->Cairo = cairo->cairo_create(made->Image);
    made->Width = width;
    made->Height = height;
    backing = std::move(made);
    return backing->Cairo;
}

void ClearBacking(TWaylandBacking& backing, TRgb color)
{
    const TCairoLibrary* cairo = CairoLibrary();
    cairo->cairo_save(backing.Cairo);
    // SOURCE replaces the pixels instead of blending; the save and restore keep the caller's
    // operator and colour.
    cairo->cairo_set_operator(backing.Cairo, CAIRO_OPERATOR_SOURCE);
    SetSourceRgb(*cairo, backing.Cairo, color);
    cairo->cairo_paint(backing.Cairo);
    cairo->cairo_restore(backing.Cairo);
}

wl_buffer* BufferOfBacking(TWaylandBacking& backing, wl_shm* shm)
{
    const TCairoLibrary* cairo = CairoLibrary();
    TShmBuffer* free = nullptr;
    // Idle buffers of another size are dropped, busy ones are left until their release, and the
    // first idle one that fits is taken.
    for (auto it = backing.Buffers.begin(); it != backing.Buffers.end();) {
        TShmBuffer& buffer = **it;
        if (!buffer.Busy && (buffer.Width != backing.Width || buffer.Height != backing.Height)) {
            it = backing.Buffers.erase(it);
            continue;
        }
        if (!buffer.Busy && !free)
            free = &buffer;
        ++it;
    }
    int stride = cairo->cairo_image_surface_get_stride(backing.Image);
    if (!free) {
        std::unique_ptr<TShmBuffer> made = NewShmBuffer(shm, backing.Width, backing.Height, stride);
        if (!made)
            return nullptr;
        free = made.get();
        backing.Buffers.push_back(std::move(made));
    }
    // Pending drawing must reach the pixels before they are read directly.
    cairo->cairo_surface_flush(backing.Image);
    // The lengths agree because the buffer was made with the same height and the image's own
    // stride.
    std::memcpy(free->Data, cairo->cairo_image_surface_get_data(backing.Image), free->Bytes);
    // Stays set until the release event, so the next frame takes another buffer if this one is
    // still being read.
    free->Busy = true;
    return free->Buffer;
}
