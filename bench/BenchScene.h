// The benchmark's window: a form holding a 185 by 201 GL panel whose frame
// clears colour and depth and draws one smooth-shaded triangle, and the two
// loops that drive it: the application's own and a raw Xlib/GLX one.
#pragma once

#include "BenchFrame.h"
#include "Forms.h"
#include "OpenGlPanel.h"

class TBenchScene : public TObject {
public:
    // Shows the form, lets it settle, then starts the panel's rendering.
    TBenchScene();
    ~TBenchScene() override;

    TBenchScene(const TBenchScene&) = delete;
    TBenchScene& operator=(const TBenchScene&) = delete;

    bool HasContext() const { return FPanel->RenderingContext() != nullptr; }

    // Frames drawn in `seconds` by each loop.
    long PanelFramesFor(double seconds);
    long RawFramesFor(double seconds);
    // Exactly `count` frames by each loop.
    void PanelFrames(long count);
    void RawFrames(long count);

private:
    void Draw(TObject* sender);

    TForm* FForm = nullptr;
    TOpenGlPanel* FPanel = nullptr;
    long FFrames = 0;
};
