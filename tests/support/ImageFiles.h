// tests/support/ImageFiles.h
// Image files made in the tests: PNG in every colour type, bit depth and
// interlacing (libpng), baseline and progressive JPEG (libjpeg), 24-bit BMP,
// and the PNG chunk surgery that damaged files are made with. Each encoder
// returns the file's bytes, empty when the encoder refused the image.
#pragma once
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    int colorType = 0;  // PNG_COLOR_TYPE_...
    int bitDepth = 8;
    bool interlaced = false;
    // Each pixel's samples at bitDepth (palette: the index), rows from the top.
    std::vector<unsigned> samples;
    std::vector<unsigned char> palette;       // RGB triples
    std::vector<unsigned char> paletteAlpha;  // tRNS of a palette image: alpha of the first entries
    std::vector<unsigned> transparentColour;  // tRNS of grey (1 sample) or RGB (3) at bitDepth
};
std::string EncodePng(const PngImage& image);
// Samples a pixel of that colour type has: 1 grey or palette index, 2 grey
// and alpha, 3 RGB, 4 RGBA.
int PngChannels(int colorType);

// rgb holds three bytes a pixel, or one when grey is set.
std::string EncodeJpeg(int width, int height, const std::vector<unsigned char>& rgb, bool progressive,
                       bool grey = false);

// A progressive grey JPEG of 1 + 63 * bits scans: the DC coefficients in one,
// then each AC coefficient on its own, its bits in that many steps.
std::string EncodeJpegOfManyScans(int width, int height, const std::vector<unsigned char>& grey, int bits);

// Uncompressed 24 bits a pixel, rows stored from the bottom; rgb three bytes a pixel.
std::string EncodeBmp(int width, int height, const std::vector<unsigned char>& rgb);

// One PNG chunk: length, type, data and CRC.
std::string PngChunkBytes(const char* type, const std::string& data);
// Where the first chunk of that type starts (its length field); npos if none.
size_t PngChunk(const std::string& png, const char* type);
// Writes the right CRC for the chunk starting at offset after its bytes changed.
void FixPngCrc(std::string& png, size_t offset);
// The signature, the IHDR of a 1 x 1 RGB image, a chunk of that type whose
// length field says length though only its CRC follows, and IEND: 57 bytes.
std::string PngWithChunkClaiming(const char* type, unsigned length);
