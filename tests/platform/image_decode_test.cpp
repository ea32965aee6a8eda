// tests/platform/image_decode_test.cpp
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/Engine.h"
#include "platform/Image.h"
#include "support/ChildRun.h"
#include "support/GlTest.h"
#include "support/ImageCacheTest.h"
#include "support/ImageFiles.h"
#include "support/TempDataDir.h"

namespace {

// Decodes generated PNG, JPEG, BMP and TGA files through DecodeImage and checks their sizes and
// RGBA pixels against values computed alongside each file. It then feeds damaged, oversized and
// non-image files and requires a refusal that leaves an emptied result. MakePng builds each PNG
// kind from a table and derives the expected RGBA bytes with Level and To8Bits, while small
// helpers cut files, patch header fields or recompute checksums to make broken ones. Each
// ImageDecoding test writes into a TempDataDir and decodes by a path under data/. Memory use for
// chunks claiming a gigabyte is measured in a child process, and the last two tests load through
// the engine's cache, draw with Blit and read back screen pixels.
const int W = 7, H = 5;  // odd, so that the interlaced passes come out uneven

// A sample for channel c of pixel i that spreads over every level the depth
// has; 16-bit samples are 8-bit levels times 257, so they scale back exactly.
unsigned Level(int i, int c, int depth) {
    // For 35 pixels and at most 4 channels, v never exceeds 34*3 + 3*5 + 34/7 = 121, so the % 256
    // leaves it unchanged; for example i = 10, c = 1 gives 30 + 5 + 1 = 36.
    unsigned v = (unsigned)(i * 3 + c * 5 + i / W) % 256;
    // Multiplying by 257 repeats the byte in both halves, so To8Bits divides it back without loss:
    // 36 becomes 9252 and returns to 36.
    if (depth == 16) return v * 257;
    // Lower depths keep only the low bits: 36 becomes 0 at depth 2 and 4 at depth 4.
    return v % (1u << depth);
}

unsigned char To8Bits(unsigned sample, int depth) {
    if (depth == 16) return (unsigned char)(sample / 257);
    // Scales the top level of the depth to 255 with integer division, and the decoder must give
    // these same bytes; at depth 2 the levels 0..3 give 0, 85, 170 and 255.
    return (unsigned char)(sample * 255 / ((1u << depth) - 1));
}

// One row of the kind table: a PNG colour type, one bit depth used with it, and whether a tRNS
// chunk is added.
struct PngKind {
    int colorType;
    int depth;
    bool transparency;  // a tRNS chunk: palette alphas or a colour key
};
// Every bit depth that PNG allows for each colour type, 26 kinds in all; tRNS variants cover only
// the grey, RGB and palette types, because the alpha types carry their own alpha channel.
const PngKind kPngKinds[] = {
    {PNG_COLOR_TYPE_GRAY, 1, false},        {PNG_COLOR_TYPE_GRAY, 2, false},
    {PNG_COLOR_TYPE_GRAY, 4, false},        {PNG_COLOR_TYPE_GRAY, 8, false},
    {PNG_COLOR_TYPE_GRAY, 16, false},       {PNG_COLOR_TYPE_RGB, 8, false},
    {PNG_COLOR_TYPE_RGB, 16, false},        {PNG_COLOR_TYPE_PALETTE, 1, false},
    {PNG_COLOR_TYPE_PALETTE, 2, false},     {PNG_COLOR_TYPE_PALETTE, 4, false},
    {PNG_COLOR_TYPE_PALETTE, 8, false},     {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
    {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false}, {PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
    {PNG_COLOR_TYPE_RGB_ALPHA, 16, false},  {PNG_COLOR_TYPE_GRAY, 1, true},
    {PNG_COLOR_TYPE_GRAY, 2, true},         {PNG_COLOR_TYPE_GRAY, 4, true},
    {PNG_COLOR_TYPE_GRAY, 8, true},         {PNG_COLOR_TYPE_GRAY, 16, true},
    {PNG_COLOR_TYPE_RGB, 8, true},          {PNG_COLOR_TYPE_RGB, 16, true},
    {PNG_COLOR_TYPE_PALETTE, 1, true},      {PNG_COLOR_TYPE_PALETTE, 2, true},
    {PNG_COLOR_TYPE_PALETTE, 4, true},      {PNG_COLOR_TYPE_PALETTE, 8, true},
};

// The image of a kind, and the RGBA bytes that a decoder must give for it.
PngImage MakePng(const PngKind& kind, bool interlaced, std::vector<unsigned char>& expected) {
    PngImage png;
    png.width = W;
    png.height = H;
    png.colorType = kind.colorType;
    png.bitDepth = kind.depth;
    png.interlaced = interlaced;
    const int channels = PngChannels(kind.colorType);
    const bool palette = kind.colorType == PNG_COLOR_TYPE_PALETTE;
    // Palette sizes are 2, 4 and 16 for depths 1, 2 and 4, and 200 rather than 256 at depth 8;
    // every index written below stays under this count.
    const int entries = palette ? std::min(1 << kind.depth, 200) : 0;
    for (int k = 0; k < entries; k++) {
        // Entry k is (k*37, k*91, 255-k) cut to a byte; k*37 mod 256 differs for every k below
        // 256, so no two entries look alike.
        png.palette.insert(png.palette.end(),
                           {(unsigned char)(k * 37), (unsigned char)(k * 91), (unsigned char)(255 - k)});
    }
    if (kind.transparency && palette) {
        // Only the first half of the palette, rounded up, gets alphas 0, 60, 120 and so on, cut to
        // a byte; later entries count as opaque below, so both clear and opaque pixels occur.
        // Depth 1 gives one alpha, 0, for entry 0.
        for (int k = 0; k < (entries + 1) / 2; k++) png.paletteAlpha.push_back((unsigned char)(k * 60));
    }
    for (int i = 0; i < W * H; i++) {
        for (int c = 0; c < channels; c++) {
            // A palette pixel stores one index, Level(i,0,8) modulo the palette size, so it always
            // names an existing entry; other kinds store one level per channel.
            png.samples.push_back(palette ? Level(i, 0, 8) % entries : Level(i, c, kind.depth));
        }
    }
    // The key is the first pixel's colour, so that some pixels match it.
    if (kind.transparency && !palette)
        png.transparentColour.assign(png.samples.begin(), png.samples.begin() + channels);

    // Second pass: derives, pixel by pixel in file order, the RGBA bytes that the decoder must
    // return.
    for (int i = 0; i < W * H; i++) {
        const unsigned* s = &png.samples[i * channels];
        unsigned char rgba[4];
        if (palette) {
            const unsigned k = s[0];
            std::copy_n(&png.palette[3 * k], 3, rgba);
            // Indexes beyond the tRNS list, and every index when there is no list, are opaque.
            rgba[3] = k < png.paletteAlpha.size() ? png.paletteAlpha[k] : 255;
        } else {
            // Grey kinds repeat their single sample into red, green and blue.
            const bool colour = channels >= 3;
            rgba[0] = To8Bits(s[0], kind.depth);
            rgba[1] = To8Bits(s[colour ? 1 : 0], kind.depth);
            rgba[2] = To8Bits(s[colour ? 2 : 0], kind.depth);
            // Alpha comes from the last sample only for grey+alpha (2 channels) and RGBA (4
            // channels); all other kinds are opaque.
            rgba[3] = channels == 2 || channels == 4 ? To8Bits(s[channels - 1], kind.depth) : 255;
            // A pixel whose every sample equals the key becomes fully clear; pixel 0 is the key
            // itself, so it always does.
            if (kind.transparency && std::equal(s, s + channels, png.transparentColour.begin())) rgba[3] = 0;
        }
        expected.insert(expected.end(), rgba, rgba + 4);
    }
    return png;
}

// Names a case in failure messages, e.g. "colour type 3, 4 bits, tRNS, interlaced".
std::string KindText(const PngKind& kind, bool interlaced) {
    return "colour type " + std::to_string(kind.colorType) + ", " + std::to_string(kind.depth) + " bits" +
           (kind.transparency ? ", tRNS" : "") + (interlaced ? ", interlaced" : "");
}

// Formats pixel i of an RGBA buffer as r,g,b,a, so that two pixels compare and print as one
// string.
std::string Pixel(const std::vector<unsigned char>& p, int i) {
    return std::to_string(p[4 * i]) + "," + std::to_string(p[4 * i + 1]) + "," +
           std::to_string(p[4 * i + 2]) + "," + std::to_string(p[4 * i + 3]);
}

class ImageDecoding : public ::testing::Test {
protected:
    TempDataDir dir;
    // Writes the bytes as data/name and decodes them.
    bool Decode(const std::string& name, const std::string& bytes, DecodedImage& out) {
        // The loops pass the same name for every case, so each write replaces the previous file.
        dir.write(name, bytes);
        return DecodeImage("data/" + name, out);
    }
};

TEST_F(ImageDecoding, EveryPngKindGivesItsSizeAndPixels) {
    for (const PngKind& kind : kPngKinds) {
        // Each of the 26 kinds is encoded both plain and interlaced, giving 52 files.
        for (bool interlaced : {false, true}) {
            std::vector<unsigned char> expected;
            std::string bytes = EncodePng(MakePng(kind, interlaced, expected));
            std::string what = KindText(kind, interlaced);
            ASSERT_FALSE(bytes.empty()) << what;
            DecodedImage image;
            ASSERT_TRUE(Decode("kind.png", bytes, image)) << what;
            EXPECT_EQ(image.width, W) << what;
            EXPECT_EQ(image.height, H) << what;
            // Sizes must match before the pixel loop runs, because that loop indexes both buffers
            // up to pixel 34.
            ASSERT_EQ(image.pixels.size(), expected.size()) << what;
            int wrong = 0;
            // At most three wrong pixels are reported for each case, and ADD_FAILURE lets the
            // remaining kinds still run.
            for (int i = 0; i < W * H && wrong < 3; i++) {
                if (Pixel(image.pixels, i) == Pixel(expected, i)) continue;
                ADD_FAILURE() << what << ": pixel " << i << " is " << Pixel(image.pixels, i) << ", not "
                              << Pixel(expected, i);
                wrong++;
            }
        }
    }
}

// The kinds that carry transparency really make some pixels see-through.
TEST_F(ImageDecoding, TransparencyChunkMakesTheKeyedPixelsClear) {
    for (const PngKind& kind : kPngKinds) {
        if (!kind.transparency) continue;
        std::vector<unsigned char> expected;
        DecodedImage image;
        ASSERT_TRUE(Decode("clear.png", EncodePng(MakePng(kind, false, expected)), image));
        // For grey and RGB, pixel 0 is the colour key, so its alpha must be 0; for a palette it
        // holds index 0, whose alpha in the expected bytes is 0 as well.
        EXPECT_EQ(image.pixels[3], kind.colorType == PNG_COLOR_TYPE_PALETTE ? expected[3] : 0)
            << KindText(kind, false);
        // Clear and opaque pixels must both occur: the chunk is neither ignored nor applied to
        // everything.
        int clear = 0, opaque = 0;
        for (int i = 0; i < W * H; i++) {
            clear += image.pixels[4 * i + 3] == 0;
            opaque += image.pixels[4 * i + 3] == 255;
        }
        EXPECT_GT(clear, 0) << KindText(kind, false);
        EXPECT_GT(opaque, 0) << KindText(kind, false);
    }
}

// A 16 x 8 image: red on the left, blue on the right; grey 200 when grey.
std::vector<unsigned char> Halves(bool grey) {
    // Colour gives three samples per pixel and grey gives one, in rows from top to bottom.
    std::vector<unsigned char> samples;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 16; x++) {
            if (grey)
                samples.push_back(200);
            else
                samples.insert(samples.end(),
                               {(unsigned char)(x < 8 ? 255 : 0), 0, (unsigned char)(x < 8 ? 0 : 255)});
        }
    }
    return samples;
}

bool Near(const DecodedImage& image, int x, int y, Rgba c) {
    // Pixel (x, y) of the RGBA buffer, in rows of image.width pixels.
    const unsigned char* p = &image.pixels[4 * (y * image.width + x)];
    // JPEG is lossy, so each colour channel may be off by up to 8, but alpha must be exactly the
    // given value.
    return std::abs(p[0] - c.r) <= 8 && std::abs(p[1] - c.g) <= 8 && std::abs(p[2] - c.b) <= 8 && p[3] == c.a;
}

TEST_F(ImageDecoding, BaselineProgressiveAndGreyJpegsDecode) {
    struct JpegCase {
        const char* name;
        bool progressive;
        bool grey;
    };
    const JpegCase cases[] = {{"baseline.jpg", false, false},
                              {"progressive.jpg", true, false},
                              {"grey.jpg", false, true},
                              {"grey-progressive.jpg", true, true}};
    for (const JpegCase& c : cases) {
        DecodedImage image;
        ASSERT_TRUE(Decode(c.name, EncodeJpeg(16, 8, Halves(c.grey), c.progressive, c.grey), image))
            << c.name;
        EXPECT_EQ(image.width, 16) << c.name;
        EXPECT_EQ(image.height, 8) << c.name;
        Rgba left = c.grey ? Rgba{200, 200, 200, 255} : kRed;
        Rgba right = c.grey ? Rgba{200, 200, 200, 255} : kBlue;
        // Columns 2 and 13 lie well inside the two halves, away from x = 8 where the colours meet.
        EXPECT_TRUE(Near(image, 2, 4, left)) << c.name;
        EXPECT_TRUE(Near(image, 13, 4, right)) << c.name;
    }
}

// Each scan is a pass over the whole image: a file of hundreds of scans,
// which no encoder writes, would keep a large image decoding for minutes.
TEST_F(ImageDecoding, JpegOfMoreThan500ScansIsRefused) {
    const std::vector<unsigned char> grey(16 * 8, 120);
    DecodedImage image;
    // The pixels are the same in both files and only the helper's last argument differs, so the
    // second file is refused for its scans alone.
    ASSERT_TRUE(Decode("442.jpg", EncodeJpegOfManyScans(16, 8, grey, 7), image));
    // The accepted file still gives the flat grey of 120 it was made from.
    EXPECT_TRUE(Near(image, 5, 5, Rgba{120, 120, 120, 255}));
    EXPECT_FALSE(Decode("568.jpg", EncodeJpegOfManyScans(16, 8, grey, 9), image));
}

TEST_F(ImageDecoding, BmpAndTgaStillDecode) {
    std::vector<unsigned char> rgb;
    // Pixel i is (10*i, 7, 250 - i), so pixel 14, the last of the 5 x 3 image, is (140, 7, 236).
    for (int i = 0; i < 5 * 3; i++)
        rgb.insert(rgb.end(), {(unsigned char)(i * 10), 7, (unsigned char)(250 - i)});
    DecodedImage bmp;
    ASSERT_TRUE(Decode("a.bmp", EncodeBmp(5, 3, rgb), bmp));
    EXPECT_EQ(bmp.width, 5);
    EXPECT_EQ(bmp.height, 3);
    // Pixels come back in the order given to the encoder, with alpha filled in as 255.
    EXPECT_EQ(Pixel(bmp.pixels, 0), "0,7,250,255");
    EXPECT_EQ(Pixel(bmp.pixels, 14), "140,7,236,255");
    // A file that ends with the last row's pixels, without its padding, lacks
    // nothing of the image.
    std::string unpadded = EncodeBmp(5, 3, rgb);
    // Each 5-pixel row is 15 bytes padded to 16, so dropping one byte removes only the last row's
    // padding.
    unpadded.pop_back();
    DecodedImage cut;
    ASSERT_TRUE(Decode("unpadded.bmp", unpadded, cut));
    EXPECT_EQ(cut.pixels, bmp.pixels);

    std::vector<unsigned char> rgba = {1, 2, 3, 4, 50, 60, 70, 80, 200, 210, 220, 230};
    // WriteTga writes the file itself, so this part calls DecodeImage directly instead of Decode.
    WriteTga(dir.root + "/data/a.tga", 3, 1, rgba);
    DecodedImage tga;
    ASSERT_TRUE(DecodeImage("data/a.tga", tga));
    EXPECT_EQ(tga.width, 3);
    EXPECT_EQ(tga.height, 1);
    // All four bytes of each pixel come back unchanged, alpha included.
    EXPECT_EQ(tga.pixels, rgba);
}

// Le16 / Le32 fields of headers made by hand.
std::string WithField(std::string bytes, size_t at, unsigned value, int n) {
    // Little-endian: 8193 written with n = 4 gives the bytes 01 20 00 00 from offset at.
    for (int i = 0; i < n; i++) bytes[at + i] = (char)(value >> (8 * i));
    return bytes;
}

std::string WidePng(int width, int height) {
    PngImage png;
    png.width = width;
    png.height = height;
    // One sample of 90 per pixel.
    png.samples.assign((size_t)width * height, 90);
    return EncodePng(png);
}

TEST_F(ImageDecoding, SidesUpTo8192AreTakenAndLongerRefused) {
    // A one-row BMP 8192 pixels wide; the refused BMP cases patch its header instead of encoding
    // larger images.
    std::string bmp8192 = EncodeBmp(8192, 1, std::vector<unsigned char>(8192 * 3, 0));
    WriteTga(dir.root + "/data/8192.tga", 8192, 1, std::vector<unsigned char>(8192 * 4, 0));
    // The TGA is read back as bytes so that its header fields can be patched like the BMP's.
    std::string tga8192 = dir.read("8192.tga");
    struct SideCase {
        const char* name;
        std::string bytes;
        int width;  // 0: refused
    };
    // Offsets 18 and 22 hold the BMP width and height, and 12 and 14 the TGA width and height. A
    // negative BMP height means top-down rows, so -8193 tests the size of the height, and
    // 0x80000000 is INT_MIN, whose magnitude does not fit in an int.
    const SideCase cases[] = {
        {"wide.png", WidePng(8192, 1), 8192},
        {"wider.png", WidePng(8193, 1), 0},
        {"taller.png", WidePng(1, 8193), 0},
        {"wide.jpg", EncodeJpeg(8192, 8, std::vector<unsigned char>(8192 * 8, 9), false, true), 8192},
        {"wider.jpg", EncodeJpeg(8193, 8, std::vector<unsigned char>(8193 * 8, 9), false, true), 0},
        {"wide.bmp", bmp8192, 8192},
        {"wider.bmp", WithField(bmp8192, 18, 8193, 4), 0},
        {"taller top-down.bmp", WithField(bmp8192, 22, (unsigned)-8193, 4), 0},
        {"height INT_MIN.bmp", WithField(bmp8192, 22, 0x80000000u, 4), 0},
        {"wide.tga", tga8192, 8192},
        {"wider.tga", WithField(tga8192, 12, 8193, 2), 0},
        {"taller.tga", WithField(tga8192, 14, 65535, 2), 0},
    };
    for (const SideCase& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        DecodedImage image;
        // A refused file must leave width 0 and no pixels, so the next two checks hold for both
        // outcomes: 0 * height * 4 is 0.
        EXPECT_EQ(Decode(c.name, c.bytes, image), c.width != 0) << c.name;
        EXPECT_EQ(image.width, c.width) << c.name;
        EXPECT_EQ(image.pixels.size(), (size_t)c.width * image.height * 4) << c.name;
    }
}

// A valid 4 x 4 RGB PNG to damage.
std::string SmallPng() {
    PngImage png;
    png.width = 4;
    png.height = 4;
    png.colorType = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < 48; i++) png.samples.push_back((unsigned)(i * 41 % 256));
    return EncodePng(png);
}

