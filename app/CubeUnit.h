// A window whose OpenGL panel draws a rotating cube, one colour a face.
#pragma once

#include "Forms.h"
#include "OpenGlPanel.h"

#include <chrono>
#include <cstdint>
#include <optional>

struct TCubeAngles {
    double AboutX = 0.0; // degrees
    double AboutY = 0.0;
};

class TCubeForm : public TForm {
public:
    explicit TCubeForm(TComponent* owner);

    TOpenGlPanel* GlPanel = nullptr;

    // Draws the cube at these angles from now on instead of turning it.
    void HoldStill(const TCubeAngles& angles) { FStill = angles; }
    // Frames drawn so far.
    std::uint64_t FrameCount() const { return FFrames; }

    // Handlers named by the stored layout.
    void FormShow(TObject* sender);
    void GlPanelDraw(TObject* sender);
    void GlPanelKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);

    DECLARE_CLASS_INFO();

private:
    using TClock = std::chrono::steady_clock;

    TCubeAngles AnglesNow() const;
    void CountFrame();

    std::optional<TCubeAngles> FStill;
    TClock::time_point FStart = TClock::now();
    TClock::time_point FRateStart = FStart;
    std::uint64_t FFrames = 0;
    std::uint64_t FRateFrames = 0;
};

extern TCubeForm* CubeForm;
