// tools/artgen/scenes.cpp
// The backgrounds: one harbour of Mervala seen from its wooden pier, at
// night and at dawn. Both are drawn by the same code with two palettes, so
// that a cross-fade between them changes only the light.
#include <cmath>

#include "art.h"
#include "draw.h"

namespace {

// The canvas is 800 by 480. The two heights split it into sky from 0 to 292, sea from 292 to 402,
// and pier deck from 402 to the bottom edge.
const int W = 800, H = 480;
const double HORIZON = 292;
const double DECK = 402;  // the pier's front edge; the characters stand below it

// One palette. The night flag also chooses which shapes get drawn: stars, moon, beam and glows for
// night, and sun, clouds and ship for dawn.
struct Light {
    bool night;
    Rgb skyTop, skyMid, skyLow;
    Rgb seaNear, seaFar;
    Rgb headland, hills;
    Rgb houseShade;  // mixed into the houses' own colours
    double houseShadeAmount;
    Rgb window;
    // A window is lit when its draw of rnd.next() falls below this value.
    double windowsLit;  // share of lit windows
    Rgb deck, deckSeam;
    Rgb glint;  // the moon's or the sun's track on the water
    Rgb mist;   // a light haze along the horizon, behind the speaker's name
};

// The values bind to Light's fields in declaration order, so reordering the struct would silently
// swap colours in both palettes.
const Light kNight = {
    true,          Hex(0x060b20), Hex(0x14214a), Hex(0x2c3c6c), Hex(0x0a1430), Hex(0x1c2c58),
    Hex(0x10172f), Hex(0x18214a), Hex(0x141a36), 0.82,          Hex(0xffd27a), 0.55,
    Hex(0x3a3550), Hex(0x221f33), Hex(0xe8eeff), Hex(0x9fb0dc),
};

const Light kDawn = {
    false,         Hex(0x39508a), Hex(0xd77f7f), Hex(0xffcf8f), Hex(0x3a4670), Hex(0xe8a677),
    Hex(0x6b4d6e), Hex(0x9a7389), Hex(0xffc9a0), 0.12,          Hex(0xffe2a8), 0.12,
    Hex(0xd8b07c), Hex(0x8f6a45), Hex(0xfff0c8), Hex(0xffe2c0),
};

void Sky(cairo_t* cr, const Light& l) {
    // skyMid sits at 62% of the way down, which is y ≈ 181.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, HORIZON);
    Stop(p, 0, l.skyTop);
    Stop(p, 0.62, l.skyMid);
    Stop(p, 1, l.skyLow);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, W, HORIZON);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (l.night) {
        // A fixed seed places the same stars on every run. Each drawing function seeds its own
        // Random, so adding draws in one does not move another's shapes.
        Random rnd(11);
        for (int i = 0; i < 220; i++) {
            // Stars keep 60 units clear of the horizon. Their alpha also fades downwards: the
            // factor is 1 at y=0 and 1 − 232/292·0.6 ≈ 0.52 at y=232.
            double x = rnd.range(0, W), y = rnd.range(0, HORIZON - 60), r = rnd.range(0.4, 1.4);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 0.97, 0.9, rnd.range(0.25, 0.95) * (1 - y / HORIZON * 0.6));
            cairo_fill(cr);
        }
        // The moon's x of 640 is the glintX that Harbour passes to Sea for night.
        Glow(cr, 640, 82, 110, Hex(0xbfd0ff), 0.28);
        cairo_arc(cr, 640, 82, 23, 0, 2 * M_PI);
        Source(cr, Hex(0xf5f1dc));
        cairo_fill(cr);
        cairo_arc(cr, 633, 77, 5, 0, 2 * M_PI);  // a few darker seas on the moon
        cairo_arc(cr, 648, 90, 3.5, 0, 2 * M_PI);
        Source(cr, Hex(0xd9d3ba));
        cairo_fill(cr);
    } else {
        // The sun's centre is 6 below the horizon at x=405, which is the dawn glintX. The clip
        // keeps only the part above the horizon, so the disc shows rising 24 units above the
        // horizon line.
        Glow(cr, 405, HORIZON, 260, Hex(0xffe0a0), 0.75);
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, W, HORIZON);
        cairo_clip(cr);
        cairo_arc(cr, 405, HORIZON + 6, 30, 0, 2 * M_PI);
        Source(cr, Hex(0xfff4d0));
        cairo_fill(cr);
        cairo_restore(cr);
        Random rnd(5);  // long lit clouds
        for (int i = 0; i < 9; i++) {
            double x = rnd.range(-50, W), y = rnd.range(40, 200), w = rnd.range(90, 220);
            Ellipse(cr, x, y, w / 2, rnd.range(5, 11));
            // The cloud tint moves towards pink lower down: y=40 gives a mix of 0.18 and y=200
            // gives 0.91.
            Source(cr, Mix(Hex(0xffd2b0), Hex(0xb66a86), y / 220), 0.55);
            cairo_fill(cr);
            Ellipse(cr, x + 6, y + 3, w / 2.4, 3.5);
            Source(cr, Hex(0xfff0d8), 0.45);
            cairo_fill(cr);
        }
    }
}

