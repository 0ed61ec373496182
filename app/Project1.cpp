// The demo program: one window holding one OpenGL panel.
#include "Forms.h"
#include "ProgramIcon.h"
#include "SysUtils.h"
#include "Unit1.h"

#include <cstdio>

int main()
{
    try {
        Application->Initialize();
        UseProgramIcon();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& error) {
        // Start-up failures (no display, a layout that cannot be read) end the
        // program before its loop could show them.
        std::fprintf(stderr, "Project1: %s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
