// bench/image_bench.cpp
// What decoding a picture of the logical screen's size costs, by format:
// the work of an image's first load before its texture is made (no OpenGL).
// And what a damaged 57-byte PNG costs whose one chunk claims a gigabyte.
#include <SOIL/SOIL.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "support/ImageFiles.h"
#include "support/TempDataDir.h"

namespace {

const int W = 800, H = 480;

// Smooth gradients with some texture, as a painted background has.
std::vector<unsigned char> Picture(int channels) {
    std::vector<unsigned char> samples;
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            const unsigned char v[4] = {(unsigned char)(x * 255 / W), (unsigned char)(y * 255 / H),
                                        (unsigned char)((x ^ y) & 63), 255};
            samples.insert(samples.end(), v, v + channels);
        }
    }
    return samples;
}

std::string Png(int depth, bool interlaced) {
    PngImage png;
    png.width = W;
    png.height = H;
    png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    png.bitDepth = depth;
    png.interlaced = interlaced;
    for (unsigned char v : Picture(4)) png.samples.push_back(depth == 16 ? v * 257u : v);
    return EncodePng(png);
}

void Decode(benchmark::State& state, const std::string& name, const std::string& bytes) {
    TempDataDir dir;
    dir.write(name, bytes);
    DecodedImage image;
    for (auto _ : state) {
        if (!DecodeImage("data/" + name, image)) {
            state.SkipWithError("not decoded");
            break;
        }
    }
    state.counters["file_KB"] = (double)bytes.size() / 1024;
}

void BM_DecodePng(benchmark::State& state) { Decode(state, "a.png", Png(8, false)); }
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

void BM_DecodeInterlaced16BitPng(benchmark::State& state) { Decode(state, "a.png", Png(16, true)); }
BENCHMARK(BM_DecodeInterlaced16BitPng)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state) {
    Decode(state, "a.jpg", EncodeJpeg(W, H, Picture(3), state.range(0) != 0));
}
BENCHMARK(BM_DecodeJpeg)->ArgName("progressive")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Still decoded by SOIL, after the header check.
void BM_DecodeTga(benchmark::State& state) {
    TempDataDir dir;
    std::vector<unsigned char> pixels = Picture(4);
    SOIL_save_image("data/a.tga", SOIL_SAVE_TYPE_TGA, W, H, 4, pixels.data());
    Decode(state, "a.tga", dir.read("a.tga"));
}
BENCHMARK(BM_DecodeTga)->Unit(benchmark::kMillisecond);

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(strlen(field)));
    return 0;
}

// Refused, and how much the peak resident memory rose while it was: the
// kernel's high-water mark is first set back to what is resident now.
void BM_DecodeChunkClaimingAGigabyte(benchmark::State& state, const char* type) {
    TempDataDir dir;
    dir.write("damaged.png", PngWithChunkClaiming(type, 0x3FFFFFFF));
    std::ofstream("/proc/self/clear_refs") << "5";
    const long startKb = StatusKb("VmRSS:");
    DecodedImage image;
    for (auto _ : state) {
        if (DecodeImage("data/damaged.png", image)) {
            state.SkipWithError("decoded");
            break;
        }
    }
    state.counters["peak_growth_MB"] = (double)(StatusKb("VmHWM:") - startKb) / 1024;
}
BENCHMARK_CAPTURE(BM_DecodeChunkClaimingAGigabyte, tEXt, "tEXt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeChunkClaimingAGigabyte, zTXt, "zTXt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeChunkClaimingAGigabyte, iTXt, "iTXt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeChunkClaimingAGigabyte, pCAL, "pCAL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeChunkClaimingAGigabyte, sCAL, "sCAL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeChunkClaimingAGigabyte, sPLT, "sPLT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeChunkClaimingAGigabyte, iCCP, "iCCP")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeChunkClaimingAGigabyte, eXIf, "eXIf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeChunkClaimingAGigabyte, hIST, "hIST")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeChunkClaimingAGigabyte, private, "prIv")->Unit(benchmark::kMillisecond);

}  // namespace
