// fuzz/font_fuzz.cpp
// Any bytes as the font table: setting the font, laying out every byte
// value, words, colour codes and line ends in boxes of several widths, and
// drawing them must stay defined, with one quad per laid-out letter.
#include <cstdint>
#include <string>

#include "scene/Text.h"
#include "support/FuzzWorld.h"

namespace {

std::string SampleText() {
    std::string s;
    for (int c = 1; c < 256; c++) s += (char)c;
    s += "\nA few words, \x02"
         "900red\x02"
         "x then\r\nmore\tafter a tab\rback";
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempDataDir dir;
    static const std::string sample = SampleText();
    OpenFuzzWindow();
    dir.write("font.png", SmallPng());
    dir.write("font.cfg", std::string((const char*)data, size));
    Check(Text::SetFont("font.png", "font.cfg"));
    for (int width : {0, 1, 120, 800}) {
        Text box;
        box.Construct(10, 20, width, 100, sample);
        box.EnableShadow(true);
        box.SetReady();
        Check(box.letterCount <= sample.size());
        Check(box.vertices.size() == 8 * box.letterCount && box.texCoords.size() == 8 * box.letterCount);
        Check(box.colors.size() == 16 * box.letterCount);
        box.Show();
    }
    return 0;
}
