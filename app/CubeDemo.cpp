// A host that renders: a window filled by an OpenGL panel showing a rotating
// cube. Dragging turns it, the wheel brings it nearer or takes it away, W
// switches outlines on and off, Escape closes. "--still X Y" holds the cube
// at X degrees about the horizontal axis and Y about the vertical one;
// "--capture FILE" writes a frame to FILE as PNG and ends the program.
#include "CubeUnit.h"
#include "Forms.h"
#include "ProgramIcon.h"
#include "PngFile.h"
#include "SysUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace {
// Status 2 for a command line that cannot be used, as command-line tools give.
constexpr int UsageStatus = 2;

class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TCommandLine {
    std::optional<TCubeAngles> Still;
    std::optional<std::string> Capture;
};

// A finite number of degrees, written out in full ("12", "-7.5", "1e2").
double AngleOf(const char* text)
{
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value))
        throw EUsage(Format("--still: '%s' is not a finite number of degrees", text));
    return value;
}

TCommandLine ReadCommandLine(int argc, char** argv)
{
    TCommandLine line;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--still") == 0) {
            if (i + 2 >= argc)
                throw EUsage("--still needs two angles in degrees, about the horizontal axis and the vertical one");
            line.Still = TCubeAngles { AngleOf(argv[i + 1]), AngleOf(argv[i + 2]) };
            i += 2;
        } else if (std::strcmp(argv[i], "--capture") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                throw EUsage("--capture needs the name of the PNG file to write");
            line.Capture = argv[++i];
        } else {
            throw EUsage(Format("unknown argument '%s'", argv[i]));
        }
    }
    return line;
}

// Frames drawn before the capture: the first ones come while the window is still being mapped.
constexpr int FramesBeforeCapture = 3;
}

int main(int argc, char** argv)
{
    TCommandLine line;
    try {
        line = ReadCommandLine(argc, argv);
    } catch (const EUsage& error) {
        std::fprintf(stderr, "CubeDemo: %s\nusage: CubeDemo [--still DEGREES-ABOUT-X DEGREES-ABOUT-Y] [--capture FILE]\n",
            error.what());
        return UsageStatus;
    }
    try {
        Application->Initialize();
        UseProgramIcon();
        Application->CreateForm(CubeForm);
        if (line.Still)
            CubeForm->HoldStill(*line.Still);
        if (line.Capture)
            CubeForm->CaptureAfter(FramesBeforeCapture);
        Application->Run();
        // A program that cannot render says so instead of showing an empty window.
        if (!CubeForm->GlUnavailable().empty()) {
            std::fprintf(stderr, "CubeDemo: OpenGL is not available on display '%s': %s\n",
                WindowSystem().DisplayName().c_str(), CubeForm->GlUnavailable().c_str());
            return 1;
        }
        if (line.Capture)
            WritePngFile(*line.Capture, CubeForm->CapturedFrame());
    } catch (const Exception& error) {
        std::fprintf(stderr, "CubeDemo: %s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
