// bench/game_data_bench.cpp
// Decoding the game's own pictures as the image cache does: the ones the
// start-up loads before its first frame, and every picture the data holds
// (what a play-through loads in all), so that the data's share of the
// start-up budget can be read off.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace {

const std::string kData = MERVALA_SOURCE_DIR "/data/";

// The loading picture, the interface sheet, the font and the choice's
// arrows are loaded before the first frame; the start-up picture in it.
const std::vector<std::string> kStartUp = {"fade/fade_00.png",       "hud/menu_all.png",      "font.png",
                                           "hud/dial_opt_right.png", "hud/dial_opt_left.png", "pelmor.png"};

std::vector<std::string> EveryPicture() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kData))
        if (entry.path().extension() == ".png") names.push_back(entry.path().string().substr(kData.size()));
    return names;
}

void Decode(benchmark::State& state, const std::vector<std::string>& names) {
    size_t pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const std::string& name : names) {
            DecodedImage image;
            if (!DecodeImage(kData + name, image)) state.SkipWithError(("cannot decode " + name).c_str());
            pixels += (size_t)image.width * image.height;
        }
    }
    state.counters["pictures"] = (double)names.size();
    state.counters["pixels"] = (double)pixels;
}

void DecodeStartUpPictures(benchmark::State& state) { Decode(state, kStartUp); }
BENCHMARK(DecodeStartUpPictures)->Unit(benchmark::kMillisecond);

void DecodeEveryPicture(benchmark::State& state) { Decode(state, EveryPicture()); }
BENCHMARK(DecodeEveryPicture)->Unit(benchmark::kMillisecond);

}  // namespace
