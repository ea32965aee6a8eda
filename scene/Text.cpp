// scene/Text.cpp
#include "scene/Text.h"

#include <algorithm>
#include <cstdio>

#include "platform/File.h"
#include "platform/Lifetime.h"
#include "platform/Numbers.h"

Surface font LIFETIME(LIFE_TEXT);
Rect Text::fontRects[256] LIFETIME(LIFE_TEXT);

namespace {

// Bytes the layout treats specially: line end, carriage return, and the two blanks that separate
// words.
const unsigned char LINE_FEED = 10;
const unsigned char CARRIAGE_RETURN = 13;
const unsigned char TAB = 9;
const unsigned char BLANK = 32;
// Room for a page of dialog without growing.
const size_t ARRAY_ROOM = 1024;

// Whether `font` holds an image-cache reference. The font starts with none
// and gives its reference back once; releasing a texture-0 surface it never
// loaded would end another image's cached failed load.
bool fontHeld = false;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A colour's alpha under the box's overall opacity, truncated.
unsigned char Faded(unsigned char a, float alpha) { return (unsigned char)(int)(a * alpha / 255); }

}  // namespace

// Each letter takes 8 floats in each of the first two arrays and 16 bytes of colour, so 1024
// places hold 128 letters of positions and 64 of colours.
Text::Text() {
    vertices.reserve(ARRAY_ROOM);
    texCoords.reserve(ARRAY_ROOM);
    colors.reserve(ARRAY_ROOM);
}

bool Text::SetFont(const std::string& image, const std::string& table) {
    // Gives back any earlier font first. fontHeld is set before the texture check because even a
    // failed load took a cache reference, which GlobalQuit returns.
    Text::GlobalQuit();
    font = engine.LoadIMG(image);
    fontHeld = true;
    if (font.texture == 0) {
        printf("FAIL: Text.SetFont: Nie znaleziono \"%s\"\n", image.c_str());
        return false;
    }
    printf("INFO: Text.SetFont: Wielosc tekstu %dx%d\n", font.imageWidth, font.imageHeight);
    File cells;
    if (!cells.Open(table)) {
        printf("FAIL: Text.SetFont: Nie znaleziono \"%s\"\n", table.c_str());
        return false;
    }
    // A short or broken table reads as 0 from where it ends.
    for (Rect& cell : fontRects) {
        cell.x = cells.GetInt();
        cell.y = cells.GetInt();
        cell.w = cells.GetInt();
        cell.h = cells.GetInt();
    }
    // A carriage return moves the pen back and must never advance it.
    fontRects[CARRIAGE_RETURN].w = 0;
    return true;
}

bool Text::GlobalInit() { return SetFont("font.png", "font.cfg"); }

void Text::GlobalQuit() {
    if (fontHeld) engine.FreeIMG(font);
    fontHeld = false;
}

bool Text::Construct(int x, int y, int w, int h, const std::string& str) {
    this->x = x;
    this->y = y;
    this->w = w;
    this->h = h;
    // Always lays the text out and reports success.
    SetText(str, false);
    return true;
}

void Text::SetText(const std::string& str, bool noLayout) {
    shown = 0;
    // With no text, realH is still one line: a cell 0 height of 40 at scale 0.5 gives 20.
    if (str.empty()) {
        // The old quads stay; an empty text draws none of them.
        text.clear();
        letterCount = 0;
        realW = 0;
        realH = TruncToInt(fontRects[0].h * scale);
        return;
    }
    // Restarts the reveal clock, so the first letter waits a full speed interval.
    lastTick = engine.GetTicks();
    text = str;
    if (!noLayout) Update();
}

void Text::AddText(const std::string& str, bool noLayout) {
    // Lays the joined text out anew but restores the count revealed: with 5 letters shown, the
    // appended text continues from the sixth.
    unsigned keep = shown;
    SetText(text + str, noLayout);
    shown = keep;
}

void Text::SetReady() {
    // Returns at once when nothing is hidden.
    if (shown == letterCount) return;
    shown = letterCount;
    Update();
}

