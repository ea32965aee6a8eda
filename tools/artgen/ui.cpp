// tools/artgen/ui.cpp
// The interface: the sheet of menu cells (buttons, panels, the file-name
// field, the continue mark), the choice's arrow strips, the loading and
// loaded-game pictures, the start-up logo and the window icon. One look for
// all of it: night-blue panels with brass rims and cream marks.
#include <cmath>

#include "art.h"
#include "draw.h"

namespace {

const Rgb kNavyLight = Hex(0x2f4d80);
const Rgb kNavy = Hex(0x1a2b50);
const Rgb kNavyDeep = Hex(0x0d1731);
const Rgb kBrass = Hex(0xe2bd6b);
const Rgb kBrassDark = Hex(0x9c7430);
const Rgb kCream = Hex(0xf8edd2);
const Rgb kParchment = Hex(0xd8cfb8);

enum Look { NORMAL, HOVER, PRESSED };

void BrassStroke(cairo_t* cr, double x0, double y0, double x1, double y1, double width, double dim) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    Stop(p, 0, Mix(Hex(0xfbe6a6), kBrassDark, dim));
    Stop(p, 0.5, Mix(kBrass, kBrassDark, dim));
    Stop(p, 1, Mix(kBrassDark, Hex(0x5a4018), dim));
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
}

// A round button face in a 64x64 cell at (x, y); the icon comes after.
// Everything stays within 30 pixels of the centre: the cell's outer 2 pixels
// are kept clear, so that anything found there is a neighbour's.
void ButtonFace(cairo_t* cr, double x, double y, Look look) {
    double cx = x + 32, cy = y + 32;
    if (look == HOVER) Glow(cr, cx, cy, 30, Hex(0xffd98a), 0.55);
    // a soft shadow under the disc
    Ellipse(cr, cx, cy + 2.5, 27.5, 27.5);
    cairo_set_source_rgba(cr, 0, 0, 0, look == PRESSED ? 0.2 : 0.4);
    cairo_fill(cr);
    Rgb top = look == HOVER ? Hex(0x4a74b4) : look == PRESSED ? Hex(0x16274a) : kNavyLight;
    Rgb bottom = look == HOVER ? Hex(0x20396a) : look == PRESSED ? Hex(0x0a1228) : kNavyDeep;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - 8, cy - 10, 2, cx, cy, 28);
    Stop(p, 0, top);
    Stop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, 26, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_arc(cr, cx, cy, 26, 0, 2 * M_PI);
    BrassStroke(cr, cx, cy - 28, cx, cy + 28, 3.2, look == PRESSED ? 0.45 : 0.0);
    cairo_arc(cr, cx, cy, 21.5, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 0.9, 0.6, look == PRESSED ? 0.12 : 0.25);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void IconSource(cairo_t* cr, Look look) { Source(cr, look == PRESSED ? Hex(0xcdbf9e) : kCream); }

// A return arrow: a shaft to the left with a hook back round on the right.
void BackIcon(cairo_t* cr, Look look) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 25, 26);
    cairo_line_to(cr, 36, 26);
    cairo_arc(cr, 36, 34.5, 8.5, -M_PI / 2, M_PI / 2);
    cairo_line_to(cr, 26, 43);
    IconSource(cr, look);
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 15, 26);
    cairo_line_to(cr, 27, 17);
    cairo_line_to(cr, 27, 35);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A floppy disc: the universal sign for keeping something.
