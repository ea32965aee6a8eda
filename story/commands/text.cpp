// story/commands/text.cpp
// Text and box commands: the page's text, the speaker, the text box's
// colours, shadow, font, speed and scale, and the dialog panel. The text
// is collected in the batch's pending text; the batch appends it to the
// box when it ends. None of them ends the batch.
#include "scene/Text.h"

#include <cstdint>
#include <string>

#include "story/Dialog.h"
#include "story/Parser.h"
#include "story/commands/commands.h"
#include "story/game.h"

namespace {

// The panel behind the text box is the box grown by this on every side.
const int PANEL_MARGIN = 8;

// Colour components keep the low 8 bits of the number written.
unsigned char Component(const Parser& p, int token) {
    return static_cast<unsigned char>(p.tokens.val(token));
}

void ReadColour(const Parser& p, unsigned char rgba[4]) {
    for (int k = 0; k < 3; k++) rgba[k] = Component(p, k + 1);
    rgba[3] = p.tokens.count() >= 5 ? Component(p, 4) : 255;
}

// Milliseconds per letter: the number truncated toward zero to 64 bits, of
// which the low 32 count. A number beyond 64 bits (or not one) gives 0, as
// the processor's own conversion would, instead of undefined behaviour.
unsigned SpeedFrom(float ms) {
    const float limit = 9223372036854775808.0f;  // 2 to the 63rd
    if (!(ms >= -limit && ms < limit)) return 0;
    return static_cast<unsigned>(static_cast<uint64_t>(static_cast<int64_t>(ms)));
}

void PlaceBox(Parser& p, int x, int y, int w, int h) {
    p.text->x = x;
    p.text->y = y;
    p.text->w = w;
    p.text->h = h;
    dialbg.set(WrapSub(x, PANEL_MARGIN), WrapSub(y, PANEL_MARGIN), WrapAdd(w, 2 * PANEL_MARGIN),
               WrapAdd(h, 2 * PANEL_MARGIN));
    dialbg.set(255.0f);
}

void SetDialogBox(Parser& p) {
    const std::string form = p.tokens[2];
    if (form == "fullscreen") {
        PlaceBox(p, 8, 8, 784, 464);
    } else if (form == "default") {
        PlaceBox(p, 8, 320, 784, 152);
    } else if (form == "size") {
        PlaceBox(p, p.tokens.val(3), p.tokens.val(4), p.tokens.val(5), p.tokens.val(6));
    }
}

void SetTextSetting(Parser& p) {
    const std::string setting = p.tokens[2];
    bool given = p.tokens.count() >= 4;
    if (setting == "scale") {
        if (!given) {
            p.text->scale = 0.5f;
        } else if (p.tokens.valf(3) > 0) {
            p.text->scale = p.tokens.valf(3);
        }
    } else if (setting == "spd") {
        p.text->SetSpeed(given ? SpeedFrom(p.tokens.valf(3)) : 10);
    }
}

}  // namespace

bool CmdSay(Parser& p) {
    p.tokens.del(0);
    Dialog::setChar(p.tokens[0]);
    p.tokens.del(0);
    p.pending += RemainingText(p);
    return false;
}

bool CmdText(Parser& p) {
    p.tokens.del(0);
    p.pending += RemainingText(p);
    return false;
}

bool CmdTextNewline(Parser& p) {
    p.tokens.del(0);
    p.pending += '\n';
    p.pending += RemainingText(p);
    return false;
}

bool CmdNewline(Parser& p) {
    p.pending += '\n';
    return false;
}

// Both the text of this batch and the page already shown go.
bool CmdClearText(Parser& p) {
    p.pending.clear();
    p.text->SetText("", true);
    return false;
}

bool CmdPrintVal(Parser& p) {
    p.pending += std::to_string(db.getVal(p.tokens[1]));
    return false;
}

bool CmdPrintStr(Parser& p) {
    p.pending += db.getStr(p.tokens[1]).c_str();  // up to a NUL byte
    return false;
}

bool CmdShadow(Parser& p) {
    p.text->EnableShadow(p.tokens[1] == "on");
    return false;
}

bool CmdTextColor(Parser& p) {
    unsigned char c[4];
    ReadColour(p, c);
    p.text->SetColor(c[0], c[1], c[2], c[3]);
    return false;
}

bool CmdShadowColor(Parser& p) {
    unsigned char c[4];
    ReadColour(p, c);
    p.text->SetShadowColor(c[0], c[1], c[2], c[3]);
    return false;
}

// Class-wide: every text box takes the new font. Failures are logged there.
bool CmdFont(Parser& p) {
    if (p.tokens.count() >= 3) Text::SetFont(p.tokens[1], p.tokens[2]);
    return false;
}

// The box and the scale take effect at the box's next layout, at the
// latest when the batch appends its text.
bool CmdBox(Parser& p) {
    const std::string family = p.tokens[1];
    if (family == "dial") {
        SetDialogBox(p);
    } else if (family == "text") {
        SetTextSetting(p);
    }
    return false;
}

bool CmdHideBox(Parser&) {
    dialbg.set(0.0f);
    return false;
}