bool Text::IsTextReady() { return shown >= letterCount; }

void Text::SetAlpha(float a) {
    // Truncation ignores a difference below 1 but lets it build up. A fade asking 254.6, then
    // 254.2, then 253.8 from 255 is applied only at the third call, where the difference reaches
    // 1.2.
    if ((int)(alpha - a) == 0) return;
    alpha = a;
    Update();
}

void Text::SetSpeed(unsigned ms) { speed = ms; }

void Text::SetColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

void Text::GetColor(unsigned char& r, unsigned char& g, unsigned char& b, unsigned char& a) {
    r = color[0];
    g = color[1];
    b = color[2];
    a = color[3];
}

void Text::SetShadowColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    shadowColor[0] = r;
    shadowColor[1] = g;
    shadowColor[2] = b;
    shadowColor[3] = a;
}

void Text::EnableShadow(bool on) { shadow = on; }

void Text::SetBackgroundColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    backgroundColor[0] = r;
    backgroundColor[1] = g;
    backgroundColor[2] = b;
    backgroundColor[3] = a;
}

const std::string& Text::GetText() const { return text; }

void Text::getBounds(int& x, int& y, int& w, int& h) const {
    x = this->x;
    y = this->y;
    w = this->w;
    h = this->h;
}

void Text::GetRealSize(int& w, int& h) const {
    w = realW;
    h = realH;
}

void Text::GetRealBounds(int& x, int& y, int& w, int& h) const {
    x = this->x;
    y = this->y;
    w = realW;
    h = realH;
}

Rect Text::GetRealBounds() const { return Rect{x, y, realW, realH}; }

void Text::Show() {
    if (text.empty()) return;
    // At most one letter per call, so the frame rate also caps the reveal: at 60 frames a second,
    // a 10 ms speed still shows one letter per frame.
    if (engine.GetTicks() >= lastTick + speed && shown < letterCount) {
        shown++;
        lastTick = engine.GetTicks();
    }
    // Four vertices per revealed letter; later letters' quads exist but are not drawn.
    int n = 4 * (int)std::min(shown, letterCount);
    // Every colour's alpha is faded by the box's: at 0 blending would leave
    // every pixel as it was, so nothing is drawn. The colour stays as a
    // shadow leaves it.
    bool visible = Faded(255, alpha) > 0;
    if (shadow) {
        engine.SetBlitColor(shadowColor[0], shadowColor[1], shadowColor[2], Faded(shadowColor[3], alpha));
        // The shadow is offset by (1, 2) and tinted by the blit colour alone, without the
        // per-vertex colours.
        if (visible) engine.BlitArray(font, x + 1, y + 2, vertices.data(), texCoords.data(), n);
        engine.SetBlitColor(255, 255, 255, 255);
    }
    // The text itself uses the per-vertex colours built by Update.
    if (visible) engine.BlitArray(font, x, y, vertices.data(), texCoords.data(), colors.data(), n);
}

// The pen position where the word starting at `from` would end.
int Text::measureWord(size_t from, int px) const {
    // A colour code is skipped as four bytes. A carriage return adds its zeroed width.
    int end = px;
    size_t j = from;
    while (j < text.size()) {
        unsigned char b = text[j];
        if (b == LINE_FEED || b == TAB || b == BLANK) break;
        if (b == COLOR_CODE) {
            j += 4;
            continue;
        }
        // Truncates at each letter, the same way placeLetter advances, so the measure matches the
        // layout: a cell 30 wide at scale 0.5 adds 15.
        end = TruncToInt(end + fontRects[b].w * scale);
        j++;
    }
    return end;
}

