/*
 * Loads the form's stored layout on construction and publishes its panel field by name.
 */
#include "Unit1.h"

#include <string_view>

extern const std::string_view Unit1Layout;

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* owner)
    : TForm(owner)
{
    LoadLayout(Unit1Layout);
}

DEFINE_CLASS_INFO(TForm1, TForm,
    .Fields = {
        PublishedField("OpenGlPanel1", &TForm1::OpenGlPanel1),
    })
