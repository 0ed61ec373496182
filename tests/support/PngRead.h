// Reading PNG files back, to compare with what was written: with libpng,
// and on Windows with the imaging component's decoder.
#pragma once

#include "FrameImage.h"

#include <string>

// The file's pixels as RGBA rows from the top; a file the decoder cannot read
// is a test failure with its message, and gives an empty image.
TFrameImage ReadPngFile(const std::string& path);