std::string Bytes(const char* hex) {
    std::string out;
    // Reads two hex digits at a time until the terminator; a trailing odd digit is ignored.
    for (const char* p = hex; p[0] && p[1]; p += 2) out += (char)std::stoi(std::string(p, 2), nullptr, 16);
    return out;
}

// 4 x 4 RGB whose one IDAT, CRC intact, holds a zlib stream with a broken
// block header: 120 bytes that made the old decoder fail an assertion and
// abort the whole program.
std::string CorruptedStream() {
    // Signature, IHDR, IDAT and IEND in that order, each chunk with a matching CRC from
    // PngChunkBytes, so only the zlib content is broken.
    return "\x89PNG\r\n\x1a\n" + PngChunkBytes("IHDR", Bytes("00000004000000040802000000")) +
           PngChunkBytes("IDAT",
                         Bytes("78daa43400cbff000029527ba4cdf61f48719ac30007305982abd4fd264f78a1ca000e"
                               "376089b2db042d567fa8d100153e6790b9e20b345d86afd832e21639")) +
           PngChunkBytes("IEND", "");
}

// The same with the stream's data changed inside a chunk whose CRC was made to match.
std::string CorruptedData() {
    std::string png = SmallPng();
    // PngChunk gives the offset of the chunk's length field (HugeIdatLength overwrites it there),
    // so the data start 8 bytes later and bytes 10..13 are data bytes 2..5.
    size_t idat = PngChunk(png, "IDAT");
    for (size_t i = idat + 10; i < idat + 14; i++) png[i] = (char)(png[i] ^ 0x5A);
    // The CRC is recomputed, so the chunk passes its checksum and the damage shows only when the
    // zlib data are inflated.
    FixPngCrc(png, idat);
    return png;
}

