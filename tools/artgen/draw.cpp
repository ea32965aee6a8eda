// tools/artgen/draw.cpp
#include "draw.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

// Each byte is scaled to [0, 1]: 0xff8000 gives r 1, g 128/255 (about 0.502) and b 0.
Rgb Hex(unsigned rgb) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

// t 0 gives a, t 1 gives b, and 0.5 the midpoint. t is not clamped, so values outside [0, 1]
// extrapolate.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void Source(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void Stop(cairo_pattern_t* p, double at, Rgb c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A new sub-path, so no straight line joins the current point to the first corner. cairo_arc
    // itself draws the straight sides between the four corner arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The scale applies only while the path is built: cairo keeps paths in device space, so after
    // restore a later stroke width is not stretched by rx and ry.
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void SmoothPath(cairo_t* cr, const std::vector<Pt>& p) {
    cairo_move_to(cr, p[0].x, p[0].y);
    for (size_t i = 0; i + 1 < p.size(); i++) {
        // Catmull-Rom to Bézier: the control points lie at p1 + (p2 - p0)/6 and p2 - (p3 - p1)/6,
        // with the end points repeated at both ends. For {(0,0), (10,0), (20,10)}, the first
        // segment gets controls (1.67, 0) and (6.67, -1.67). The vector must not be empty.
        Pt p0 = p[i ? i - 1 : 0], p1 = p[i], p2 = p[i + 1], p3 = p[i + 2 < p.size() ? i + 2 : i + 1];
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                       p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
    }
}

void Limb(cairo_t* cr, const std::vector<Pt>& points, double width, Rgb fill, Rgb outline) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SmoothPath(cr, points);
    Source(cr, outline);
    // The outline is stroked 3 units wider and the path is kept, then the fill colour is stroked
    // over it at the real width, leaving 1.5 units of outline on each side.
    cairo_set_line_width(cr, width + 3);
    cairo_stroke_preserve(cr);
    Source(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha) {
    // Full alpha at the centre, 45% of it at 0.4 of the radius, and nothing at the edge; the
    // pattern is freed once the disc is filled.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    Stop(p, 0, c, alpha);
    Stop(p, 0.4, c, alpha * 0.45);
    Stop(p, 1, c, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void CentredText(cairo_t* cr, const char* utf8, const char* face, bool italic, bool bold, double size,
                 double x, double y) {
    cairo_select_font_face(cr, face, italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    // Centred on the advance width, not the ink extents. Only a path is added; the caller fills or
    // strokes it.
    cairo_move_to(cr, x - e.x_advance / 2, y);
    cairo_text_path(cr, utf8);
}

double Random::next() {
    // xorshift32
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits of the state divided by 2^24, so the result lies in [0, 1). A zero state
    // would stay zero forever, which is why the constructor turns seed 0 into 1.
    return (state >> 8) / 16777216.0;
}

cairo_surface_t* NewImage(int w, int h, bool alpha) {
    // ARGB32 keeps a transparent background; RGB24 has no alpha channel.
    return cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
}

static std::string Prepare(const std::string& dir, const std::string& name) {
    std::filesystem::path path = std::filesystem::path(dir) / name;
    std::filesystem::create_directories(path.parent_path());
    return path.string();
}

bool WritePng(cairo_surface_t* s, const std::string& dir, const std::string& name) {
    std::string path = Prepare(dir, name);
    // Flushes pending drawing before the pixels are encoded.
    cairo_surface_flush(s);
    if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        return false;
    }
    printf("%s %dx%d\n", name.c_str(), cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    return true;
}

static void PutLe(std::vector<unsigned char>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) out.push_back((v >> (8 * i)) & 255);
}

bool WriteBmp(cairo_surface_t* s, const std::string& dir, const std::string& name) {
    std::string path = Prepare(dir, name);
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* px = cairo_image_surface_get_data(s);
    // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, and (15 + 3) & ~3
    // gives 16.
    int rowBytes = (w * 3 + 3) & ~3;
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    // The file size: the 14-byte file header plus the 40-byte info header (54 in all), followed by
    // the pixel rows.
    PutLe(out, 54 + rowBytes * h, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);  // BITMAPINFOHEADER
    PutLe(out, w, 4);
    // A positive height declares bottom-up rows, which is why the loop below starts at the last
    // row.
    PutLe(out, h, 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, rowBytes * h, 4);
    // The resolution is 2835 pixels per metre horizontally and vertically, about 72 dpi.
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int y = h - 1; y >= 0; y--) {  // rows bottom-up
        const uint32_t* row = (const uint32_t*)(px + y * stride);
        for (int x = 0; x < w; x++) {
            // Each cairo pixel is a native-endian uint32 holding 0xAARRGGBB. Its low three bytes
            // are written as blue, green and red in BMP order, and alpha is dropped.
            out.push_back(row[x] & 255);
            out.push_back((row[x] >> 8) & 255);
            out.push_back((row[x] >> 16) & 255);
        }
        for (int pad = w * 3; pad < rowBytes; pad++) out.push_back(0);
    }
    FILE* f = fopen(path.c_str(), "wb");
    // ok is true only when the file opened, every byte was written and fclose succeeded.
    bool ok = f && fwrite(out.data(), 1, out.size(), f) == out.size();
    if (f) ok = fclose(f) == 0 && ok;
    if (!ok)
        fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
    else
        printf("%s %dx%d\n", name.c_str(), w, h);
    return ok;
}
