// tools/artgen/draw.h
// The few drawing helpers that every picture of the game's art shares:
// colours, rounded shapes, thick outlined strokes, centred text, a seeded
// random source (so that the art comes out the same on every run) and the
// writers of the PNG and BMP files.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// 0xRRGGBB to a colour.
Rgb Hex(unsigned rgb);
Rgb Mix(Rgb a, Rgb b, double t);
void Source(cairo_t* cr, Rgb c, double alpha = 1.0);
void Stop(cairo_pattern_t* p, double at, Rgb c, double alpha = 1.0);

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);

struct Pt {
    double x, y;
};
// A limb or a strand: a smooth path through the points, stroked with round
// ends, first wider in the outline colour, then in the fill colour.
void Limb(cairo_t* cr, const std::vector<Pt>& points, double width, Rgb fill, Rgb outline);
// A smooth open path through the points (Catmull-Rom turned into Béziers).
void SmoothPath(cairo_t* cr, const std::vector<Pt>& points);

// A soft round glow: a radial gradient from the colour at alpha to nothing.
void Glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha);

// UTF-8 text centred on x, its baseline at y, in a DejaVu face.
void CentredText(cairo_t* cr, const char* utf8, const char* face, bool italic, bool bold, double size,
                 double x, double y);

// Deterministic numbers: the same sequence on every run and machine.
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed ? seed : 1) {}
    double next();  // in [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }
};

cairo_surface_t* NewImage(int w, int h, bool alpha = true);
// Writes the surface as PNG to dir/name, making the directories; false with
// a message on failure.
bool WritePng(cairo_surface_t* s, const std::string& dir, const std::string& name);
// The surface as an uncompressed 24-bit BMP, the form the window icon takes.
bool WriteBmp(cairo_surface_t* s, const std::string& dir, const std::string& name);