void SaveIcon(cairo_t* cr, Look look) {
    cairo_move_to(cr, 20, 18);
    cairo_line_to(cr, 40, 18);
    cairo_line_to(cr, 46, 24);
    cairo_line_to(cr, 46, 44);
    cairo_arc(cr, 44, 44, 2, 0, M_PI / 2);
    cairo_line_to(cr, 20, 46);
    cairo_arc(cr, 20, 44, 2, M_PI / 2, M_PI);
    cairo_line_to(cr, 18, 20);
    cairo_arc(cr, 20, 20, 2, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    IconSource(cr, look);
    cairo_fill(cr);
    Source(cr, kNavy);
    cairo_rectangle(cr, 24, 18, 15, 10);  // the shutter
    cairo_fill(cr);
    IconSource(cr, look);
    cairo_rectangle(cr, 33, 20, 3.5, 6);
    cairo_fill(cr);
    Source(cr, kNavy);
    RoundedRect(cr, 22.5, 32, 19, 11, 1.5);  // the label
    cairo_fill(cr);
    IconSource(cr, look);
    cairo_set_line_width(cr, 1.4);
    for (double ly : {35.5, 39.0}) {
        cairo_move_to(cr, 25.5, ly);
        cairo_line_to(cr, 38.5, ly);
    }
    cairo_stroke(cr);
}

// An open folder with an arrow coming up out of it: take a saved game out.
void LoadIcon(cairo_t* cr, Look look) {
    IconSource(cr, look);
    cairo_move_to(cr, 15, 22);
    cairo_line_to(cr, 26, 22);
    cairo_line_to(cr, 29, 25);
    cairo_line_to(cr, 47, 25);
    cairo_line_to(cr, 47, 46);
    cairo_line_to(cr, 15, 46);
    cairo_close_path(cr);
    cairo_fill(cr);
    Source(cr, Mix(kCream, kBrassDark, 0.35));
    cairo_move_to(cr, 14, 30);
    cairo_line_to(cr, 48, 30);
    cairo_line_to(cr, 46, 46);
    cairo_line_to(cr, 16, 46);
    cairo_close_path(cr);
    cairo_fill(cr);
    Source(cr, kNavy);
    cairo_move_to(cr, 31, 16);
    cairo_line_to(cr, 40, 26);
    cairo_line_to(cr, 34.5, 26);
    cairo_line_to(cr, 34.5, 42);
    cairo_line_to(cr, 27.5, 42);
    cairo_line_to(cr, 27.5, 26);
    cairo_line_to(cr, 22, 26);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    IconSource(cr, look);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void Button(cairo_t* cr, double x, double y, Look look, void (*icon)(cairo_t*, Look)) {
    ButtonFace(cr, x, y, look);
    cairo_save(cr);
    cairo_translate(cr, x + (look == PRESSED ? 1 : 0), y + (look == PRESSED ? 1.5 : 0));
    icon(cr, look);
    cairo_restore(cr);
}

// A small brass diamond, the panels' ornament.
void Diamond(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx + r, cy);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx - r, cy);
    cairo_close_path(cr);
    Source(cr, kBrass);
    cairo_fill(cr);
}

// A night-blue panel with a brass rim and a thin inner line.
void Panel(cairo_t* cr, double x, double y, double w, double h) {
    RoundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, 11);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    Stop(p, 0, Hex(0x22375f), 0.96);
    Stop(p, 1, Hex(0x0c152c), 0.96);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    BrassStroke(cr, x, y, x, y + h, 2.5, 0);
    RoundedRect(cr, x + 5.5, y + 5.5, w - 11, h - 11, 7);
    cairo_set_source_rgba(cr, kBrass.r, kBrass.g, kBrass.b, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A compass rose: the ornament between the save and load panel's buttons.
void Compass(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, kBrass.r, kBrass.g, kBrass.b, 0.6);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (int i = 0; i < 8; i++) {
        double a = i * M_PI / 4 - M_PI / 2, len = i % 2 ? r * 0.6 : r, side = r * 0.17;
        double tx = cx + cos(a) * len, ty = cy + sin(a) * len;
        double lx = cx + cos(a - M_PI / 2) * side, ly = cy + sin(a - M_PI / 2) * side;
        double rx = cx + cos(a + M_PI / 2) * side, ry = cy + sin(a + M_PI / 2) * side;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, lx, ly);
        cairo_line_to(cr, tx, ty);
        cairo_close_path(cr);
        Source(cr, i % 2 ? kBrassDark : kBrass);
        cairo_fill(cr);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, rx, ry);
        cairo_line_to(cr, tx, ty);
        cairo_close_path(cr);
        Source(cr, i % 2 ? Mix(kBrassDark, kNavy, 0.3) : Hex(0xfbe6a6));
        cairo_fill(cr);
    }
}

