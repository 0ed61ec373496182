// The demo program's only window.
#pragma once

#include "Forms.h"
#include "OpenGlPanel.h"

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* owner);

    TOpenGlPanel* OpenGlPanel1 = nullptr;

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();
};

extern TForm1* Form1;
