// A form class for layout tests and the layout fuzzer: published fields and
// handlers of every event type, and a probe component that records the
// component state it sees while it is read.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "OpenGlPanel.h"

#include <cstdint>
#include <string>
#include <vector>

class TLayoutTestForm : public TForm {
public:
    explicit TLayoutTestForm(TComponent* owner);

    TOpenGlPanel* OpenGlPanel1 = nullptr;
    TPanel* Panel1 = nullptr;

    // Published handlers; each records its call.
    void FormShow(TObject* sender);
    void PanelDraw(TObject* sender);
    void PanelKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);
    void AppIdle(TObject* sender, bool& done);
    void PanelMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void PanelMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void PanelMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void PanelMouseWheel(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled);
    void PanelGlDebugMessage(TObject* sender, const TGlDebugMessage& message);
    void ProbeSet(TObject* sender, std::int64_t value);
    // Not published: a layout cannot name it.
    void Hidden(TObject* sender);

    int NotifyCalls = 0;
    TObject* LastSender = nullptr;
    // Where set, the notify handlers also note "Handler Sender" here, which
    // outlives the form (its OnDestroy runs as it goes).
    std::vector<std::string>* Journal = nullptr;
    std::uint16_t LastKey = 0;
    // The mouse handlers note "Handler x,y" (the wheel "PanelMouseWheel delta").
    std::vector<std::string> MouseCalls;
    std::string LastGlDebugText;
    std::int64_t LastProbeValue = 0;

    DECLARE_CLASS_INFO();

private:
    void Notify(const char* handler, TObject* sender);
};

// An event type no class of the widget layer or the panel has.
using TProbeSetEvent = TEvent<TObject*, std::int64_t>;

// A panel with one integer property, Probe, that notes whether it was set
// while the component was being read, and a Loaded that counts its calls;
// OnProbeSet, an event of a type of its own, hears of each value set.
class TLayoutProbe : public TPanel {
public:
    explicit TLayoutProbe(TComponent* owner);

    std::int64_t Probe = 0;
    TProbeSetEvent OnProbeSet;
    bool SetWhileReading = false;
    int LoadedCalls = 0;
    bool ReadingAtLoaded = true;

    void SetProbe(std::int64_t value);
    void Loaded() override;

    DECLARE_CLASS_INFO();
};
