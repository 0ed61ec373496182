#include "LayoutTestForm.h"

TLayoutTestForm::TLayoutTestForm(TComponent* owner)
    : TForm(owner)
{
}

void TLayoutTestForm::Notify(const char* handler, TObject* sender)
{
    ++NotifyCalls;
    LastSender = sender;
    if (Journal) {
        auto* component = dynamic_cast<TComponent*>(sender);
        Journal->push_back(std::string(handler) + " " + (component ? component->Name() : "?"));
    }
}

void TLayoutTestForm::FormShow(TObject* sender) { Notify("FormShow", sender); }

void TLayoutTestForm::PanelDraw(TObject* sender) { Notify("PanelDraw", sender); }

void TLayoutTestForm::PanelKeyDown(TObject* sender, std::uint16_t& key, TShiftState)
{
    LastSender = sender;
    LastKey = key;
}

void TLayoutTestForm::AppIdle(TObject* sender, bool& done)
{
    LastSender = sender;
    done = true;
}

void TLayoutTestForm::Hidden(TObject* sender) { LastSender = sender; }

const TClassInfo& TLayoutTestForm::StaticClassInfo()
{
    static const TClassInfo info = [] {
        TClassInfo c;
        c.Name = "TLayoutTestForm";
        c.Parent = &TForm::StaticClassInfo();
        c.Create = [](TComponent* owner) -> TComponent* { return new TLayoutTestForm(owner); };
        c.Methods = {
            PublishedMethod("FormShow", &TLayoutTestForm::FormShow),
            PublishedMethod("PanelDraw", &TLayoutTestForm::PanelDraw),
            PublishedMethod("PanelKeyDown", &TLayoutTestForm::PanelKeyDown),
            PublishedMethod("AppIdle", &TLayoutTestForm::AppIdle),
        };
        c.Fields = {
            { "OpenGlPanel1", &TOpenGlPanel::StaticClassInfo(),
                [](TComponent& form, TComponent* value) {
                    static_cast<TLayoutTestForm&>(form).OpenGlPanel1 = static_cast<TOpenGlPanel*>(value);
                } },
            { "Panel1", &TPanel::StaticClassInfo(),
                [](TComponent& form, TComponent* value) {
                    static_cast<TLayoutTestForm&>(form).Panel1 = static_cast<TPanel*>(value);
                } },
        };
        return c;
    }();
    return info;
}

const TClassInfo& TLayoutTestForm::ClassInfo() const { return StaticClassInfo(); }

TLayoutProbe::TLayoutProbe(TComponent* owner)
    : TPanel(owner)
{
}

void TLayoutProbe::SetProbe(std::int64_t value)
{
    Probe = value;
    SetWhileReading = HasState(TComponentStateFlag::Reading) && HasState(TComponentStateFlag::Loading);
}

void TLayoutProbe::Loaded()
{
    TPanel::Loaded();
    ++LoadedCalls;
    ReadingAtLoaded = HasState(TComponentStateFlag::Reading);
}

const TClassInfo& TLayoutProbe::StaticClassInfo()
{
    static const TClassInfo info = [] {
        TClassInfo c;
        c.Name = "TLayoutProbe";
        c.Parent = &TPanel::StaticClassInfo();
        c.Create = [](TComponent* owner) -> TComponent* { return new TLayoutProbe(owner); };
        c.Properties = {
            IntegerProperty<TLayoutProbe>(
                "Probe", [](const TLayoutProbe& p) { return p.Probe; },
                [](TLayoutProbe& p, std::int64_t v) { p.SetProbe(v); }),
        };
        return c;
    }();
    return info;
}

const TClassInfo& TLayoutProbe::ClassInfo() const { return StaticClassInfo(); }

namespace {
struct TLayoutProbeRegistration {
    TLayoutProbeRegistration() { RegisterClass(TLayoutProbe::StaticClassInfo()); }
} LayoutProbeRegistration;
}
