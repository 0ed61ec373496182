// A window's drawing: an image of its client size that FillRect, DrawLine
// and DrawTextLine draw on, and the shared-memory buffers it is copied into
// when the window is committed.
#pragma once

struct TWaylandBacking {
};
