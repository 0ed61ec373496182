// Frames written to PNG files.
#pragma once

#include "FrameImage.h"

#include <string>

// Writes the image as an 8-bit RGBA PNG file, replacing any file of that
// name. Raises EInOutError naming the file and the reason when it cannot.
void WritePngFile(const std::string& path, const TFrameImage& image);