// A sunken slot of the panel, where the load menu writes the picked name.
void Slot(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom, Rgb rim,
          double rimWidth) {
    RoundedRect(cr, x + 1, y + 1, w - 2, h - 2, 7);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    Stop(p, 0, top);
    Stop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    Source(cr, rim);
    cairo_set_line_width(cr, rimWidth);
    cairo_stroke(cr);
    // the inner shadow along the top edge
    RoundedRect(cr, x + 3, y + 3, w - 6, h - 6, 5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void FieldUnfocused(cairo_t* cr, double x, double y) {
    Slot(cr, x, y, 240, 40, Hex(0xe3dccb), kParchment, Hex(0x8b7446), 1.5);
}

// With the focus the field turns a cooler blue, dark enough that the light
// caret shows on it and light enough for the black name.
void FieldFocused(cairo_t* cr, double x, double y) {
    Slot(cr, x, y, 240, 40, Hex(0xb3c3dc), Hex(0x98abc8), Hex(0xf3c862), 2.5);
    RoundedRect(cr, x + 1, y + 1, 238, 38, 7);
    cairo_set_source_rgba(cr, 1, 0.85, 0.45, 0.35);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

// "dalej" and a brass triangle pointing down: the page waits for a click.
void ContinueMark(cairo_t* cr, double x, double y) {
    Glow(cr, x + 50, y + 16, 14, Hex(0xffd98a), 0.4);
    cairo_move_to(cr, x + 43, y + 11);
    cairo_line_to(cr, x + 57, y + 11);
    cairo_line_to(cr, x + 50, y + 21);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y + 11, 0, y + 21);
    Stop(p, 0, Hex(0xfbe6a6));
    Stop(p, 1, kBrassDark);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_move_to(cr, x + 5, y + 20);
    cairo_text_path(cr, "dalej");
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke_preserve(cr);
    Source(cr, kCream);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Stars(cairo_t* cr, int w, int h, int count, uint32_t seed) {
    Random rnd(seed);
    for (int i = 0; i < count; i++) {
        double x = rnd.range(0, w), y = rnd.range(0, h), r = rnd.range(0.4, 1.5), a = rnd.range(0.3, 1.0);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 0.97, 0.88, a);
        cairo_fill(cr);
    }
}

void NightCard(cairo_t* cr, int w, int h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    Stop(p, 0, Hex(0x050a1a));
    Stop(p, 0.7, Hex(0x15244a));
    Stop(p, 1, Hex(0x223663));
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    Stars(cr, w, h * 2 / 3, 160, 7);
}

// Brass letters with a dark edge, centred on x.
void Title(cairo_t* cr, const char* text, double size, double x, double y) {
    CentredText(cr, text, "DejaVu Serif", false, true, size, x, y);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y - size * 0.75, 0, y);
    Stop(p, 0, Hex(0xfff0c0));
    Stop(p, 0.55, kBrass);
    Stop(p, 1, kBrassDark);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void Caption(cairo_t* cr, const char* text, double size, double x, double y, double alpha) {
    CentredText(cr, text, "DejaVu Serif", true, false, size, x, y);
    Source(cr, kCream, alpha);
    cairo_fill(cr);
}

void Rule(cairo_t* cr, double cx, double y, double half) {
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - half, 0, cx + half, 0);
    Stop(p, 0, kBrass, 0);
    Stop(p, 0.5, kBrass, 0.9);
    Stop(p, 1, kBrass, 0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, cx - half, y - 0.75, half * 2, 1.5);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Diamond(cr, cx, y, 5);
}

// The emblem of the logo and the icon: a brass ring round a lighthouse's
// star over three waves.
void Emblem(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy - r * 0.4, r * 0.1, cx, cy, r);
    Stop(p, 0, Hex(0x2c4a7e));
    Stop(p, 1, Hex(0x0b1430));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    BrassStroke(cr, cx, cy - r, cx, cy + r, r * 0.09, 0);
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * M_PI);
    cairo_clip(cr);
    for (int i = 0; i < 3; i++) {
        double wy = cy + r * (0.2 + 0.2 * i);
        cairo_move_to(cr, cx - r, wy);
        for (int k = 0; k < 4; k++) {
            double x0 = cx - r + k * r / 2;
            cairo_curve_to(cr, x0 + r / 8, wy - r * 0.09, x0 + r * 3 / 8, wy - r * 0.09, x0 + r / 2, wy);
        }
        Source(cr, kCream, 0.85 - 0.2 * i);
        cairo_set_line_width(cr, r * 0.06);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    Glow(cr, cx, cy - r * 0.25, r * 0.55, Hex(0xffe2a0), 0.6);
    for (int i = 0; i < 4; i++) {
        double a = i * M_PI / 2;
        double len = r * 0.42, side = r * 0.09, sx = cx, sy = cy - r * 0.25;
        cairo_move_to(cr, sx + cos(a) * len, sy + sin(a) * len);
        cairo_line_to(cr, sx + cos(a + M_PI / 2) * side, sy + sin(a + M_PI / 2) * side);
        cairo_line_to(cr, sx - cos(a) * len * 0.2, sy - sin(a) * len * 0.2);
        cairo_line_to(cr, sx + cos(a - M_PI / 2) * side, sy + sin(a - M_PI / 2) * side);
        cairo_close_path(cr);
        Source(cr, Hex(0xfff3c8));
        cairo_fill(cr);
    }
}

