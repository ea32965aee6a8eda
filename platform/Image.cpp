// platform/Image.cpp
#include "platform/Image.h"

#include <SOIL/SOIL.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

// libpng and libjpeg report an error by a longjmp back to the setjmp of the
// step that called them. Each such step is a function of its own that holds
// no object with a destructor and reads none of its locals after the jump;
// the C++ objects (the pixels, the row table) live in the callers.

namespace {

enum ImageFormat { FORMAT_NONE, FORMAT_PNG, FORMAT_JPEG, FORMAT_BMP, FORMAT_TGA };

const size_t HEADER_BYTES = 30;         // the most that telling the formats apart reads
const size_t SHORTEST_BMP_OR_TGA = 26;  // shorter files are taken for neither
// A progressive JPEG may hold any number of scans, each a pass over the whole
// image; real ones hold a few dozen at most.
const int MAX_JPEG_SCANS = 500;

bool SideFits(long long side) { return side >= 1 && side <= MAX_IMAGE_SIDE; }

unsigned Le16(const unsigned char* p) { return p[0] | p[1] << 8; }
long long Le32Signed(const unsigned char* p) {
    return (int32_t)(p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24);
}

// SOIL's decoder allocates whatever size a BMP or TGA header claims, so the
// size is checked here first, read as that decoder reads it. It also reads
// a file cut short as if the rest were zeros: a hundred bytes claiming
// 8192 x 8192 pixels gave a whole black image, after seconds and half a
// gigabyte. So the file must be long enough for the pixels it claims.
bool BmpFits(const unsigned char* h, long long fileSize) {
    const long long headerSize = Le32Signed(h + 14);
    long long width, height, bits;
    if (headerSize == 12) {
        width = Le16(h + 18);
        height = Le16(h + 20);
        bits = Le16(h + 24);
    } else {
        width = Le32Signed(h + 18);
        height = Le32Signed(h + 22);  // negative for rows stored top first
        if (height < 0) height = -height;
        bits = Le16(h + 28);
    }
    if (!SideFits(width) || !SideFits(height)) return false;
    // Uncompressed rows padded to four bytes, the only kind decoded; a
    // palette, if any, lies between the header and them. The last row's
    // padding may be missing: its pixels are all there.
    const long long rowBytes = (width * bits + 31) / 32 * 4;
    return fileSize >= 14 + headerSize + rowBytes * (height - 1) + (width * bits + 7) / 8;
}

// The fields that SOIL's decoder tests before it takes a file for a TGA.
bool IsTga(const unsigned char* h) {
    const unsigned colourMapType = h[1], imageType = h[2], bits = h[16];
    bool knownType = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                     imageType == 10 || imageType == 11;
    bool knownBits = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return colourMapType <= 1 && knownType && knownBits;
}

bool TgaFits(const unsigned char* h, long long fileSize) {
    const long long width = Le16(h + 12), height = Le16(h + 14), pixelBytes = h[16] / 8;
    if (!SideFits(width) || !SideFits(height)) return false;
    const bool runLength = h[2] >= 9;
    // A run-length packet holds one pixel value for at most 128 pixels.
    const long long leastPixelBytes =
        runLength ? (width * height + 127) / 128 * (1 + pixelBytes) : width * height * pixelBytes;
    return fileSize >= 18 + leastPixelBytes;
}

ImageFormat FormatOf(const unsigned char* h, size_t n, long long fileSize) {
    static const unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n >= 8 && memcmp(h, PNG_SIGNATURE, 8) == 0) return FORMAT_PNG;
    if (n >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF) return FORMAT_JPEG;
    if (n < SHORTEST_BMP_OR_TGA) return FORMAT_NONE;
    if (h[0] == 'B' && h[1] == 'M') return BmpFits(h, fileSize) ? FORMAT_BMP : FORMAT_NONE;
    if (IsTga(h) && TgaFits(h, fileSize)) return FORMAT_TGA;
    return FORMAT_NONE;
}

// ---- PNG