void Lighthouse(cairo_t* cr, const Light& l) {
    const double cx = 150, base = 236, top = 126;
    // the tower narrows upwards, in red and white bands
    for (int band = 0; band < 5; band++) {
        // Five bands of 22 units each run from y=236 to y=126. The half-width tapers from 14 to 9,
        // so band 0 spans y 236 to 214 with half-widths 14 and 13.
        double y0 = base - (base - top) * band / 5.0, y1 = base - (base - top) * (band + 1) / 5.0;
        double half0 = 14 - 5 * band / 5.0, half1 = 14 - 5 * (band + 1) / 5.0;
        cairo_move_to(cr, cx - half0, y0);
        cairo_line_to(cr, cx + half0, y0);
        cairo_line_to(cr, cx + half1, y1);
        cairo_line_to(cr, cx - half1, y1);
        cairo_close_path(cr);
        Rgb c = band % 2 ? Hex(0xb8333a) : Hex(0xf1ece4);
        // Odd bands are red. At night 72% of the headland colour is mixed in, so the tower sinks
        // into the dark land.
        Source(cr, l.night ? Mix(c, l.headland, 0.72) : Mix(c, Hex(0xffb890), 0.2));
        cairo_fill(cr);
    }
    Source(cr, l.night ? Hex(0x0c1124) : Hex(0x3d2c3c));
    cairo_rectangle(cr, cx - 13, top - 3, 26, 4);  // the gallery
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 8, top - 17, 16, 14);  // the lamp room
    Source(cr, l.night ? Hex(0xfff0b0) : Hex(0xf5dcb8));
    cairo_fill(cr);
    cairo_move_to(cr, cx - 10, top - 17);
    cairo_line_to(cr, cx, top - 27);
    cairo_line_to(cr, cx + 10, top - 17);
    cairo_close_path(cr);
    Source(cr, l.night ? Hex(0x0c1124) : Hex(0x3d2c3c));
    cairo_fill(cr);
    if (l.night) {
        Glow(cr, cx, top - 10, 70, Hex(0xffe6a0), 0.7);
        // the beam sweeps out over the sea
        cairo_move_to(cr, cx, top - 10);
        // The beam is a triangle from the lamp to x=620, spanning y 64 to 160 there. The
        // horizontal gradient fades its alpha from 0.35 to 0 along its length.
        cairo_line_to(cr, 620, top - 62);
        cairo_line_to(cr, 620, top + 34);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(cx, 0, 620, 0);
        Stop(p, 0, Hex(0xfff0c0), 0.35);
        Stop(p, 1, Hex(0xfff0c0), 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// The hills are filled before the headland, and the lighthouse after it, so the tower stands on
// the headland.
void Land(cairo_t* cr, const Light& l) {
    // the far hills behind the town
    cairo_move_to(cr, 450, HORIZON);
    cairo_curve_to(cr, 500, 246, 570, 236, 650, 250);
    cairo_curve_to(cr, 710, 232, 770, 228, W, 236);
    cairo_line_to(cr, W, HORIZON);
    cairo_close_path(cr);
    Source(cr, l.hills);
    cairo_fill(cr);
    // the headland with the lighthouse
    cairo_move_to(cr, 0, 206);
    cairo_curve_to(cr, 90, 214, 190, 226, 250, 248);
    cairo_curve_to(cr, 300, 268, 320, 284, 350, HORIZON);
    cairo_line_to(cr, 0, HORIZON);
    cairo_close_path(cr);
    Source(cr, l.headland);
    cairo_fill(cr);
    Lighthouse(cr, l);
}

void Town(cairo_t* cr, const Light& l) {
    const unsigned walls[] = {0xd9a38a, 0xe3c29b, 0xc98f7e, 0xb9a0a8, 0xe8d3a8, 0xc4987f};
    // The same seed and the same sequence of draws give identical houses in both palettes. Every
    // window that is shown calls rnd.next() whatever the palette, so only the colours differ
    // between night and dawn.
    Random rnd(23);
    double x = 452;
    int i = 0;
    // Houses are laid left to right until x passes W+10, so the last one may run off the edge.
    while (x < W + 10) {
        // House bottoms fall between 288 and 296, and the quay wall painted afterwards covers 292
        // to 300.
        double w = rnd.range(34, 52), h = rnd.range(26, 46), base = HORIZON + 4 - rnd.range(0, 8);
        double roof = rnd.range(14, 22);
        Rgb wall = Mix(Hex(walls[i % 6]), l.houseShade, l.houseShadeAmount);
        Rgb roofColour = Mix(Hex(0x7d3f3a), l.houseShade, l.houseShadeAmount * 0.95);
        cairo_rectangle(cr, x, base - h, w, h);
        Source(cr, wall);
        cairo_fill(cr);
        cairo_move_to(cr, x - 3, base - h);
        cairo_line_to(cr, x + w / 2, base - h - roof);
        cairo_line_to(cr, x + w + 3, base - h);
        cairo_close_path(cr);
        Source(cr, roofColour);
        cairo_fill(cr);
        for (int row = 0; row < 2; row++) {
            for (int col = 0; col < 2; col++) {
                double wx = x + w * (0.22 + 0.38 * col), wy = base - h + 7 + row * (h / 2.2);
                // A lower-row window that would reach below the base is skipped. For example, h=26
                // gives wy = base − 7.2, and wy + 9 passes the base. Any house shorter than about
                // 29.3 therefore shows only its top row.
                if (wy + 9 > base) continue;
                bool lit = rnd.next() < l.windowsLit;
                cairo_rectangle(cr, wx, wy, 7, 9);
                Source(cr, lit ? l.window : Mix(wall, Hex(0x2a2030), 0.55));
                cairo_fill(cr);
                if (lit && l.night) Glow(cr, wx + 3.5, wy + 4.5, 12, l.window, 0.25);
            }
        }
        x += w + rnd.range(2, 8);
        i++;
    }
    // the quay wall under the houses
    cairo_rectangle(cr, 440, HORIZON, W - 440, 8);
    Source(cr, Mix(Hex(0x6b5a58), l.houseShade, l.houseShadeAmount));
    cairo_fill(cr);
}

// Harbour calls this only for dawn. It draws the hull as a trapezoid, wider at deck level, resting
// on the horizon.
void Ship(cairo_t* cr) {
    // "Jaskółka" coming in, small with distance, her sails lit by the sun
    const double x = 100, y = HORIZON - 1;
    cairo_move_to(cr, x - 30, y - 8);
    cairo_line_to(cr, x + 32, y - 8);
    cairo_line_to(cr, x + 24, y);
    cairo_line_to(cr, x - 24, y);
    cairo_close_path(cr);
    Source(cr, Hex(0x3d2a38));
    cairo_fill(cr);
    Source(cr, Hex(0x3d2a38));
    cairo_set_line_width(cr, 1.4);
    // Both masts go into one path and are stroked once.
    for (double mx : {x - 10.0, x + 10.0}) {
        cairo_move_to(cr, mx, y - 8);
        cairo_line_to(cr, mx, y - 52);
    }
    cairo_stroke(cr);
    for (double mx : {x - 10.0, x + 10.0}) {
        for (int k = 0; k < 2; k++) {
            // Two sails per mast start at y−50 and y−29. Each is 18 tall, which leaves a 3-unit
            // gap between them.
            double top = y - 50 + k * 21, bottom = top + 18;
            cairo_move_to(cr, mx - 11, top);
            cairo_line_to(cr, mx + 11, top);
            cairo_curve_to(cr, mx + 14, top + 8, mx + 13, bottom - 4, mx + 11, bottom);
            cairo_line_to(cr, mx - 11, bottom);
            cairo_curve_to(cr, mx - 9, bottom - 4, mx - 8, top + 8, mx - 11, top);
            Source(cr, Hex(0xfff0d6));
            cairo_fill(cr);
        }
    }
    cairo_move_to(cr, x + 10, y - 52);  // the pennant
    cairo_line_to(cr, x + 20, y - 49);
    cairo_line_to(cr, x + 10, y - 46);
    Source(cr, Hex(0xb8333a));
    cairo_fill(cr);
}

void Sea(cairo_t* cr, const Light& l, double glintX) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, HORIZON, 0, DECK);
    Stop(p, 0, l.seaFar);
    Stop(p, 1, l.seaNear);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, HORIZON, W, DECK - HORIZON);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The glint loop makes a fixed number of draws per row, so the waves after it land in the same
    // places in both palettes.
    Random rnd(31);
    for (int i = 0; i < 70; i++) {  // the light's track, wider nearer
        // There are 70 rows about 1.49 apart. Their spread grows from 10 near the horizon to about
        // 106 near the deck.
        double y = HORIZON + 3 + i * (DECK - HORIZON - 6) / 70.0;
        double spread = 10 + (y - HORIZON) * 0.9;
        // Streak widths double by 60 units below the horizon.
        double w = rnd.range(8, 26) * (1 + (y - HORIZON) / 60);
        cairo_rectangle(cr, glintX + rnd.range(-spread, spread) - w / 2, y, w, 1.6);
        Source(cr, l.glint, rnd.range(0.25, 0.7));
        cairo_fill(cr);
    }
    for (int i = 0; i < 140; i++) {  // small waves
        // Waves lengthen from 4 at the horizon to about 24 at the deck.
        double y = rnd.range(HORIZON + 4, DECK), x = rnd.range(0, W), w = 4 + (y - HORIZON) * 0.18;
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + w / 3, y - 1.5, x + 2 * w / 3, y - 1.5, x + w, y);
        Source(cr, l.night ? Hex(0x8fa4d8) : Hex(0xffe6c8), 0.22);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

