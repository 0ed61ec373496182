// The demo program's only window.
#pragma once

#include "Forms.h"
#include "OpenGlPanel.h"

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* owner);

    TOpenGlPanel* OpenGlPanel1 = nullptr;

    DECLARE_CLASS_INFO();
};

extern TForm1* Form1;
