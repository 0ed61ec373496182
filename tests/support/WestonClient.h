// The fixture's own client of a private weston: whether it answers, and
// what its output shows, read through weston's screenshooter protocol into
// a buffer of the client's own.
#pragma once

#include "FrameImage.h"

#include <chrono>
#include <string>

// Whether a client can connect to the socket (a path) and finish a round
// trip within limit.
bool WestonAnswers(const std::string& socketPath, std::chrono::milliseconds limit);

// The first output's pixels as weston composed them, opaque (the byte a
// surface's buffer leaves beside the colour is no alpha on screen), rows
// from the top. Throws std::runtime_error saying what failed or timed out.
TFrameImage WestonOutputPixels(const std::string& socketPath, std::chrono::milliseconds limit);
