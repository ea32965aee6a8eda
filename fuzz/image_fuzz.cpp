// fuzz/image_fuzz.cpp
// Any bytes as an image file: loading it through the cache gives a texture
// of a sane size or texture 0, drawing it stays defined, and giving the one
// reference back empties the cache. Run with a malloc limit just above the
// largest image's pixels (scripts/fuzz), so that a decoder allocating what
// a damaged field claims is a finding.
#include <cstdint>
#include <string>

#include "platform/Engine.h"
#include "support/FuzzWorld.h"

namespace {

const int kLargestSide = 8192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempDataDir dir;
    OpenFuzzWindow();
    dir.write("image", std::string((const char*)data, size));
    Surface s = engine.LoadIMG("image");
    if (s.texture != 0) {
        Check(s.imageWidth > 0 && s.imageHeight > 0);
        Check(s.imageWidth <= kLargestSide && s.imageHeight <= kLargestSide);
        Check(s.width == s.imageWidth && s.height == s.imageHeight);
    }
    engine.Blit(s, 0, 0, -1, -1);
    engine.Blit(s, 1, 1, 2, 2, 10, 10, -1, -1);
    engine.FreeIMG(s);
    Check(srfInfos.empty());
    return 0;
}
