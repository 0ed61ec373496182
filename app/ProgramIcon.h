// Gives the program's windows its icon, MainIcon(): on Windows the window
// class already has it, from the program's MAINICON resource, so nothing is
// sent to each window before it shows; elsewhere the picture is set on each form.
#pragma once

void UseProgramIcon();
