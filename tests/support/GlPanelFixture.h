// A GL panel of the benchmark's size placed on a form, drawn by a given handler.
#pragma once

#include "Events.h"

class TForm;
class TOpenGlPanel;

// A new 185 by 201 panel at (10, 10) on form, with glDraw set; InitGl is left to the test.
TOpenGlPanel* PlaceGlPanel(TForm* form, TNotifyEvent draw);

// A shown 400 by 300 form of the application's holding such a panel.
struct TShownGlPanel {
    TForm* Form = nullptr;
    TOpenGlPanel* Panel = nullptr;
};
TShownGlPanel ShowGlPanelOnNewForm(TNotifyEvent draw);
