/*
 * Checks a captured panel image and a process's memory map, reporting through gtest. The image
 * check goes from size to face colour to the caption's dark pixels, each step relying on the one
 * before.
 */
#include "Project1Looks.h"

#include "ProcessStats.h"

#include <gtest/gtest.h>

#include <vector>

void ExpectFlatPanelWithCentredCaption(const TWindowPixels& pixels)
{
    // A wrong size ends this function at once, because the sample points below, up to (184, 200),
    // assume it; the caller still carries on.
    ASSERT_EQ(pixels.Width, 185);
    ASSERT_EQ(pixels.Height, 201);
    const TPoint faceSamples[] = { { 0, 0 }, { 184, 0 }, { 0, 200 }, { 184, 200 }, { 92, 5 }, { 5, 100 }, { 92, 195 } };
    for (TPoint p : faceSamples)
        EXPECT_EQ(pixels.At(p.X, p.Y), Project1ButtonFace) << "panel pixel (" << p.X << ", " << p.Y << ")";
    // Integer arithmetic gives 33466 of 37185 pixels, so the caption may cover just under a tenth.
    EXPECT_GT(pixels.Count(Project1ButtonFace), 185 * 201 * 9 / 10);

    TRect ink = pixels.DarkInkBounds();
    ASSERT_GT(ink.Width(), 0) << "no caption ink on the panel";
    // "OpenGlPanel1" in an 11-pixel font: a line of text, far from filling the panel.
    EXPECT_GT(ink.Width(), 30);
    EXPECT_LT(ink.Width(), 150);
    EXPECT_GT(ink.Height(), 5);
    EXPECT_LT(ink.Height(), 25);
    double inkCentreX = (ink.Left + ink.Right) / 2.0;
    double inkCentreY = (ink.Top + ink.Bottom) / 2.0;
    // Accepts a centre from 90.5 to 94.5 across and, below, 98 to 103 down.
    EXPECT_NEAR(inkCentreX, 185 / 2.0, 2.0) << "ink from x " << ink.Left << " to " << ink.Right;
    EXPECT_NEAR(inkCentreY, 201 / 2.0, 2.5) << "ink from y " << ink.Top << " to " << ink.Bottom;
}

void ExpectNoGlDriverMapped(pid_t pid, const std::string& when)
{
    // Libraries a process maps once it has made (or asked for) a GL context.
    static const std::vector<std::string> driverLibraries = { "libGLX_mesa", "libEGL_mesa", "swrast_dri", "libgallium" };
    std::vector<std::string> mapped = MappedFilesMatching(pid, driverLibraries);
    std::string listed;
    for (const std::string& line : mapped)
        listed += "\n  " + line;
    EXPECT_TRUE(mapped.empty()) << when << ", the program has loaded a GL driver:" << listed;
}