std::string BadCrc() {
    std::string png = SmallPng();
    size_t idat = PngChunk(png, "IDAT");
    // Flips the low bit of the second data byte and keeps the stored CRC, so only the checksum
    // reveals the change.
    png[idat + 9] = (char)(png[idat + 9] ^ 1);
    return png;
}

// A chunk of the given type before IDAT whose length field claims 2 or 3 GB.
std::string HugeChunk(const char* type, unsigned length) {
    std::string png = SmallPng();
    std::string chunk = PngChunkBytes(type, "data");
    // Writes the length big-endian, as PNG does: 0x7FFFFFF0 becomes 7F FF FF F0, far more than the
    // few bytes that follow.
    for (int i = 0; i < 4; i++) chunk[i] = (char)(length >> (24 - 8 * i));
    // Inserted before IDAT, so the decoder meets the claimed length before any pixel data.
    return png.insert(PngChunk(png, "IDAT"), chunk);
}

std::string HugeIdatLength() {
    std::string png = SmallPng();
    size_t idat = PngChunk(png, "IDAT");
    // Replaces IDAT's length field with 0x7FFFFFF0 and leaves the real data as they were.
    png.replace(idat, 4, "\x7f\xff\xff\xf0", 4);
    return png;
}

std::string Cut(const std::string& bytes, size_t keep) { return bytes.substr(0, keep); }

