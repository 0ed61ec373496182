#include "OpenGlPanel.h"

#include "ControlProperties.h"

// Rendering machinery still to come; the classes, their construction and
// their published properties are in place.

TOpenGlBasePanel::TOpenGlBasePanel(TComponent* owner)
    : TPanel(owner)
    , FApplication(Application)
{
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
}

TOpenGlBasePanel::~TOpenGlBasePanel() = default;

void TOpenGlBasePanel::InitGl() {}

void TOpenGlBasePanel::IdleHandler(TObject* sender, bool& done)
{
    (void)sender;
    done = false;
    glDraw(this);
}

void TOpenGlBasePanel::Paint() { TPanel::Paint(); }

void TOpenGlBasePanel::Resize() { TPanel::Resize(); }

const TClassInfo& TOpenGlBasePanel::StaticClassInfo()
{
    static const TClassInfo info = [] {
        TClassInfo c;
        c.Name = "TOpenGlBasePanel";
        c.Parent = &TPanel::StaticClassInfo();
        c.Create = [](TComponent* owner) -> TComponent* { return new TOpenGlBasePanel(owner); };
        c.Properties = {
            EventProperty<TOpenGlBasePanel, TNotifyEvent>(
                "glDraw", [](TOpenGlBasePanel& p) -> TNotifyEvent& { return p.glDraw; }),
            EventProperty<TOpenGlBasePanel, TNotifyEvent>(
                "FullScreen", [](TOpenGlBasePanel& p) -> TNotifyEvent& { return p.FullScreen; }),
            EventProperty<TOpenGlBasePanel, TKeyEvent>(
                "Onkeydown", [](TOpenGlBasePanel& p) -> TKeyEvent& { return p.Onkeydown; }),
        };
        return c;
    }();
    return info;
}

const TClassInfo& TOpenGlBasePanel::ClassInfo() const { return StaticClassInfo(); }

TOpenGlPanel::TOpenGlPanel(TComponent* owner)
    : TOpenGlBasePanel(owner)
{
    SetCursor(crNone);
}

void TOpenGlPanel::Paint() { TOpenGlBasePanel::Paint(); }

const TClassInfo& TOpenGlPanel::StaticClassInfo()
{
    static const TClassInfo info = [] {
        TClassInfo c;
        c.Name = "TOpenGlPanel";
        c.Parent = &TOpenGlBasePanel::StaticClassInfo();
        c.Create = [](TComponent* owner) -> TComponent* { return new TOpenGlPanel(owner); };
        c.Properties = {
            BooleanProperty<TOpenGlPanel>(
                "WireFrame", [](const TOpenGlPanel& p) { return p.WireFrame; },
                [](TOpenGlPanel& p, bool v) { p.WireFrame = v; }),
        };
        return c;
    }();
    return info;
}

const TClassInfo& TOpenGlPanel::ClassInfo() const { return StaticClassInfo(); }

namespace {
struct TRegistration {
    TRegistration()
    {
        RegisterClass(TOpenGlBasePanel::StaticClassInfo());
        RegisterClass(TOpenGlPanel::StaticClassInfo());
    }
} Registration;
}