void Text::placeLetter(unsigned char c, int& px, float py, const unsigned char* colour) {
    const Rect& cell = fontRects[c];
    // Source coordinates become fractions of the font image: a cell at x 64, 32 wide on a 512-wide
    // image spans 0.125 to 0.1875.
    float W = (float)font.imageWidth;
    float H = (float)font.imageHeight;
    // The cell's far edges in 64 bits: a table may hold cells near INT_MAX.
    float left = cell.x / W, top = cell.y / H;
    float right = (float)((long long)cell.x + cell.w) / W, bottom = (float)((long long)cell.y + cell.h) / H;
    float x0 = (float)px, x1 = px + cell.w * scale;
    float y1 = py + cell.h * scale;
    const float corners[8] = {x0, py, x0, y1, x1, py, x1, y1};
    const float uvs[8] = {left, top, left, bottom, right, top, right, bottom};
    vertices.insert(vertices.end(), corners, corners + 8);
    texCoords.insert(texCoords.end(), uvs, uvs + 8);
    // All four corners take the same colour.
    for (int corner = 0; corner < 4; corner++) colors.insert(colors.end(), colour, colour + 4);
    px = TruncToInt(px + cell.w * scale);
}

void Text::Update() {
    // Rebuilds every letter's quad whatever has been revealed; Show limits how many are drawn.
    vertices.clear();
    texCoords.clear();
    colors.clear();
    letterCount = 0;
    // The box colour with its alpha faded, which a broken colour code restores.
    const unsigned char start[4] = {color[0], color[1], color[2], Faded(color[3], alpha)};
    unsigned char current[4] = {start[0], start[1], start[2], start[3]};
    realW = 0;
    realH = 0;
    if (text.empty()) {
        realH = TruncToInt(fontRects[0].h * scale);
        return;
    }
    int px = 0;
    float py = 0;  // holds whole numbers only
    bool wordFlag = false;
    size_t i = 0;
    const size_t length = text.size();
    while (i < length) {
        unsigned char c = text[i];
        if (c == LINE_FEED) {
            // A line end advances by the line-feed cell's height; wraps advance by cell 0's height
            // or the current letter's.
            py = (float)TruncToInt(py + fontRects[LINE_FEED].h * scale);
            px = 0;
            i++;
            continue;
        }
        if (c == CARRIAGE_RETURN) {
            // CR LF is one line end; a lone CR returns to the line's start.
            if (i + 1 >= length || (unsigned char)text[i + 1] != LINE_FEED) px = 0;
            i++;
            continue;
        }
        if (c == COLOR_CODE) {
            // A valid code needs three digits after it. For example, digits 9, 0, 5 give 255, 0,
            // 141, at full alpha faded by the box. Otherwise only the code byte is consumed and
            // the box colour returns.
            if (i + 3 < length && IsDigit(text[i + 1]) && IsDigit(text[i + 2]) && IsDigit(text[i + 3])) {
                current[0] = (unsigned char)((text[i + 1] - '0') * 255 / 9);
                current[1] = (unsigned char)((text[i + 2] - '0') * 255 / 9);
                current[2] = (unsigned char)((text[i + 3] - '0') * 255 / 9);
                current[3] = Faded(255, alpha);
                i += 4;
            } else {
                std::copy(start, start + 4, current);
                i++;
            }
            continue;
        }
        // Blanks and tabs are placed and counted as letters. A blank sets wordFlag, so the next
        // letter that starts a word is checked against the width first.
        bool blank = c == BLANK || c == TAB;
        if (wordFlag && !blank) {
            // Moves the word to a new line when it would end at or past the width: at pen 380 with
            // w 400, a word 30 wide ends at 410 and wraps.
            if (w >= 1 && measureWord(i, px) >= w) {
                px = 0;
                py = (float)TruncToInt(py + fontRects[0].h * scale);
            }
            wordFlag = false;
        }
        if (blank) wordFlag = true;
        placeLetter(c, px, py, current);
        letterCount++;
        realW = std::max(realW, px);
        // A word longer than the width breaks where the pen reaches it.
        if (w >= 1 && px >= w) {
            px = 0;
            py = (float)TruncToInt(py + fontRects[c].h * scale);
            wordFlag = false;
        }
        i++;
    }
    // The top of the last line plus one line of cell 0.
    realH = TruncToInt(py + fontRects[0].h * scale);
}
