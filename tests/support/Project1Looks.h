// How Project1 looks and what it must never load, as its suites check it
// from outside on each window system (X11, Wayland).
#pragma once

#include "WindowPixels.h"

#include <sys/types.h>

#include <cstdint>
#include <string>

// clBtnFace of the light theme, the form's and the panel's colour.
constexpr std::uint32_t Project1ButtonFace = 0xF0F0F0;

// The panel's 185x201 pixels: a flat face (no bevel: even the edge pixels
// are face colour) with its caption, a line of text, centred both ways.
void ExpectFlatPanelWithCentredCaption(const TWindowPixels& pixels);

// The program has mapped no GL driver (GLX's or EGL's, Mesa's software
// rasteriser): it never asks for a context.
void ExpectNoGlDriverMapped(pid_t pid, const std::string& when);
