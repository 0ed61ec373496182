// A window whose OpenGL panel draws a rotating cube, one colour a face.
#pragma once

#include "Forms.h"
#include "FrameImage.h"
#include "OpenGlPanel.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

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
    // Captures the frame once that many have been drawn, then closes.
    void CaptureAfter(int frames) { FFramesBeforeCapture = frames; }
    const TFrameImage& CapturedFrame() const { return FCaptured; }
    // Empty while the panel renders; otherwise why it cannot (the form closes then).
    const std::string& GlUnavailable() const { return FGlUnavailable; }

    // Handlers named by the stored layout.
    void FormShow(TObject* sender);
    void GlPanelDraw(TObject* sender);
    void GlPanelKeyDown(TObject* sender, TVirtualKey& key, TShiftState shift);
    void GlPanelMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void GlPanelMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void GlPanelMouseWheel(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled);

    DECLARE_CLASS_INFO();

private:
    using TClock = std::chrono::steady_clock;

    TCubeAngles AnglesNow() const;
    void ShowFrameRate();

    std::optional<TCubeAngles> FStill;
    // What dragging has added to the turn.
    TCubeAngles FDragged;
    TPoint FDragFrom;
    double FDistance;
    std::string FGlUnavailable;
    TClock::time_point FStart = TClock::now();
    TClock::time_point FCaptionShown = FStart;
    int FFramesBeforeCapture = 0;
    TFrameImage FCaptured;
};

extern TCubeForm* CubeForm;
