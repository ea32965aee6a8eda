// tools/artgen/people.cpp
// The characters' sprite sheets: one row of still poses per character,
// each pose a 160x340 cell with the feet on its bottom edge, so that the
// default hot spot (the middle of the bottom edge) is where they stand.
// Ilka: default, smile, worried, wave, walk. Borys: default, smile, think,
// walk.
#include <cmath>

#include "art.h"
#include "draw.h"

namespace {

// The width of each sheet is CELL_W times the number of poses: Ilka's five poses give 800x340,
// Borys's four give 640x340.
const int CELL_W = 160, CELL_H = 340;
// The shared dark outline colour for boots, faces, limbs and most shapes.
const Rgb kInk = Hex(0x2a1c22);

enum Face { NEUTRAL, HAPPY, WORRIED, THOUGHTFUL };

// Each limb lists three points. The last one is used as the hand or ankle, so no limb may be
// empty.
struct Pose {
    Face face;
    std::vector<Pt> leftArm, rightArm;  // shoulder, elbow, hand (left as seen)
    std::vector<Pt> leftLeg, rightLeg;  // hip, knee, ankle
};

// Fills the current path and keeps it, then strokes its edge. The stroke is centred on the edge,
// so half its width falls inside the shape.
void Fill(cairo_t* cr, Rgb fill, Rgb outline, double width = 2) {
    Source(cr, fill);
    cairo_fill_preserve(cr);
    Source(cr, outline);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Slightly taller than wide: r 6.5 gives 6.5 by 7.15.
void Hand(cairo_t* cr, Pt at, Rgb skin, Rgb outline, double r) {
    Ellipse(cr, at.x, at.y, r, r * 1.1);
    Fill(cr, skin, outline, 1.5);
}

// Drawn in ankle-local coordinates with the toe towards +x. A lifted boot turns 0.35 rad clockwise
// on screen, because y points down. The sole lies 10 below the ankle, so a standing ankle at 326
// puts it at 336, inside the 340-pixel cell.
void Boot(cairo_t* cr, Pt ankle, Rgb colour, bool lifted) {
    cairo_save(cr);
    cairo_translate(cr, ankle.x, ankle.y);
    if (lifted) cairo_rotate(cr, 0.35);
    cairo_move_to(cr, -8, -6);
    cairo_line_to(cr, 7, -6);
    cairo_curve_to(cr, 9, 0, 15, 2, 15, 7);
    cairo_line_to(cr, 15, 10);
    cairo_line_to(cr, -9, 10);
    cairo_close_path(cr);
    Fill(cr, colour, kInk, 1.5);
    cairo_restore(cr);
}

void Eyes(cairo_t* cr, double cx, double cy, double apart, Face face, Rgb brow, double browWidth) {
    // side -1 and +1 give the eyes at cx - apart and cx + apart, mirroring the brows too.
    for (int side = -1; side <= 1; side += 2) {
        double x = cx + side * apart;
        if (face == HAPPY) {  // closed, smiling eyes
            // The angles 1.1π to 1.9π pass through 3π/2, the top of the circle in y-down space, so
            // the arc bows upwards.
            cairo_arc(cr, x, cy + 2, 4.5, M_PI * 1.1, M_PI * 1.9);
            Source(cr, kInk);
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
        } else {
            // Worried eyes are drawn taller, 5.2 against 4.4.
            double open = face == WORRIED ? 5.2 : 4.4;
            Ellipse(cr, x, cy, 3.4, open);
            Source(cr, kInk);
            cairo_fill(cr);
            // A white highlight up and to the right of each pupil.
            cairo_arc(cr, x + 1.2, cy - 1.6, 1.2, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
        }
        // brows: worried ones rise towards the middle, thoughtful ones frown
        double inner = face == WORRIED ? -4 : face == THOUGHTFUL ? 2.5 : face == HAPPY ? -1.5 : 0;
        double outer = face == WORRIED ? 1 : face == THOUGHTFUL ? -1 : -0.5;
        // The offsets add to y, so a negative value lifts that end. The outer end lies at x +
        // side·6 and the inner end at x - side·4, towards the middle of the face; worried brows
        // lift the inner end by 4, thoughtful ones lower it by 2.5.
        cairo_move_to(cr, x + side * 6, cy - 9 + outer);
        cairo_curve_to(cr, x + side * 3, cy - 11 + outer, x - side * 1, cy - 11 + inner, x - side * 4,
                       cy - 9 + inner);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Source(cr, brow);
        cairo_set_line_width(cr, browWidth);
        cairo_stroke(cr);
    }
}

void Mouth(cairo_t* cr, double cx, double cy, Face face) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Happy: a closed, filled crescent. Worried: a small open oval. Otherwise a single stroke,
    // whose first control point sits at cy for THOUGHTFUL and at cy + 2 otherwise, so the
    // thoughtful mouth curves less on its left half.
    if (face == HAPPY) {
        cairo_move_to(cr, cx - 7, cy - 1);
        cairo_curve_to(cr, cx - 4, cy + 7, cx + 4, cy + 7, cx + 7, cy - 1);
        cairo_close_path(cr);
        Fill(cr, Hex(0xa8414b), kInk, 1.3);
    } else if (face == WORRIED) {
        Ellipse(cr, cx, cy + 1.5, 3, 3.6);
        Fill(cr, Hex(0x8e3640), kInk, 1.2);
    } else {
        cairo_move_to(cr, cx - 5, cy);
        cairo_curve_to(cr, cx - 2, cy + (face == THOUGHTFUL ? 0 : 2), cx + 2, cy + 2, cx + 5, cy);
        Source(cr, kInk);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
}

// Ilka: a young woman in a green coat and a mustard scarf, an auburn braid
// over her shoulder.
void Ilka(cairo_t* cr, const Pose& p) {
    const Rgb skin = Hex(0xf4d4bb), skinLine = Hex(0x8a5a44);
    const Rgb hair = Hex(0x9b4424), hairDark = Hex(0x6e2c16), hairLight = Hex(0xc8683c);
    const Rgb coat = Hex(0x3f7f5c), coatDark = Hex(0x2a5a40), coatLine = Hex(0x1b3528);
    const Rgb scarf = Hex(0xe2ae3f), scarfLine = Hex(0x8a6420);
    const Rgb stocking = Hex(0x3d3346), boot = Hex(0x6b4226);

    // Painter's order: each later fill covers earlier ones. The back hair comes first so the head
    // hides all but its rim.
    Ellipse(cr, 80, 50, 28, 31);  // hair behind the head
    Fill(cr, hairDark, kInk, 1.5);

    // Legs are drawn before the coat, so the hem, reaching y 256 to 262, covers the hips at 250.
    for (const std::vector<Pt>* leg : {&p.leftLeg, &p.rightLeg}) Limb(cr, *leg, 13, stocking, kInk);
    Boot(cr, p.leftLeg.back(), boot, false);
    // Only an ankle above y 325 gets a lifted boot. Standing poses have it at 326; the walk pose
    // has its right ankle at 316.
    Boot(cr, p.rightLeg.back(), boot, p.rightLeg.back().y < 325);

    // the coat, wide at the hem
    cairo_move_to(cr, 56, 98);
    cairo_curve_to(cr, 66, 92, 94, 92, 104, 98);
    cairo_curve_to(cr, 108, 130, 100, 158, 101, 172);
    cairo_curve_to(cr, 108, 205, 116, 235, 120, 256);
    cairo_curve_to(cr, 95, 262, 65, 262, 40, 256);
    cairo_curve_to(cr, 44, 235, 52, 205, 59, 172);
    cairo_curve_to(cr, 60, 158, 52, 130, 56, 98);
    cairo_close_path(cr);
    // A horizontal gradient over the coat's widest extent, x 40 to 120: dark at both edges and
    // lightest at 0.45.
    cairo_pattern_t* g = cairo_pattern_create_linear(40, 0, 120, 0);
    Stop(g, 0, coatDark);
    Stop(g, 0.45, coat);
    Stop(g, 1, coatDark);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    Source(cr, coatLine);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, 80, 176);  // the front edge of the coat
    cairo_curve_to(cr, 81, 210, 82, 235, 82, 259);
    Source(cr, coatLine);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    // The belt spans y 166 to 174 across the waist, narrowest near 172, and the buckle rectangle
    // sits on it at the centre.
    RoundedRect(cr, 58, 166, 44, 8, 2);  // the belt
    Fill(cr, Hex(0x5b3a24), kInk, 1.2);
    cairo_rectangle(cr, 76, 165, 8, 10);
    Fill(cr, Hex(0xe8c46a), Hex(0x7a5a20), 1.2);

    cairo_rectangle(cr, 74, 76, 12, 18);  // the neck
    Fill(cr, skin, skinLine, 1.2);

    // Arms come after the coat so the sleeves lie over it; each hand sits on the last point of its
    // arm.
    for (const std::vector<Pt>* arm : {&p.leftArm, &p.rightArm}) {
        Limb(cr, *arm, 14, coat, coatLine);
        Hand(cr, arm->back(), skin, skinLine, 6.5);
    }

    // The scarf's hanging end is drawn before the knot ellipse, so the knot covers where it
    // starts.
    Limb(cr, {{84, 98}, {90, 118}, {92, 142}}, 9, scarf, scarfLine);  // the scarf and its end
    Ellipse(cr, 80, 93, 21, 8);
    Fill(cr, scarf, scarfLine, 1.5);

    Ellipse(cr, 80, 54, 23, 27);  // the head
    Fill(cr, skin, skinLine, 1.5);
    // Both cheeks build one path and are filled once, stronger for a happy face (alpha 0.45
    // against 0.25).
    Ellipse(cr, 66, 64, 5, 3);  // cheeks
    Ellipse(cr, 94, 64, 5, 3);
    cairo_set_source_rgba(cr, 0.95, 0.45, 0.45, p.face == HAPPY ? 0.45 : 0.25);
    cairo_fill(cr);

    // the fringe over the forehead
    cairo_move_to(cr, 56, 56);
    cairo_curve_to(cr, 52, 30, 68, 20, 82, 21);
    cairo_curve_to(cr, 100, 21, 110, 34, 104, 56);
    cairo_curve_to(cr, 100, 46, 96, 40, 92, 38);
    cairo_curve_to(cr, 88, 44, 80, 46, 74, 42);
    cairo_curve_to(cr, 70, 46, 62, 48, 56, 56);
    cairo_close_path(cr);
    Fill(cr, hair, kInk, 1.5);
    cairo_move_to(cr, 64, 32);
    cairo_curve_to(cr, 72, 25, 84, 24, 92, 27);
    Source(cr, hairLight, 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);

    // the braid over her left shoulder (right as seen)
    for (int k = 0; k < 6; k++) {
        // Six links, 13 apart from y 78 down to 143, narrowing by 0.4 from 7 to 5 and drifting
        // right by 0.8 each. Even links use a 30% lighter mix. The ribbon at 153 sits just below
        // the last link's bottom at 151.
        double y = 78 + k * 13, x = 103 + k * 0.8;
        Ellipse(cr, x, y, 7 - k * 0.4, 8);
        Fill(cr, k % 2 ? hair : Mix(hair, hairLight, 0.3), kInk, 1.2);
    }
    Limb(cr, {{104, 153}, {105, 160}}, 5, scarf, scarfLine);  // its ribbon

    Eyes(cr, 80, 55, 9.5, p.face, hairDark, 2);
    cairo_move_to(cr, 80, 58);  // the nose
    cairo_line_to(cr, 78.5, 63);
    cairo_line_to(cr, 80.5, 64);
    Source(cr, skinLine);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    Mouth(cr, 80, 70, p.face);
}

void Lantern(cairo_t* cr, Pt hand) {
    // The lantern hangs below the hand. The outer glow is drawn first, so the frame and body lie
    // over it. The body spans y + 14 to y + 34, and both glows centre on y + 24.
    double x = hand.x, y = hand.y + 6;
    Glow(cr, x, y + 24, 34, Hex(0xffd27a), 0.55);
    // From π to 2π is the upper half circle in y-down space, so it forms an arch over the cap.
    cairo_arc(cr, x, y + 4, 6, M_PI, 2 * M_PI);  // the handle
    Source(cr, Hex(0x2b2b2b));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    RoundedRect(cr, x - 9, y + 8, 18, 6, 2);
    Fill(cr, Hex(0x3a3a3a), kInk, 1.2);
    cairo_rectangle(cr, x - 8, y + 14, 16, 20);
    Fill(cr, Hex(0xffe39a), Hex(0x3a3a3a), 2);
    Glow(cr, x, y + 24, 9, Hex(0xffffff), 0.8);
    RoundedRect(cr, x - 10, y + 34, 20, 5, 2);
    Fill(cr, Hex(0x3a3a3a), kInk, 1.2);
}

// Borys: the old lighthouse keeper, a white beard, a peaked cap, a navy
// pea coat, and his lantern.
void Borys(cairo_t* cr, const Pose& p) {
    const Rgb skin = Hex(0xe6bd9c), skinLine = Hex(0x8a5a44);
    const Rgb white = Hex(0xf1f0ec), whiteLine = Hex(0x9a9a9a);
    const Rgb coat = Hex(0x2b3f66), coatDark = Hex(0x1a2746), coatLine = Hex(0x0d1426);
    const Rgb trousers = Hex(0x3a3a44), boot = Hex(0x1f1b1d);

    // Borys's legs are stroked wider than Ilka's, 16 against 13.
    for (const std::vector<Pt>* leg : {&p.leftLeg, &p.rightLeg}) Limb(cr, *leg, 16, trousers, kInk);
    Boot(cr, p.leftLeg.back(), boot, false);
    Boot(cr, p.rightLeg.back(), boot, p.rightLeg.back().y < 325);

    cairo_move_to(cr, 48, 106);  // the pea coat
    cairo_curve_to(cr, 62, 96, 98, 96, 112, 106);
    cairo_curve_to(cr, 118, 150, 116, 210, 118, 264);
    cairo_curve_to(cr, 92, 270, 68, 270, 42, 264);
    cairo_curve_to(cr, 44, 210, 42, 150, 48, 106);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(42, 0, 118, 0);
    Stop(g, 0, coatDark);
    Stop(g, 0.5, coat);
    Stop(g, 1, coatDark);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    Source(cr, coatLine);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, 66, 104);  // lapels
    cairo_line_to(cr, 80, 150);
    cairo_line_to(cr, 94, 104);
    Source(cr, Hex(0x3a5282));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Two columns of four brass buttons, at y 160, 184, 208 and 232.
    for (int row = 0; row < 4; row++) {
        for (double bx : {70.0, 90.0}) {
            cairo_arc(cr, bx, 160 + row * 24, 2.8, 0, 2 * M_PI);
            Fill(cr, Hex(0xe2bd6b), Hex(0x7a5a20), 1);
        }
    }

    for (const std::vector<Pt>* arm : {&p.leftArm, &p.rightArm}) {
        Limb(cr, *arm, 17, coat, coatLine);
        Hand(cr, arm->back(), skin, skinLine, 7.5);
    }

    // The head comes after the arms, and the beard after the head, so the beard covers the chin
    // and the top of the chest.
    Ellipse(cr, 80, 62, 24, 26);  // the head
    Fill(cr, skin, skinLine, 1.5);
    for (int side = -1; side <= 1; side += 2) {  // white hair over the ears
        Ellipse(cr, 80 + side * 23, 58, 6, 10);
        Fill(cr, white, whiteLine, 1.2);
    }
    // the beard, from ear to ear and down over the chest
    cairo_move_to(cr, 57, 62);
    cairo_curve_to(cr, 56, 92, 66, 116, 80, 122);
    cairo_curve_to(cr, 94, 116, 104, 92, 103, 62);
    cairo_curve_to(cr, 98, 72, 92, 78, 80, 78);
    cairo_curve_to(cr, 68, 78, 62, 72, 57, 62);
    cairo_close_path(cr);
    Fill(cr, white, whiteLine, 1.5);
    // Five strands are added as separate sub-paths and stroked together by the single stroke
    // below.
    for (int k = 0; k < 5; k++) {  // strands
        cairo_move_to(cr, 68 + k * 6, 84 + (k % 2) * 3);
        cairo_line_to(cr, 70 + k * 5, 104 + (k % 2) * 5);
    }
    Source(cr, whiteLine, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Only HAPPY and WORRIED draw a mouth; the other faces show just the moustache drawn next.
    if (p.face == HAPPY) {  // a smile under the moustache
        cairo_move_to(cr, 73, 84);
        cairo_curve_to(cr, 77, 89, 83, 89, 87, 84);
        Source(cr, Hex(0x8e3640));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else if (p.face == WORRIED) {
        Ellipse(cr, 80, 86, 3, 3.5);
        Fill(cr, Hex(0x6e2a32), kInk, 1);
    }
    for (int side = -1; side <= 1; side += 2) {  // the moustache
        Ellipse(cr, 80 + side * 7, 79, 9, 4.5);
        Fill(cr, white, whiteLine, 1.2);
    }
    Ellipse(cr, 80, 70, 5.5, 6);  // the nose
    Fill(cr, Hex(0xdc9f84), skinLine, 1.2);
    // White brows four units thick, drawn before the cap so the cap paints over anything it
    // overlaps.
    Eyes(cr, 80, 58, 10, p.face, white, 4);

    // the peaked cap
    cairo_move_to(cr, 55, 46);
    cairo_curve_to(cr, 54, 28, 64, 22, 80, 22);
    cairo_curve_to(cr, 96, 22, 106, 28, 105, 46);
    cairo_close_path(cr);
    Fill(cr, Hex(0x1e2b4a), kInk, 1.5);
    cairo_rectangle(cr, 55, 40, 50, 6);
    Fill(cr, Hex(0x111522), kInk, 1);
    cairo_move_to(cr, 56, 46);
    cairo_curve_to(cr, 66, 54, 94, 54, 104, 46);
    cairo_close_path(cr);
    Fill(cr, Hex(0x0d0d10), kInk, 1.2);
    Ellipse(cr, 80, 33, 5, 4);  // the badge
    Fill(cr, Hex(0xe2bd6b), Hex(0x7a5a20), 1);

    // Drawn last, at the left hand, so the lantern and its glow lie over the coat. Every pose of
    // his gives the left arm a point for it.
    Lantern(cr, p.leftArm.back());
}

bool Sheet(const std::string& dir, const std::string& name, void (*draw)(cairo_t*, const Pose&),
           const std::vector<Pose>& poses) {
    // NewImage defaults to ARGB32, so everything outside the figures stays transparent.
    cairo_surface_t* s = NewImage(CELL_W * (int)poses.size(), CELL_H);
    cairo_t* cr = cairo_create(s);
    for (size_t i = 0; i < poses.size(); i++) {
        cairo_save(cr);
        // The clip keeps strokes that reach past the 160-pixel cell out of the neighbouring pose.
        // The translate lets each pose be drawn in cell-local coordinates, and restore undoes
        // both.
        cairo_rectangle(cr, i * CELL_W, 0, CELL_W, CELL_H);
        cairo_clip(cr);
        cairo_translate(cr, i * CELL_W, 0);
        // A shadow centred under the feet at x 80, y 336; its lower edge at 341 is clipped to the
        // cell's 340.
        Ellipse(cr, 80, 336, 44, 5);  // the shadow on the ground
        cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
        cairo_fill(cr);
        draw(cr, poses[i]);
        cairo_restore(cr);
    }
    // The context is destroyed before writing, and the surface is freed whether or not the write
    // succeeded.
    cairo_destroy(cr);
    bool ok = WritePng(s, dir, name);
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace

bool MakeCharacters(const std::string& dir) {
    // The standing limbs shared by several poses. The sheet order is default, smile, worried
    // (hands together near x 74 to 86, y 150), wave (right hand raised to 130, 42) and walk (legs
    // apart, right ankle at 316).
    const std::vector<Pt> iLeftArm = {{58, 104}, {48, 148}, {52, 190}};
    const std::vector<Pt> iRightArm = {{102, 104}, {112, 148}, {108, 190}};
    const std::vector<Pt> iLeftLeg = {{70, 250}, {69, 290}, {68, 326}};
    const std::vector<Pt> iRightLeg = {{90, 250}, {91, 290}, {92, 326}};
    const std::vector<Pose> ilka = {
        {NEUTRAL, iLeftArm, iRightArm, iLeftLeg, iRightLeg},
        {HAPPY, iLeftArm, iRightArm, iLeftLeg, iRightLeg},
        {WORRIED,
         {{58, 104}, {54, 146}, {74, 150}},
         {{102, 104}, {106, 146}, {86, 153}},
         iLeftLeg,
         iRightLeg},
        {HAPPY, iLeftArm, {{102, 104}, {126, 82}, {130, 42}}, iLeftLeg, iRightLeg},
        {NEUTRAL,
         {{58, 104}, {54, 146}, {64, 186}},
         {{102, 104}, {114, 146}, {120, 180}},
         {{70, 250}, {62, 290}, {56, 326}},
         {{90, 250}, {100, 284}, {102, 316}}},
    };
    const std::vector<Pt> bLeftArm = {{50, 110}, {40, 156}, {42, 196}};
    const std::vector<Pt> bRightArm = {{110, 110}, {120, 156}, {116, 198}};
    const std::vector<Pt> bLeftLeg = {{68, 262}, {67, 294}, {67, 326}};
    const std::vector<Pt> bRightLeg = {{92, 262}, {93, 294}, {93, 326}};
    // Borys's sheet is default, smile, think (right hand raised to 96, 112, near the beard) and
    // walk.
    const std::vector<Pose> borys = {
        {NEUTRAL, bLeftArm, bRightArm, bLeftLeg, bRightLeg},
        {HAPPY, bLeftArm, bRightArm, bLeftLeg, bRightLeg},
        {THOUGHTFUL, bLeftArm, {{110, 110}, {122, 148}, {96, 112}}, bLeftLeg, bRightLeg},
        {NEUTRAL,
         {{50, 110}, {44, 154}, {52, 190}},
         {{110, 110}, {122, 152}, {124, 188}},
         {{68, 262}, {60, 294}, {55, 326}},
         {{92, 262}, {101, 290}, {103, 316}}},
    };
    // Ilka's result is kept apart and Borys's Sheet call comes first in the &&, so both sheets are
    // written even when one fails.
    bool ok = Sheet(dir, "characters/ilka.png", Ilka, ilka);
    return Sheet(dir, "characters/borys.png", Borys, borys) && ok;
}
