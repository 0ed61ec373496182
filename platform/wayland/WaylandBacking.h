// A window's drawing: a cairo image of its client size that FillRect,
// DrawLine and DrawTextLine draw on, and the few shared-memory buffers it
// is copied into when the window is committed (the compositor may still
// read the last one while the next is drawn).
#pragma once

#include "WindowSystem.h"

#include <cstddef>
#include <memory>
#include <vector>

struct wl_buffer;
struct wl_shm;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

struct TShmBuffer {
    TShmBuffer() = default;
    ~TShmBuffer();
    TShmBuffer(const TShmBuffer&) = delete;
    TShmBuffer& operator=(const TShmBuffer&) = delete;
    wl_buffer* Buffer = nullptr;
    void* Data = nullptr;
    std::size_t Bytes = 0;
    int Width = 0;
    int Height = 0;
    bool Busy = false; // attached and not yet released by the compositor
};

struct TWaylandBacking {
    TWaylandBacking() = default;
    ~TWaylandBacking();
    TWaylandBacking(const TWaylandBacking&) = delete;
    TWaylandBacking& operator=(const TWaylandBacking&) = delete;
    cairo_surface_t* Image = nullptr;
    cairo_t* Cairo = nullptr; // drawing on Image
    int Width = 0; // pixels
    int Height = 0;
    std::vector<std::unique_ptr<TShmBuffer>> Buffers;
};

// The window's drawing context at that size (made or remade, its content
// then undefined until cleared); null where cairo cannot be had.
cairo_t* BackingCairo(std::unique_ptr<TWaylandBacking>& backing, int width, int height);
// Fills the whole image with the colour.
void ClearBacking(TWaylandBacking& backing, TRgb color);
// A buffer the compositor is done with, holding a copy of the image; null
// when none can be made (no memory for it).
wl_buffer* BufferOfBacking(TWaylandBacking& backing, wl_shm* shm);
