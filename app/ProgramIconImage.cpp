/*
 * Hands MainIcon()'s picture to the form class, not to one form.
 */
#include "ProgramIcon.h"

#include "Forms.h"
#include "MainIcon.h"

void UseProgramIcon() { TForm::SetApplicationIcon(MainIcon()); }
