/// \file
/// Frames written to PNG files.
#pragma once

#include "FrameImage.h"

#include <string>

/// Writes the image as an 8-bit RGBA PNG file, replacing any file of that
/// name only once the new one is whole (WriteFileSafely: a device or FIFO is
/// written in place). Raises EInOutError naming the file and the reason when
/// it cannot (an empty image, or one whose Rgba is not Width * Height * 4
/// bytes, among them); what was at the path is then as it was.
void WritePngFile(const std::string& path, const TFrameImage& image);
