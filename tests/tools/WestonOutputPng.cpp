// Writes what a weston's output shows to a PNG file, opaque, as the test
// fixture reads it (weston-screenshooter would turn black every pixel whose
// buffer leaves its unused byte 0, as GL frames do). For scripts/run-demo.
//   weston-output-png FILE.png    (the compositor of $WAYLAND_DISPLAY in $XDG_RUNTIME_DIR)
#include "PngFile.h"
#include "WestonClient.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (argc != 2 || !display || !folder) {
        std::fprintf(stderr, "usage: WAYLAND_DISPLAY=NAME XDG_RUNTIME_DIR=FOLDER %s FILE.png\n", argv[0]);
        return 2;
    }
    std::string socket = display[0] == '/' ? display : std::string(folder) + "/" + display;
    try {
        WritePngFile(argv[1], WestonOutputPixels(socket, std::chrono::seconds(10)));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
