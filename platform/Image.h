// platform/Image.h
// Decodes an image file to RGBA pixels for the image cache. PNG and JPEG go
// through libpng and libjpeg, which report a damaged file as an error instead
// of aborting; BMP and TGA through SOIL's decoder, once their headers have
// been checked against the file. What a file is is told by its first bytes,
// not its name.
#pragma once
#include <string>
#include <vector>

// Images wider or taller than this are refused before their pixels are
// allocated.
const int MAX_IMAGE_SIDE = 8192;

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // width * height RGBA quads, top row first
};

// False, with out left empty, when the file cannot be read, is damaged, is
// too large or is of no format decoded here.
bool DecodeImage(const std::string& path, DecodedImage& out);
