/*
 * Builds a GL panel on a given form, or on a new one that Application owns; the form owns the
 * panel.
 */
#include "GlPanelFixture.h"

#include "Forms.h"
#include "OpenGlPanel.h"

TOpenGlPanel* PlaceGlPanel(TForm* form, TNotifyEvent draw)
{
    auto* panel = new TOpenGlPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 185, 201);
    panel->glDraw = draw;
    return panel;
}

TShownGlPanel ShowGlPanelOnNewForm(TNotifyEvent draw)
{
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 400, 300);
    // The handler is set before Show, so it is in place for the first paint.
    TOpenGlPanel* panel = PlaceGlPanel(form, draw);
    form->Show();
    return { form, panel };
}
