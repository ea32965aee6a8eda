// scene/Text.h
// The one text widget: a box that lays a string out in the shared bitmap
// font (one quad per letter), wraps it within its width, colours it (its own
// colour, in-text colour codes, an overall opacity), draws an optional drop
// shadow and reveals its letters one at a time on the millisecond clock.
// The font image and its table of 256 glyph cells are class-wide.
#pragma once
#include <string>
#include <vector>

#include "platform/Engine.h"

// A glyph cell of the font image (pixels), or a laid-out box (logical units).
struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The colour code: this byte and three decimal digits (red, green, blue,
// each digit d meaning d * 255 / 9) colour the letters that follow.
const unsigned char COLOR_CODE = 2;

// The font image every text box draws with; one image-cache reference.
extern Surface font;

class Text {
public:
    // Cell of each byte value (read as unsigned) in the font image.
    static Rect fontRects[256];

    int x = 0, y = 0;  // top-left corner of the box; quads are relative to it
    int w = 800;       // wrapping width; below 1 no wrapping
    int h = 480;       // stored only: the layout does not limit the lines
    int realW = 0;     // laid-out size
    int realH = 0;
    unsigned shown = 0;     // letters revealed so far
    unsigned lastTick = 0;  // clock at the last reveal step or non-empty SetText/AddText
    float scale = 0.5f;     // font-image pixels to logical units
    float alpha = 255.0f;   // opacity of every colour and of the shadow
    unsigned speed = 10;    // milliseconds between two revealed letters
    std::string text;
    unsigned char color[4] = {0, 0, 0, 255};
    unsigned char shadowColor[4] = {0, 0, 0, 255};
    unsigned char backgroundColor[4] = {0, 0, 0, 0};  // stored only
    bool shadow = false;
    // Four vertices per letter (top-left, bottom-left, top-right,
    // bottom-right): x, y each; u, v each; RGBA bytes each.
    std::vector<float> vertices;
    std::vector<float> texCoords;
    std::vector<char> colors;
    unsigned letterCount = 0;  // quads laid out

    Text();

    // Loads the font image and its glyph table (both under the data
    // directory); false, with a FAIL line, when either cannot be read.
    static bool SetFont(const std::string& image, const std::string& table);
    static bool GlobalInit();  // the game's font: "font.png", "font.cfg"
    static void GlobalQuit();  // gives the font image back

    bool Construct(int x, int y, int w, int h, const std::string& str);
    // Replaces the text and starts the reveal again; pass noLayout only
    // with an empty text.
    void SetText(const std::string& str, bool noLayout);
    // Appends, keeping the letters already revealed.
    void AddText(const std::string& str, bool noLayout);
    void SetReady();  // reveals everything at once
    bool IsTextReady();
    // Ignores changes below 1, so a fade lays the text out only when it shows.
    void SetAlpha(float a);
    void SetSpeed(unsigned ms);
    void SetColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    void GetColor(unsigned char& r, unsigned char& g, unsigned char& b, unsigned char& a);
    void SetShadowColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    void EnableShadow(bool on);
    void SetBackgroundColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);

    const std::string& GetText() const;
    void getBounds(int& x, int& y, int& w, int& h) const;
    void GetRealSize(int& w, int& h) const;
    void GetRealBounds(int& x, int& y, int& w, int& h) const;
    Rect GetRealBounds() const;

    // One reveal step (at most one letter), then draws the revealed letters.
    void Show();
    // Lays every letter out again; the setters above call it.
    void Update();

private:
    void placeLetter(unsigned char c, int& px, float py, const unsigned char* colour);
    int measureWord(size_t from, int px) const;
};