// Draws one cell of the sheet clipped to its rectangle: a glow or a stroke
// past the edge would stand in the neighbouring cell when the menu shows it.
template <typename Draw>
void InCell(cairo_t* cr, double x, double y, double w, double h, Draw draw) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    draw();
    cairo_restore(cr);
}

}  // namespace

bool MakeSheet(const std::string& dir) {
    cairo_surface_t* s = NewImage(512, 512);
    cairo_t* cr = cairo_create(s);
    const Look looks[] = {NORMAL, HOVER, PRESSED};
    for (int row = 0; row < 3; row++) {
        double y = row * 64;
        InCell(cr, 0, y, 64, 64, [&] { Button(cr, 0, y, looks[row], BackIcon); });
        InCell(cr, 128, y, 64, 64, [&] { Button(cr, 128, y, looks[row], LoadIcon); });
        InCell(cr, 192, y, 64, 64, [&] { Button(cr, 192, y, looks[row], SaveIcon); });
    }
    InCell(cr, 256, 0, 240, 40, [&] { FieldUnfocused(cr, 256, 0); });
    InCell(cr, 256, 40, 240, 40, [&] { FieldFocused(cr, 256, 40); });

    // The pause panel; its buttons stand 18 units in and 19 down.
    InCell(cr, 0, 192, 100, 230, [&] {
        Panel(cr, 0, 192, 100, 230);
        Diamond(cr, 50, 192 + 10, 4);
        Diamond(cr, 50, 192 + 220, 4);
    });

    // The save and load panel: the name's slot at the top, a frame round the
    // list the menu fills, its two buttons in the bottom corners.
    InCell(cr, 100, 192, 256, 256, [&] {
        Panel(cr, 100, 192, 256, 256);
        Slot(cr, 108, 200, 240, 40, Hex(0xe3dccb), kParchment, Hex(0x8b7446), 1.5);
        cairo_rectangle(cr, 100 + 6.5, 192 + 54.5, 243, 123);
        cairo_set_source_rgba(cr, kBrass.r, kBrass.g, kBrass.b, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        Compass(cr, 100 + 128, 192 + 222, 24);
    });

    InCell(cr, 0, 454, 64, 32, [&] { ContinueMark(cr, 0, 454); });
    bool ok = FinishPng(cr, s, dir, "hud/menu_all.png");
    return ok;
}

bool MakeChoiceArrows(const std::string& dir) {
    bool ok = true;
    for (int right = 0; right < 2; right++) {
        cairo_surface_t* s = NewImage(192, 480);
        cairo_t* cr = cairo_create(s);
        if (right) {  // the right strip is the left one mirrored
            cairo_translate(cr, 192, 0);
            cairo_scale(cr, -1, 1);
        }
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 192, 0);
        Stop(p, 0, kNavyDeep, 0.8);
        Stop(p, 0.6, kNavyDeep, 0.35);
        Stop(p, 1, kNavyDeep, 0);
        cairo_set_source(cr, p);
        // lighter over the dialog box, so that the question stays readable
        cairo_pattern_t* mask = cairo_pattern_create_linear(0, 0, 0, 480);
        cairo_pattern_add_color_stop_rgba(mask, 0.58, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(mask, 0.68, 0, 0, 0, 0.2);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
        cairo_pattern_destroy(p);
        p = cairo_pattern_create_linear(0, 30, 0, 450);
        Stop(p, 0, kBrass, 0);
        Stop(p, 0.5, kBrass, 0.8);
        Stop(p, 1, kBrass, 0);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, 12, 30, 1.5, 420);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        Glow(cr, 82, 240, 60, Hex(0xffd98a), 0.25);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (int k = 1; k >= 0; k--) {
            double x = 70 + k * 30;
            cairo_move_to(cr, x + 24, 200);
            cairo_line_to(cr, x, 240);
            cairo_line_to(cr, x + 24, 280);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
            cairo_set_line_width(cr, 12);
            cairo_stroke_preserve(cr);
            Source(cr, k ? Mix(kBrass, kNavy, 0.45) : Hex(0xf6d88e));
            cairo_set_line_width(cr, 8);
            cairo_stroke(cr);
        }
        ok = FinishPng(cr, s, dir, right ? "hud/dial_opt_right.png" : "hud/dial_opt_left.png") && ok;
    }
    return ok;
}

