// tools/fontgen/fontgen.cpp
// Rasterises a TrueType font into the bitmap font that the text boxes read:
// an RGBA image (white everywhere, the glyph coverage in alpha, so the text
// colour tints it) and a table of 1024 integers, the cell x y w h of each
// byte value 0 to 255. Bytes are Windows-1250, the code page that holds
// every Polish letter in one byte; the game's scripts are written in it.
//
// usage: fontgen FONT.ttf PIXEL_SIZE OUT_DIR   (writes font.png, font.cfg)
//
// Every cell is one line high with the baseline at the same height, so
// letters of one line stand on one baseline; its width is the pen advance.
// Cells are kept apart by transparent gaps, so that filtering at the reduced
// drawing scale never samples a neighbour.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int ATLAS_WIDTH = 1024;
const int GAP = 2;
const int TAB_BLANKS = 4;  // a tab is as wide as this many blanks

struct Cell {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Image {
    int width = ATLAS_WIDTH;
    int height = 0;
    std::vector<unsigned char> rgba;  // white, alpha 0 until a glyph is drawn
    void resize(int h) {
        height = h;
        rgba.assign((size_t)width * height * 4, 255);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
    }
    void cover(int x, int y, unsigned char alpha) { rgba[((size_t)y * width + x) * 4 + 3] = alpha; }
};

// The code point of a Windows-1250 byte; -1 for control bytes and the
// positions that the code page leaves undefined.
long CodePoint(iconv_t cp1250, unsigned char byte) {
    if (byte < 32 || byte == 127) return -1;
    char in[1] = {(char)byte};
    unsigned char out[4] = {0, 0, 0, 0};
    char* inPtr = in;
    char* outPtr = (char*)out;
    size_t inLeft = 1, outLeft = 4;
    iconv(cp1250, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cp1250, &inPtr, &inLeft, &outPtr, &outLeft) == (size_t)-1 || outLeft != 0) return -1;
    return out[0] | out[1] << 8 | out[2] << 16 | (long)out[3] << 24;
}

struct Glyph {
    int advance = 0;  // cell width
    int inkX = 0;     // where the bitmap starts inside the cell
    int top = 0;      // bitmap rows above the baseline
    int rows = 0, cols = 0, pitch = 0;
    std::vector<unsigned char> coverage;
};

bool Render(FT_Face face, long codePoint, Glyph& g) {
    FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER)) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    g.cols = bitmap.width;
    g.rows = bitmap.rows;
    g.top = slot->bitmap_top;
    // Ink left of the pen (a negative bearing) is shifted into the cell
    // rather than cut off; ink past the advance widens the cell.
    g.inkX = std::max(0, slot->bitmap_left);
    g.advance = std::max((int)std::lround(slot->advance.x / 64.0), g.inkX + g.cols);
    g.coverage.resize((size_t)g.rows * g.cols);
    for (int r = 0; r < g.rows; r++)
        for (int c = 0; c < g.cols; c++)
            g.coverage[(size_t)r * g.cols + c] = bitmap.buffer[r * bitmap.pitch + c];
    return true;
}

bool WritePng(const std::string& path, const Image& image) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; y++) png_write_row(png, &image.rgba[(size_t)y * image.width * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

bool WriteTable(const std::string& path, const Cell* cells) {
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return false;
    for (int b = 0; b < 256; b++) fprintf(f, "%d %d %d %d\n", cells[b].x, cells[b].y, cells[b].w, cells[b].h);
    return fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: fontgen FONT.ttf PIXEL_SIZE OUT_DIR\n");
        return 2;
    }
    const std::string outDir = argv[3];
    const int pixelSize = atoi(argv[2]);
    FT_Library library;
    FT_Face face;
    if (pixelSize <= 0 || FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, pixelSize)) {
        fprintf(stderr, "fontgen: cannot open %s at %s px\n", argv[1], argv[2]);
        return 1;
    }
    iconv_t cp1250 = iconv_open("UTF-32LE", "CP1250");
    if (cp1250 == (iconv_t)-1) {
        fprintf(stderr, "fontgen: no Windows-1250 converter\n");
        return 1;
    }
    const int ascender = (int)std::ceil(face->size->metrics.ascender / 64.0);
    const int descender = (int)std::floor(face->size->metrics.descender / 64.0);
    const int lineHeight = ascender - descender;

    Glyph glyphs[256];
    bool drawn[256] = {};
    for (int b = 0; b < 256; b++) {
        long codePoint = CodePoint(cp1250, (unsigned char)b);
        if (codePoint >= 0) drawn[b] = Render(face, codePoint, glyphs[b]);
        if (codePoint >= 0 && !drawn[b])
            fprintf(stderr, "fontgen: no glyph for byte %d (U+%04lX)\n", b, codePoint);
    }
    glyphs['\t'].advance = TAB_BLANKS * glyphs[' '].advance;

    // Lay the cells out in rows; a cell of width 0 takes no room. Every cell,
    // the control bytes' included, is one line high: byte 0's and the line
    // feed's heights are the line advances.
    Cell cells[256];
    int x = GAP, y = GAP;
    for (int b = 0; b < 256; b++) {
        int w = glyphs[b].advance;
        if (x + w + GAP > ATLAS_WIDTH) {
            x = GAP;
            y += lineHeight + GAP;
        }
        cells[b] = Cell{x, y, w, lineHeight};
        if (w > 0) x += w + GAP;
    }
    Image image;
    image.resize(y + lineHeight + GAP);
    for (int b = 0; b < 256; b++) {
        if (!drawn[b]) continue;
        const Glyph& g = glyphs[b];
        const Cell& cell = cells[b];
        for (int r = 0; r < g.rows; r++) {
            int py = cell.y + ascender - g.top + r;
            if (py < cell.y || py >= cell.y + cell.h) continue;
            for (int c = 0; c < g.cols; c++)
                image.cover(cell.x + g.inkX + c, py, g.coverage[(size_t)r * g.cols + c]);
        }
    }
    if (!WritePng(outDir + "/font.png", image) || !WriteTable(outDir + "/font.cfg", cells)) {
        fprintf(stderr, "fontgen: cannot write into %s\n", outDir.c_str());
        return 1;
    }
    printf("fontgen: %s at %d px: line %d px, image %dx%d\n", argv[1], pixelSize, lineHeight, image.width,
           image.height);
    iconv_close(cp1250);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
