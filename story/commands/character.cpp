// story/commands/character.cpp
// The character command: characters on stage and the speakers of the
// dialog box, by the sub-command word in token 1, known by its CRC-32 like
// the command words. No sub-command reports anything or ends the batch.
#include "scene/Character.h"

#include <cmath>

#include "platform/crc32.h"
#include "story/Dialog.h"
#include "story/Parser.h"
#include "story/commands/commands.h"
#include "story/game.h"

namespace {

enum CHARACTER_CRC : unsigned {
    CHR_ADD = 0xFD1A73E7,      // add
    CHR_DELETE = 0xEC11087F,   // del
    CHR_CLEAR = 0xE5B1F106,    // clear
    CHR_PLACE = 0x80D9E6AC,    // pos
    CHR_WALK = 0xEF3E3778,     // move
    CHR_TO_TOP = 0x1ED91FCA,   // top
    CHR_ANIM = 0x67AB645B,     // anim
    CHR_NAME = 0x5E237E06,     // name
    CHR_SPEAKER = 0xCB893157,  // info
};

const float DEFAULT_WALK_SPEED = 50.0f;

// add id x y sprite [pose [script]]: on top of the others, standing still.
void addCharacter(StringParser& t) {
    if (t.count() < 6) return;
    Character* c = AddCharacter(t[2], t.val(3), t.val(4), t[5], "default", "", 0, 0, 0.0f);
    if (!c) return;
    if (t.count() >= 7) c->pointer.setAnim(t[6]);
    if (t.count() >= 8) c->file = t[7];
}

// pos id x y: at once; the walk, if any, goes on from there.
void placeCharacter(StringParser& t) {
    Character* c = GetCharacter(t[2]);
    if (!c) return;
    c->x = (float)t.val(3);
    c->y = (float)t.val(4);
}

// move id x y [speed]: whole units per second, in either sign.
void walkCharacter(StringParser& t) {
    Character* c = GetCharacter(t[2]);
    if (!c) return;
    c->targetX = t.val(3);
    c->targetY = t.val(4);
    c->speed = t.count() >= 6 ? std::trunc(std::fabs(t.valf(5))) : DEFAULT_WALK_SPEED;
}

void raiseCharacter(StringParser& t) {
    Character* c = GetCharacter(t[2]);
    if (c) c->SetTop();
}

void poseCharacter(StringParser& t) {
    Character* c = GetCharacter(t[2]);
    if (c) c->pointer.setAnim(t[3]);
}

// name id text...: the rest of the line after the id, spacing kept.
void nameCharacter(Parser& parser) {
    Character* c = GetCharacter(parser.tokens[2]);
    if (!c) return;
    for (int i = 0; i < 3; i++) parser.tokens.del(0);
    c->name = RemainingText(parser);
}

// info key r g b name...: a speaker for the dialog box, not a character.
void registerSpeaker(Parser& parser) {
    StringParser& t = parser.tokens;
    std::string key = t[2];
    unsigned char r = (unsigned char)t.val(3), g = (unsigned char)t.val(4), b = (unsigned char)t.val(5);
    t.del(0, 5);
    Dialog::addChar(key, r, g, b, RemainingText(parser));
}

}  // namespace

bool CmdCharacter(Parser& parser) {
    StringParser& t = parser.tokens;
    switch (crc32(t[1].c_str())) {
    case CHR_ADD:
        addCharacter(t);
        break;
    case CHR_DELETE:
        DelCharacter(t[2]);
        break;
    case CHR_CLEAR:
        ClearCharacters();
        break;
    case CHR_PLACE:
        placeCharacter(t);
        break;
    case CHR_WALK:
        walkCharacter(t);
        break;
    case CHR_TO_TOP:
        raiseCharacter(t);
        break;
    case CHR_ANIM:
        poseCharacter(t);
        break;
    case CHR_NAME:
        nameCharacter(parser);
        break;
    case CHR_SPEAKER:
        registerSpeaker(parser);
        break;
    default:
        break;
    }
    return false;
}