void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Reads the header and asks for 8-bit RGBA whatever the file holds:
// palettes and grey expanded, palette and colour-key transparency as alpha,
// 16-bit samples scaled, interlaced passes combined.
bool PngStart(png_structp png, png_infop info, FILE* file, png_uint_32& width, png_uint_32& height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_user_limits(png, MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
    // Only IHDR, PLTE, tRNS, IDAT and IEND make the pixels. libpng would
    // allocate and clear the length that a text or other ancillary chunk
    // claims before reading a byte of it (a gigabyte from a 57-byte file);
    // skipped, a chunk is only read through, and one longer than the file
    // ends at its end.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    return png_get_rowbytes(png, info) == width * 4;
}

bool PngRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

bool DecodePng(FILE* file, DecodedImage& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    png_uint_32 width = 0, height = 0;
    bool ok = info && PngStart(png, info, file, width, height);
    if (ok) {
        out.pixels.resize((size_t)width * height * 4);
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; y++) rows[y] = &out.pixels[(size_t)y * width * 4];
        ok = PngRows(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    out.width = (int)width;
    out.height = (int)height;
    return ok;
}

// ---- JPEG

struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
    jmp_buf jump;
};

void JpegError(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1); }

// Missing or broken image data is a damaged image, as a PNG's would be;
// libjpeg would only warn and fill the rest with grey. Its other warnings
// (an odd header field, stray bytes between markers) leave a whole image.
void JpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE ||
        code == JWRN_MUST_RESYNC)
        JpegError(cinfo);
}

void JpegProgress(j_common_ptr cinfo) {
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MAX_JPEG_SCANS) JpegError(cinfo);
}

// Reads the header and starts decoding to RGBA (alpha always 255).
bool JpegStart(jpeg_decompress_struct& cinfo, FILE* file, jpeg_progress_mgr& progress) {
    if (setjmp(reinterpret_cast<JpegErrors*>(cinfo.err)->jump)) return false;
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = JpegProgress;
    cinfo.progress = &progress;
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    if (!SideFits(cinfo.image_width) || !SideFits(cinfo.image_height)) return false;
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    return cinfo.output_components == 4 && cinfo.output_width == cinfo.image_width &&
           cinfo.output_height == cinfo.image_height;
}

bool JpegRows(jpeg_decompress_struct& cinfo, unsigned char* pixels) {
    if (setjmp(reinterpret_cast<JpegErrors*>(cinfo.err)->jump)) return false;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + (size_t)cinfo.output_scanline * cinfo.output_width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

bool DecodeJpeg(FILE* file, DecodedImage& out) {
    JpegErrors errors;
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegError;
    errors.manager.emit_message = JpegMessage;
    // Zeroed, so that destroying it is safe however far creating it got.
    jpeg_decompress_struct cinfo = {};
    cinfo.err = &errors.manager;
    jpeg_progress_mgr progress = {};
    bool ok = JpegStart(cinfo, file, progress);
    if (ok) {
        out.width = (int)cinfo.output_width;
        out.height = (int)cinfo.output_height;
        out.pixels.resize((size_t)out.width * out.height * 4);
        ok = JpegRows(cinfo, out.pixels.data());
    }
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

// ---- BMP and TGA

bool DecodeWithSoil(const std::string& path, DecodedImage& out) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = SOIL_load_image(path.c_str(), &width, &height, &channels, SOIL_LOAD_RGBA);
    if (!pixels) return false;
    bool ok = SideFits(width) && SideFits(height);
    if (ok) {
        out.width = width;
        out.height = height;
        out.pixels.assign(pixels, pixels + (size_t)width * height * 4);
    }
    SOIL_free_image_data(pixels);
    return ok;
}

}  // namespace

bool DecodeImage(const std::string& path, DecodedImage& out) {
    out = DecodedImage();
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char header[HEADER_BYTES] = {};
    size_t got = fread(header, 1, HEADER_BYTES, file);
    fseek(file, 0, SEEK_END);
    const long long fileSize = ftell(file);
    rewind(file);
    bool ok = false;
    switch (FormatOf(header, got, fileSize)) {
    case FORMAT_PNG:
        ok = DecodePng(file, out);
        break;
    case FORMAT_JPEG:
        ok = DecodeJpeg(file, out);
        break;
    case FORMAT_BMP:
    case FORMAT_TGA:
        ok = DecodeWithSoil(path, out);
        break;
    case FORMAT_NONE:
        break;
    }
    fclose(file);
    if (!ok) out = DecodedImage();
    return ok;
}
