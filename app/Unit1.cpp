#include "Unit1.h"

#include <string_view>

extern const std::string_view Unit1Layout;

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* owner)
    : TForm(owner)
{
    LoadLayout(Unit1Layout);
}

const TClassInfo& TForm1::StaticClassInfo()
{
    static const TClassInfo info = [] {
        TClassInfo c;
        c.Name = "TForm1";
        c.Parent = &TForm::StaticClassInfo();
        c.Fields = {
            { "OpenGlPanel1", &TOpenGlPanel::StaticClassInfo(),
                [](TComponent& form, TComponent* panel) {
                    static_cast<TForm1&>(form).OpenGlPanel1 = static_cast<TOpenGlPanel*>(panel);
                } },
        };
        return c;
    }();
    return info;
}

const TClassInfo& TForm1::ClassInfo() const { return StaticClassInfo(); }
