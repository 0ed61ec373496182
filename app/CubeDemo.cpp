// A host that renders: a window filled by an OpenGL panel showing a rotating
// cube. Dragging turns it, the wheel brings it nearer or takes it away, W
// switches outlines on and off, Escape closes. "--still X Y" holds the cube
// at X degrees about the horizontal axis and Y about the vertical one;
// "--capture FILE" writes a frame to FILE as PNG and ends the program.
#include "CubeUnit.h"
#include "Forms.h"
#include "MainIcon.h"
#include "PngFile.h"
#include "SysUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {
std::optional<TCubeAngles> StillAngles(int argc, char** argv)
{
    for (int i = 1; i + 2 < argc; ++i)
        if (std::strcmp(argv[i], "--still") == 0)
            return TCubeAngles { std::atof(argv[i + 1]), std::atof(argv[i + 2]) };
    return std::nullopt;
}

std::optional<std::string> CapturePath(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--capture") == 0)
            return std::string(argv[i + 1]);
    return std::nullopt;
}

// Frames drawn before the capture: the first ones come while the window is still being mapped.
constexpr int FramesBeforeCapture = 3;
}

int main(int argc, char** argv)
{
    try {
        Application->Initialize();
        TForm::SetApplicationIcon(MainIcon());
        Application->CreateForm(CubeForm);
        if (auto still = StillAngles(argc, argv))
            CubeForm->HoldStill(*still);
        std::optional<std::string> capture = CapturePath(argc, argv);
        if (capture)
            CubeForm->CaptureAfter(FramesBeforeCapture);
        Application->Run();
        if (capture)
            WritePngFile(*capture, CubeForm->CapturedFrame());
    } catch (const Exception& error) {
        std::fprintf(stderr, "CubeDemo: %s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
