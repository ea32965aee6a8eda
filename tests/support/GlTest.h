// tests/support/GlTest.h
// Drawing tests run on a real OpenGL context: one 1000x600 SDL window per
// test process (under Xvfb when there is no display), set up by engine.Init.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& out, const Rgba& c);

// The opaque colours that the drawing tests paint and read back.
inline const Rgba kBlack{0, 0, 0, 255};
inline const Rgba kRed{255, 0, 0, 255};
inline const Rgba kGreen{0, 255, 0, 255};
inline const Rgba kBlue{0, 0, 255, 255};
inline const Rgba kYellow{255, 255, 0, 255};
inline const Rgba kMagenta{255, 0, 255, 255};
inline const Rgba kWhite{255, 255, 255, 255};

// Opens the window and runs engine.Init once; later calls do nothing.
void OpenTestWindow();

// The colour of window pixel (x, y), counted from the top left.
Rgba WindowPixel(int x, int y);
// The colour at the middle of logical unit (x, y) of the 800x480 screen.
Rgba LogicalPixel(int x, int y);

// Writes an uncompressed 32-bit TGA (which the image library decodes) of
// w x h pixels given row by row from the top, four bytes each.
void WriteTga(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba);
// A w x h image of one colour.
void WriteSolidTga(const std::string& path, int w, int h, Rgba colour);

class GlTest : public ::testing::Test {
protected:
    // A black frame, the drawing colour white, no texture recorded as bound.
    void SetUp() override;
};
