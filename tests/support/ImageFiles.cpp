// tests/support/ImageFiles.cpp
#include "support/ImageFiles.h"

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// libpng's write callback, which appends to the string that WritePng registers as the io pointer.
void AppendBytes(png_structp png, png_bytep data, size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}
// The output is in memory, so there is nothing to flush.
void NoFlush(png_structp) {}

// libpng's errors jump back here; nothing with a destructor lives in this frame.
bool WritePng(png_structp png, png_infop info, const PngImage& image, png_bytepp rows, std::string* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty()) {
        // One entry for each whole RGB triple; any bytes left over are dropped.
        int n = (int)image.palette.size() / 3;
        png_color colours[256];
        for (int i = 0; i < n; i++)
            colours[i] = {image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2]};
        png_set_PLTE(png, info, colours, n);
    }
    if (!image.paletteAlpha.empty())
        png_set_tRNS(png, info, image.paletteAlpha.data(), (int)image.paletteAlpha.size(), nullptr);
    if (!image.transparentColour.empty()) {
        png_color_16 key = {};
        // One value keys a grey image; otherwise the first three values make the RGB key.
        if (image.transparentColour.size() == 1) {
            key.gray = (png_uint_16)image.transparentColour[0];
        } else {
            key.red = (png_uint_16)image.transparentColour[0];
            key.green = (png_uint_16)image.transparentColour[1];
            key.blue = (png_uint_16)image.transparentColour[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    if (image.bitDepth < 8) png_set_packing(png);  // one sample a byte in, packed out
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// Replaces libjpeg's error exit, which would end the process, with a jump back to the setjmp in
// WriteJpeg through client_data.
void JpegFailed(j_common_ptr cinfo) { longjmp(*static_cast<jmp_buf*>(cinfo->client_data), 1); }

// scans: a scan script of its own for a progressive file; null for libjpeg's.
bool WriteJpeg(jpeg_compress_struct& cinfo, int width, int height, const unsigned char* samples,
               bool progressive, bool grey, const std::vector<jpeg_scan_info>* scans, unsigned char** buffer,
               unsigned long* size) {
    // Placed before jpeg_create_compress, so an error even there lands here and returns false.
    if (setjmp(*static_cast<jmp_buf*>(cinfo.client_data))) return false;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Called after in_color_space is set, because the defaults depend on it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    // A given scan script replaces the one that jpeg_simple_progression installed.
    if (scans) {
        cinfo.scan_info = scans->data();
        cinfo.num_scans = (int)scans->size();
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // For an RGB image 4 wide, scanline 2 starts at byte 2 * 4 * 3 = 24.
        JSAMPROW row = const_cast<unsigned char*>(samples) +
                       (size_t)cinfo.next_scanline * cinfo.image_width * cinfo.input_components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

// Writes big-endian, as PNG does: 0x01020304 becomes the bytes 01 02 03 04.
void Put32(std::string& s, size_t at, unsigned v) {
    for (int i = 0; i < 4; i++) s[at + i] = (char)(v >> (24 - 8 * i));
}
unsigned Get32(const std::string& s, size_t at) {
    unsigned v = 0;
    for (int i = 0; i < 4; i++) v = v << 8 | (unsigned char)s[at + i];
    return v;
}

}  // namespace

// Grey, palette and any unknown type take one sample.
int PngChannels(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// Each sample takes one or two bytes. A 16-bit sample is stored high byte first, and a sample
// below 8 bits still takes a whole byte, which png_set_packing then packs. A 2 x 1 RGB image at
// depth 16 has 12-byte rows. Samples beyond the buffer are ignored, and missing ones stay 0. An
// empty string means libpng failed.
std::string EncodePng(const PngImage& image) {
    const int channels = PngChannels(image.colorType);
    const int bytesPerSample = image.bitDepth == 16 ? 2 : 1;
    const size_t rowBytes = (size_t)image.width * channels * bytesPerSample;
    std::vector<unsigned char> pixels(rowBytes * image.height);
    for (size_t i = 0; i < image.samples.size() && i * bytesPerSample < pixels.size(); i++) {
        unsigned v = image.samples[i];
        if (bytesPerSample == 2) {
            pixels[2 * i] = (unsigned char)(v >> 8);
            pixels[2 * i + 1] = (unsigned char)v;
        } else {
            pixels[i] = (unsigned char)v;
        }
    }
    std::vector<png_bytep> rows(image.height);
    for (int y = 0; y < image.height; y++) rows[y] = pixels.data() + y * rowBytes;
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // The info struct is made only when the write struct exists, and WritePng runs only when both
    // do.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = info && WritePng(png, info, image, rows.data(), &out);
    png_destroy_write_struct(&png, &info);
    return written ? out : std::string();
}

namespace {

std::string Encode(int width, int height, const std::vector<unsigned char>& samples, bool progressive,
                   bool grey, const std::vector<jpeg_scan_info>* scans) {
    jpeg_error_mgr errors;
    jpeg_compress_struct cinfo = {};
    cinfo.err = jpeg_std_error(&errors);
    errors.error_exit = JpegFailed;
    jmp_buf jump;
    // The error handler is installed before any libjpeg call so that every error reaches the jump.
    cinfo.client_data = &jump;  // kept by jpeg_create_compress, which clears the rest
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool written = WriteJpeg(cinfo, width, height, samples.data(), progressive, grey, scans, &buffer, &size);
    // Runs whether or not the write succeeded.
    jpeg_destroy_compress(&cinfo);
    std::string out = written ? std::string(reinterpret_cast<char*>(buffer), size) : std::string();
    // Freed even when the write failed; if nothing was allocated, buffer is still null.
    free(buffer);
    return out;
}

}  // namespace

std::string EncodeJpeg(int width, int height, const std::vector<unsigned char>& rgb, bool progressive,
                       bool grey) {
    return Encode(width, height, rgb, progressive, grey, nullptr);
}

std::string EncodeJpegOfManyScans(int width, int height, const std::vector<unsigned char>& grey, int bits) {
    // Each entry holds the component count, the component, Ss, Se, Ah and Al. With bits 2, each AC
    // coefficient gets a first scan with Ah 0 and Al 1, then a refinement with Ah 1 and Al 0.
    std::vector<jpeg_scan_info> scans = {{1, {0}, 0, 0, 0, 0}};  // the DC coefficients whole
    for (int k = 1; k < 64; k++) {
        scans.push_back({1, {0}, k, k, 0, bits - 1});
        for (int bit = bits - 1; bit > 0; bit--) scans.push_back({1, {0}, k, k, bit, bit - 1});
    }
    return Encode(width, height, grey, true, true, &scans);
}

std::string EncodeBmp(int width, int height, const std::vector<unsigned char>& rgb) {
    // Rows are padded to a multiple of 4: a width of 5 gives 15 bytes, rounded up to 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const unsigned pixelsAt = 54, fileSize = pixelsAt + rowBytes * height;
    std::string out(fileSize, '\0');
    // Writes n little-endian bytes at the given offset.
    auto le = [&out](size_t at, unsigned v, int n) {
        for (int i = 0; i < n; i++) out[at + i] = (char)(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    le(2, fileSize, 4);
    le(10, pixelsAt, 4);
    le(14, 40, 4);  // BITMAPINFOHEADER
    le(18, width, 4);
    le(22, height, 4);
    le(26, 1, 2);   // planes
    le(28, 24, 2);  // bits a pixel
    for (int y = 0; y < height; y++) {
        // Image row 0 goes last in the file, and each pixel is written as BGR.
        size_t row = pixelsAt + (size_t)(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; x++) {
            const unsigned char* p = &rgb[(y * width + x) * 3];
            out[row + 3 * x] = (char)p[2];
            out[row + 3 * x + 1] = (char)p[1];
            out[row + 3 * x + 2] = (char)p[0];
        }
    }
    return out;
}

void FixPngCrc(std::string& png, size_t offset) {
    unsigned length = Get32(png, offset);
    const Bytef* typeAndData = reinterpret_cast<const Bytef*>(png.data() + offset + 4);
    // The CRC covers the type and the data, length + 4 bytes, and is stored right after the data.
    Put32(png, offset + 8 + length, (unsigned)crc32(0, typeAndData, length + 4));
}

std::string PngChunkBytes(const char* type, const std::string& data) {
    std::string chunk(4, '\0');
    Put32(chunk, 0, (unsigned)data.size());
    // Built with a zero CRC, which FixPngCrc then replaces.
    chunk += std::string(type, 4) + data + std::string(4, '\0');
    FixPngCrc(chunk, 0);
    return chunk;
}

std::string PngWithChunkClaiming(const char* type, unsigned length) {
    std::string header(13, '\0');  // compression, filter and interlacing 0
    Put32(header, 0, 1);
    Put32(header, 4, 1);
    header[8] = 8;
    header[9] = PNG_COLOR_TYPE_RGB;
    // The CRC is that of the empty chunk. The length field is overwritten afterwards, so the CRC
    // is left unchanged.
    std::string chunk = PngChunkBytes(type, "");
    Put32(chunk, 0, length);
    return "\x89PNG\r\n\x1a\n" + PngChunkBytes("IHDR", header) + chunk + PngChunkBytes("IEND", "");
}

size_t PngChunk(const std::string& png, const char* type) {
    // Starts past the 8-byte signature and steps over length, type, data and CRC. It stops once
    // fewer than 8 bytes remain, so a chunk whose length runs past the end also gives npos.
    for (size_t at = 8; at + 8 <= png.size(); at += 12 + Get32(png, at)) {
        if (png.compare(at + 4, 4, type) == 0) return at;
    }
    return std::string::npos;
}