// The speaker's name is written in black just above the dialog panel, at
// the horizon's height: a haze there keeps it readable.
void Mist(cairo_t* cr, const Light& l) {
    // The haze is 80 tall and centred on the horizon, peaking at alpha 0.42. Harbour paints it
    // over the sea and town but under the lamp and pier.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, HORIZON - 40, 0, HORIZON + 40);
    Stop(p, 0, l.mist, 0);
    Stop(p, 0.5, l.mist, 0.42);
    Stop(p, 1, l.mist, 0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, HORIZON - 40, W, 80);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void Lamp(cairo_t* cr, const Light& l) {
    const double x = 744;
    // The post runs 10 below DECK. Its foot is hidden by the pier painted afterwards.
    cairo_rectangle(cr, x - 3, 262, 6, DECK - 262 + 10);
    Source(cr, l.night ? Hex(0x141220) : Hex(0x3b2a2a));
    cairo_fill(cr);
    cairo_rectangle(cr, x - 9, 248, 18, 18);
    Source(cr, l.night ? Hex(0xffe29a) : Hex(0xe8d5b0));
    cairo_fill(cr);
    cairo_move_to(cr, x - 12, 248);
    cairo_line_to(cr, x, 238);
    cairo_line_to(cr, x + 12, 248);
    cairo_close_path(cr);
    Source(cr, l.night ? Hex(0x141220) : Hex(0x3b2a2a));
    cairo_fill(cr);
    if (l.night) Glow(cr, x, 257, 90, Hex(0xffd98a), 0.45);
}

void Pier(cairo_t* cr, const Light& l) {
    // posts under the front edge, standing in the water
    for (double px = 30; px < W; px += 96) {
        cairo_rectangle(cr, px, DECK - 6, 10, 14);
        Source(cr, Mix(l.deckSeam, Hex(0x000000), 0.3));
        cairo_fill(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_linear(0, DECK, 0, H);
    Stop(p, 0, Mix(l.deck, l.deckSeam, 0.35));
    Stop(p, 0.25, l.deck);
    Stop(p, 1, Mix(l.deck, Hex(0xffffff), l.night ? 0.04 : 0.12));
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, DECK, W, H - DECK);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // the planks run away from the viewer, towards a point above the sea
    Source(cr, l.deckSeam, 0.75);
    cairo_set_line_width(cr, 1.2);
    for (int i = -14; i <= 14; i++) {
        // The seams are 38 apart at the top and 58 at the bottom. Extended upwards, every line
        // meets at about (400, 262), above the sea. The outer lines run past the canvas and are
        // cut off.
        double bottomX = 400 + i * 58, topX = 400 + i * 38;
        cairo_move_to(cr, topX, DECK + 3);
        cairo_line_to(cr, bottomX, H);
    }
    cairo_stroke(cr);
    Random rnd(41);
    for (int i = 0; i < 26; i++) {  // plank ends
        double y = rnd.range(DECK + 8, H), x = rnd.range(0, W);
        cairo_move_to(cr, x, y);
        // Plank ends lengthen towards the viewer, from about 24 at DECK+8 to about 45 at the
        // bottom.
        cairo_line_to(cr, x + 22 + (y - DECK) * 0.3, y);
        Source(cr, l.deckSeam, 0.5);
        cairo_stroke(cr);
    }
    // The front beam is drawn after the seams, so it covers their upper ends.
    cairo_rectangle(cr, 0, DECK, W, 4);  // the front beam
    Source(cr, Mix(l.deckSeam, l.deck, 0.3));
    cairo_fill(cr);
    // This glow sits under the lamp's x of 744 and lights the deck below it.
    if (l.night) Glow(cr, 744, 440, 170, Hex(0xffd98a), 0.16);
    // a bollard with a coil of rope on the left
    Ellipse(cr, 52, 430, 15, 6);
    Source(cr, l.night ? Hex(0x171524) : Hex(0x4a3a35));
    cairo_fill(cr);
    cairo_rectangle(cr, 42, 408, 20, 22);
    cairo_fill(cr);
    Ellipse(cr, 52, 408, 13, 5);
    Source(cr, l.night ? Hex(0x2b2840) : Hex(0x6e5850));
    cairo_fill(cr);
    for (int k = 0; k < 3; k++) {
        // Three rope loops shrink and rise 3.5 units each time, forming a coil.
        Ellipse(cr, 100, 440 - k * 3.5, 24 - k * 4, 8 - k);
        Source(cr, l.night ? Hex(0x6a5d58) : Hex(0xc7a77a));
        cairo_set_line_width(cr, 3.2);
        cairo_stroke(cr);
    }
}

bool Harbour(const std::string& dir, const std::string& name, const Light& l) {
    // The layers are painted back to front, each over the last. Sea comes before Ship and Town so
    // the boat and the quay sit on the water. The context is destroyed before writing, and the
    // surface is released whether or not the write succeeds.
    cairo_surface_t* s = NewImage(W, H, false);
    cairo_t* cr = cairo_create(s);
    Sky(cr, l);
    Land(cr, l);
    // 640 is the moon's x and 405 the sun's, so the track on the water lies under its light.
    Sea(cr, l, l.night ? 640 : 405);
    if (!l.night) Ship(cr);
    Town(cr, l);
    Mist(cr, l);
    Lamp(cr, l);
    Pier(cr, l);
    cairo_destroy(cr);
    bool ok = WritePng(s, dir, name);
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace

bool MakeBackgrounds(const std::string& dir) {
    // The night image is written first and its result kept. The dawn image is therefore still
    // attempted if the night one fails, and the function returns true only if both succeed.
    bool ok = Harbour(dir, "bg/noc.png", kNight);
    return Harbour(dir, "bg/swit.png", kDawn) && ok;
}
