/*
 * Gives layouts something to bind to and tests something to read back. The form's handlers store
 * their sender and what they were given in public fields, which a test inspects afterwards. The
 * class-info tables tie name strings to those handlers, fields and properties. TLayoutProbe's
 * event has the signature of the form's ProbeSet, so with the two connected a value set on the
 * probe ends up in LastProbeValue.
 */
#include "LayoutTestForm.h"

TLayoutTestForm::TLayoutTestForm(TComponent* owner)
    : TForm(owner)
{
}

// FormShow and PanelDraw share this one counter, so only the journal tells them apart. A sender
// that is null or no TComponent is noted as "?", for example "PanelDraw ?".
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

// Button and shift state are dropped: a press at x 12, y 7 is noted as "PanelMouseDown 12,7".
void TLayoutTestForm::PanelMouseDown(TObject* sender, TMouseButton, TShiftState, int x, int y)
{
    LastSender = sender;
    MouseCalls.push_back("PanelMouseDown " + std::to_string(x) + "," + std::to_string(y));
}

void TLayoutTestForm::PanelMouseUp(TObject* sender, TMouseButton, TShiftState, int x, int y)
{
    LastSender = sender;
    MouseCalls.push_back("PanelMouseUp " + std::to_string(x) + "," + std::to_string(y));
}

void TLayoutTestForm::PanelMouseMove(TObject* sender, TShiftState, int x, int y)
{
    LastSender = sender;
    MouseCalls.push_back("PanelMouseMove " + std::to_string(x) + "," + std::to_string(y));
}

void TLayoutTestForm::PanelMouseWheel(TObject* sender, TShiftState, int wheelDelta, TPoint, bool& handled)
{
    LastSender = sender;
    MouseCalls.push_back("PanelMouseWheel " + std::to_string(wheelDelta));
    handled = true;
}

void TLayoutTestForm::PanelGlDebugMessage(TObject* sender, const TGlDebugMessage& message)
{
    LastSender = sender;
    LastGlDebugText = message.Text;
}

void TLayoutTestForm::ProbeSet(TObject* sender, std::int64_t value)
{
    LastSender = sender;
    LastProbeValue = value;
}

void TLayoutTestForm::Hidden(TObject* sender) { LastSender = sender; }

// A handler can be named by its string only if it is listed here; Hidden is left out on purpose.
DEFINE_CLASS_INFO(TLayoutTestForm, TForm,
    .Create = CreateComponent<TLayoutTestForm>,
    .Methods = {
        PublishedMethod("FormShow", &TLayoutTestForm::FormShow),
        PublishedMethod("PanelDraw", &TLayoutTestForm::PanelDraw),
        PublishedMethod("PanelKeyDown", &TLayoutTestForm::PanelKeyDown),
        PublishedMethod("AppIdle", &TLayoutTestForm::AppIdle),
        PublishedMethod("PanelMouseDown", &TLayoutTestForm::PanelMouseDown),
        PublishedMethod("PanelMouseUp", &TLayoutTestForm::PanelMouseUp),
        PublishedMethod("PanelMouseMove", &TLayoutTestForm::PanelMouseMove),
        PublishedMethod("PanelMouseWheel", &TLayoutTestForm::PanelMouseWheel),
        PublishedMethod("PanelGlDebugMessage", &TLayoutTestForm::PanelGlDebugMessage),
        PublishedMethod("ProbeSet", &TLayoutTestForm::ProbeSet),
    },
    .Fields = {
        PublishedField("OpenGlPanel1", &TLayoutTestForm::OpenGlPanel1),
        PublishedField("Panel1", &TLayoutTestForm::Panel1),
    })

TLayoutProbe::TLayoutProbe(TComponent* owner)
    : TPanel(owner)
{
}

// Probe is stored before the event fires, so a handler reading it sees the new value.
// SetWhileReading is overwritten by each call and needs both state flags at once.
void TLayoutProbe::SetProbe(std::int64_t value)
{
    Probe = value;
    SetWhileReading = HasState(TComponentStateFlag::Reading) && HasState(TComponentStateFlag::Loading);
    OnProbeSet(this, value);
}

// ReadingAtLoaded starts out true, so finding it false shows that Loaded ran with the Reading flag
// already cleared.
void TLayoutProbe::Loaded()
{
    TPanel::Loaded();
    ++LoadedCalls;
    ReadingAtLoaded = HasState(TComponentStateFlag::Reading);
}

DEFINE_CLASS_INFO(TLayoutProbe, TPanel,
    .Create = CreateComponent<TLayoutProbe>,
    .Properties = {
        IntegerProperty("Probe", &TLayoutProbe::Probe, &TLayoutProbe::SetProbe),
        EventProperty("OnProbeSet", &TLayoutProbe::OnProbeSet),
    })

namespace {
// Constructed during static initialisation, so the probe's class is registered without a call from
// the test.
const TClassRegistration LayoutProbeRegistration(TLayoutProbe::StaticClassInfo());
}
