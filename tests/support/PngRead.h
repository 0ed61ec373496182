// Reading PNG files back with libpng, to compare with what was written.
#pragma once

#include "FrameImage.h"

#include <string>

// The file's pixels as RGBA rows from the top; a file libpng cannot read is
// a test failure with its message, and gives an empty image.
TFrameImage ReadPngFile(const std::string& path);