bool MakeCards(const std::string& dir) {
    cairo_surface_t* s = NewImage(800, 480, false);
    cairo_t* cr = cairo_create(s);
    NightCard(cr, 800, 480);
    Title(cr, "Mervala", 96, 400, 230);
    Rule(cr, 400, 262, 170);
    Caption(cr, "Noc przed „Jaskółką”", 24, 400, 305, 0.95);
    Caption(cr, "wczytywanie…", 15, 400, 445, 0.6);
    bool ok = FinishPng(cr, s, dir, "fade/fade_00.png");

    s = NewImage(800, 480, false);
    cr = cairo_create(s);
    NightCard(cr, 800, 480);
    Emblem(cr, 400, 200, 70);
    Rule(cr, 400, 300, 150);
    Caption(cr, "Zapis wczytany", 26, 400, 345, 0.95);
    ok = FinishPng(cr, s, dir, "fade/fade_01.png") && ok;

    // A plain night-black curtain for the scripts' fades between scenes.
    s = NewImage(800, 480, false);
    cr = cairo_create(s);
    Source(cr, Hex(0x03050c));
    cairo_paint(cr);
    ok = FinishPng(cr, s, dir, "fade/czern.png") && ok;
    return ok;
}

bool MakeLogo(const std::string& dir) {
    cairo_surface_t* s = NewImage(600, 240, false);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    Emblem(cr, 120, 120, 78);
    // The name, its letters spaced by hand.
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 62);
    double x = 232;
    for (const char* letter : {"P", "E", "L", "M", "O", "R"}) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter, &e);
        cairo_move_to(cr, x, 132);
        cairo_text_path(cr, letter);
        x += e.x_advance + 8;
    }
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 86, 0, 132);
    Stop(p, 0, Hex(0xfff0c0));
    Stop(p, 0.6, kBrass);
    Stop(p, 1, kBrassDark);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Rule(cr, 232 + (x - 8 - 232) / 2, 152, (x - 8 - 232) / 2);
    Caption(cr, "opowieści znad morza", 19, 232 + (x - 8 - 232) / 2, 184, 0.85);
    bool ok = FinishPng(cr, s, dir, "pelmor.png");
    return ok;
}

bool MakeIcon(const std::string& dir) {
    cairo_surface_t* s = NewImage(32, 32, false);
    cairo_t* cr = cairo_create(s);
    Source(cr, Hex(0x0b1430));
    cairo_paint(cr);
    Emblem(cr, 16, 16, 15);
    cairo_destroy(cr);
    bool ok = WriteBmp(s, dir, "icon.bmp");
    cairo_surface_destroy(s);
    return ok;
}