std::string ZeroWidthJpeg() {
    std::string jpeg = EncodeJpeg(16, 8, Halves(false), false);
    size_t sof = jpeg.find("\xff\xc0");
    jpeg[sof + 7] = 0;  // the high byte of the width is at +7, the low at +8
    jpeg[sof + 8] = 0;
    return jpeg;
}

TEST_F(ImageDecoding, DamagedFilesAreRefused) {
    std::string png = SmallPng(), jpeg = EncodeJpeg(16, 8, Halves(false), false);
    std::string progressive = EncodeJpeg(16, 8, Halves(false), true);
    // Offset of the IEND chunk: cutting there keeps IHDR and the whole IDAT but drops the end
    // chunk.
    size_t idatEnd = PngChunk(png, "IEND");
    std::string bmp =
        EncodeBmp(5, 3, std::vector<unsigned char>(45, 0));  // rows of 15 bytes and 1 of padding
    // 3 x 2 RGBA, 24 pixel bytes, written with WriteTga and read back for patching.
    WriteTga(dir.root + "/data/a.tga", 3, 2, std::vector<unsigned char>(24, 0));
    std::string tga = dir.read("a.tga");
    // The headers of a 8192 x 8192 image and 100 bytes of its pixels.
    std::string bigBmp = WithField(WithField(bmp, 18, 8192, 4), 22, 8192, 4) + std::string(52, '\0');
    // Likewise the TGA holds 24 pixel bytes and 76 more make 100, far short of the 8192 x 8192 x 4
    // bytes its header claims.
    std::string bigTga = WithField(WithField(tga, 12, 8192, 2), 14, 8192, 2) + std::string(76, '\0');
    struct DamageCase {
        const char* name;
        std::string bytes;
    };
    // The lowercase first letter of teXt marks an ancillary chunk and the uppercase one of ABCD a
    // critical chunk; the run-length case sets the TGA image type at offset 2 to 10.
    const DamageCase cases[] = {
        {"corrupted stream", CorruptedStream()},
        {"corrupted data", CorruptedData()},
        {"bad IDAT checksum", BadCrc()},
        {"2 GB ancillary chunk", HugeChunk("teXt", 0x7FFFFFF0)},
        {"3 GB ancillary chunk", HugeChunk("teXt", 0xB0000000)},
        {"2 GB critical chunk", HugeChunk("ABCD", 0x7FFFFFF0)},
        {"huge IDAT length", HugeIdatLength()},
        {"cut inside IDAT", Cut(png, PngChunk(png, "IDAT") + 12)},
        {"cut after the signature", Cut(png, 8)},
        {"cut before IEND", Cut(png, idatEnd)},
        {"JPEG cut in its scan", Cut(jpeg, jpeg.size() / 2)},
        {"progressive JPEG cut", Cut(progressive, progressive.size() * 2 / 3)},
        {"JPEG of width 0", ZeroWidthJpeg()},
        {"JPEG header only", Cut(jpeg, 3)},
        {"BMP header only", Cut(bmp, 26)},
        {"BMP cut in its last row", Cut(bmp, bmp.size() - 2)},
        {"BMP claiming 8192 x 8192 in 154 bytes", bigBmp},
        {"TGA cut in its last pixel", Cut(tga, tga.size() - 1)},
        {"TGA claiming 8192 x 8192 in 118 bytes", bigTga},
        {"run-length TGA claiming 8192 x 8192 in 118 bytes", WithField(bigTga, 2, 10, 1)},
    };
    for (const DamageCase& c : cases) {
        DecodedImage image;
        // Preset to a nonzero width, so the checks below prove that a refusal resets the output
        // and does not just leave it untouched.
        image.width = 99;
        EXPECT_FALSE(Decode("damaged", c.bytes, image)) << c.name;
        EXPECT_EQ(image.width, 0) << c.name;
        EXPECT_EQ(image.height, 0) << c.name;
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
}

// Just under 2^30, the length that each file's single chunk claims.
const unsigned kGigabyte = 0x3FFFFFFF;

// Every ancillary chunk that libpng knows, and one private chunk it does not.
const char* const kAncillaryChunks[] = {"bKGD", "cHRM", "eXIf", "gAMA", "hIST", "iCCP", "iTXt",
                                        "oFFs", "pCAL", "pHYs", "sBIT", "sCAL", "sPLT", "sRGB",
                                        "tEXt", "tIME", "tRNS", "zTXt", "prIv"};

long ResidentKb() {
    // Reads the VmRSS line of /proc/self/status, the current resident size in kilobytes on Linux.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    // -1 makes the child below exit with 1, so the test fails instead of measuring from a wrong
    // start.
    return -1;
}

// libpng would allocate and clear the claimed gigabyte before reading on.
// Measured in a child of its own: the peak of this process may be high from
// earlier tests; the child's growth is counted from what it holds at its start.
TEST_F(ImageDecoding, ChunkLongerThanTheFileCostsNoMemory) {
    std::string expected;
    for (const char* type : kAncillaryChunks) {
        std::string bytes = PngWithChunkClaiming(type, kGigabyte);
        // Each claiming file is 57 bytes, so a decoder that trusts the claimed length finds almost
        // nothing to read.
        ASSERT_EQ(bytes.size(), 57u);
        dir.write(std::string(type) + ".png", bytes);
        // One line per chunk type, in table order, that the child must print.
        expected += std::string(type) + " refused\n";
    }
    ChildRun run = RunInChild([] {
        const long startKb = ResidentKb();
        for (const char* type : kAncillaryChunks) {
            DecodedImage image;
            bool decoded = DecodeImage("data/" + std::string(type) + ".png", image);
            printf("%s %s\n", type, decoded ? "decoded" : "refused");
        }
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        // ru_maxrss is the child's peak in kilobytes on Linux; subtracting the resident size at
        // its start leaves what the decodes added.
        printf("%ld\n", usage.ru_maxrss - startKb);
        // Exits with 1 when the starting size could not be read, which the exit-code check
        // catches.
        return startKb > 0 ? 0 : 1;
    });
    ASSERT_EQ(run.exitCode, 0);
    // The search starts before the final newline, so last is the start of the number line, and
    // everything before it is the per-type lines.
    size_t last = run.output.rfind('\n', run.output.size() - 2) + 1;
    EXPECT_EQ(run.output.substr(0, last), expected);
    // 64 MB, far below the gigabyte that each chunk claims.
    EXPECT_LT(std::stol(run.output.substr(last)), 64 * 1024) << "kilobytes grown";
}

// The pixels of SmallPng: samples i * 41 % 256 in RGB, alpha 255.
std::vector<unsigned char> SmallPngPixels() {
    std::vector<unsigned char> rgba;
    for (int i = 0; i < 48; i++) {
        rgba.push_back((unsigned char)(i * 41 % 256));
        // After every third sample, the blue one, appends alpha 255, giving 16 RGBA pixels.
        if (i % 3 == 2) rgba.push_back(255);
    }
    return rgba;
}

TEST_F(ImageDecoding, RealMegabyteTextChunkStillLoads) {
    // A tEXt chunk with the keyword Comment, the NUL separator and 1 MiB of text, so the chunk
    // really holds its full length.
    const std::string text =
        PngChunkBytes("tEXt", "Comment" + std::string(1, '\0') + std::string(1 << 20, 'x'));
    // Placed before IDAT and again before IEND, so a large genuine chunk must be accepted on
    // either side of the image data.
    for (const char* before : {"IDAT", "IEND"}) {
        std::string png = SmallPng();
        png.insert(PngChunk(png, before), text);
        DecodedImage image;
        ASSERT_TRUE(Decode("text.png", png, image)) << "before " << before;
        EXPECT_EQ(image.width, 4) << "before " << before;
        EXPECT_EQ(image.height, 4) << "before " << before;
        EXPECT_EQ(image.pixels, SmallPngPixels()) << "before " << before;
    }
}

TEST_F(ImageDecoding, WhatIsNoImageIsRefused) {
    dir.write("text.png", "just some words, nothing more\n");
    dir.write("empty.png", "");
    DecodedImage image;
    EXPECT_FALSE(DecodeImage("data/text.png", image));
    EXPECT_FALSE(DecodeImage("data/empty.png", image));
    EXPECT_FALSE(DecodeImage("data/missing.png", image));
    EXPECT_FALSE(DecodeImage("data", image));  // a directory
}

// Through the cache and onto the screen: the kinds the old decoder refused.
class DecodedImageInTheCache : public ImageCacheTest {
protected:
    Surface Load(const std::string& name, const std::string& bytes, std::string& log) {
        dir.write(name, bytes);
        // Captures what LoadIMG prints, so that tests can compare its log line.
        testing::internal::CaptureStdout();
        Surface s = engine.LoadIMG(name);
        log = testing::internal::GetCapturedStdout();
        return s;
    }
};

// 8 x 2, the left half palette entry 0 (fully clear), the right half entry 1.
std::string HalfClearPalette(int depth, bool interlaced) {
    PngImage png;
    png.width = 8;
    png.height = 2;
    png.colorType = PNG_COLOR_TYPE_PALETTE;
    png.bitDepth = depth;
    png.interlaced = interlaced;
    // Entry 0 is white and entry 1 magenta; only entry 0 has a tRNS alpha, 0, so entry 1 stays
    // opaque.
    png.palette = {255, 255, 255, 255, 0, 255};
    png.paletteAlpha = {0};
    // Columns 0..3 of both rows use entry 0 and columns 4..7 use entry 1.
    for (int i = 0; i < 16; i++) png.samples.push_back(i % 8 < 4 ? 0 : 1);
    return EncodePng(png);
}

// 8 x 2 RGBA at 16 bits, the left half yellow, the right half blue.
std::string DeepHalves(bool interlaced) {
    PngImage png;
    png.width = 8;
    png.height = 2;
    png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    png.bitDepth = 16;
    png.interlaced = interlaced;
    // Full-scale 16-bit values of 65535, so the 8-bit result is exactly 255 or 0.
    for (int i = 0; i < 16; i++) {
        if (i % 8 < 4)
            png.samples.insert(png.samples.end(), {65535, 65535, 0, 65535});
        else
            png.samples.insert(png.samples.end(), {0, 0, 65535, 65535});
    }
    return EncodePng(png);
}

TEST_F(DecodedImageInTheCache, OldlyRefusedKindsLoadAndDraw) {
    struct DrawCase {
        const char* name;
        std::string bytes;
        Rgba left, right;
    };
    const DrawCase cases[] = {
        {"1-bit.png", HalfClearPalette(1, false), kBlack, kMagenta},
        {"2-bit-interlaced.png", HalfClearPalette(2, true), kBlack, kMagenta},
        {"4-bit.png", HalfClearPalette(4, false), kBlack, kMagenta},
        {"16-bit-interlaced.png", DeepHalves(true), kYellow, kBlue},
    };
    // Each case is drawn 60 units below the previous one; the 40-unit height leaves a 20-unit gap.
    int y = 20;
    for (const DrawCase& c : cases) {
        std::string log;
        Surface s = Load(c.name, c.bytes, log);
        ASSERT_NE(s.texture, 0u) << c.name;
        // LoadIMG's output must be exactly this one line, naming the file and its texture number.
        EXPECT_EQ(log, std::string("Wczytano ") + c.name + " " + std::to_string(s.texture) + "\n");
        EXPECT_EQ(s.imageWidth, 8) << c.name;
        EXPECT_EQ(s.height, 2) << c.name;
        engine.Blit(s, 100, y, 160, 40);  // 20 units a pixel
        // x = 140 is 40 units into the blit, pixel 2 of the left half; x = 220 is pixel 6 of the
        // right half; y + 20 is row 1. The clear left half must read as kBlack.
        EXPECT_EQ(LogicalPixel(140, y + 20), c.left) << c.name;
        EXPECT_EQ(LogicalPixel(220, y + 20), c.right) << c.name;
        y += 60;
    }

    std::string log;
    Surface jpeg = Load("progressive.jpg", EncodeJpeg(16, 8, Halves(false), true), log);
    ASSERT_NE(jpeg.texture, 0u);
    EXPECT_EQ(jpeg.imageWidth, 16);
    EXPECT_EQ(jpeg.imageHeight, 8);
    // 16 x 8 drawn as 320 x 160, again 20 units a pixel: x = 440 and x = 680 hit columns 2 and 14,
    // and y = 100 hits row 4.
    engine.Blit(jpeg, 400, 20, 320, 160);
    Rgba left = LogicalPixel(440, 100), right = LogicalPixel(680, 100);
    // A margin of 10 allows for JPEG loss.
    EXPECT_TRUE(left.r > 245 && left.g < 10 && left.b < 10) << left;
    EXPECT_TRUE(right.r < 10 && right.g < 10 && right.b > 245) << right;
}

TEST_F(DecodedImageInTheCache, DamagedImageGivesTextureZeroLikeAMissingOne) {
    const std::pair<const char*, std::string> cases[] = {
        {"corrupted.png", CorruptedStream()},
        {"huge-chunk.png", HugeChunk("zTXt", 0xB0000000)},
        {"57-byte.png", PngWithChunkClaiming("tEXt", kGigabyte)},
        {"cut.png", Cut(SmallPng(), 40)},
        {"wide.png", WidePng(8193, 1)},
        {"cut.jpg", Cut(EncodeJpeg(16, 8, Halves(false), true), 300)},
    };
    for (const auto& c : cases) {
        std::string log;
        Surface s = Load(c.first, c.second, log);
        EXPECT_EQ(s.texture, 0u) << c.first;
        EXPECT_EQ(s.width, 0) << c.first;
        EXPECT_EQ(s.imageHeight, 0) << c.first;
        EXPECT_EQ(log, std::string("Wczytano ") + c.first + " 0\n");
        // A failed load is still recorded in srfInfos with one reference.
        ASSERT_EQ(srfInfos.count(c.first), 1u) << c.first;
        EXPECT_EQ(srfInfos[c.first].refCount, 1) << c.first;
    }
    // The engine goes on: a good image loads and draws after them.
    std::string log;
    Surface good = Load("good.png", DeepHalves(false), log);
    ASSERT_NE(good.texture, 0u);
    engine.Blit(good, 0, 0, 160, 40);
    // x = 40, y = 20 hits pixel 2 of row 1 of the 8 x 2 image, in its yellow half.
    EXPECT_EQ(LogicalPixel(40, 20), kYellow);
}

}  // namespace
