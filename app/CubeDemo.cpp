// A host that renders: a window filled by an OpenGL panel showing a rotating
// cube. W switches outlines on and off, Escape closes. "--still X Y" holds
// the cube at X degrees about the horizontal axis and Y about the vertical one.
#include "CubeUnit.h"
#include "Forms.h"
#include "MainIcon.h"
#include "SysUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {
std::optional<TCubeAngles> StillAngles(int argc, char** argv)
{
    for (int i = 1; i + 2 < argc; ++i)
        if (std::strcmp(argv[i], "--still") == 0)
            return TCubeAngles { std::atof(argv[i + 1]), std::atof(argv[i + 2]) };
    return std::nullopt;
}
}

int main(int argc, char** argv)
{
    try {
        Application->Initialize();
        TForm::SetApplicationIcon(MainIcon());
        Application->CreateForm(CubeForm);
        if (auto still = StillAngles(argc, argv))
            CubeForm->HoldStill(*still);
        Application->Run();
    } catch (const Exception& error) {
        std::fprintf(stderr, "CubeDemo: %s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
