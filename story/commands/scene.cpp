// story/commands/scene.cpp
// Scene, sound and game commands: the background, the overlay, sound
// effects, music, and saving and loading a game from a script. The
// background's image name and the overlay's target are recorded in the
// story's store as they are set, since a saved game keeps them from there.
// Only a successful load ends the batch.
#include "platform/Engine.h"
#include "platform/Sound.h"
#include "story/Parser.h"
#include "story/commands/commands.h"
#include "story/game.h"

namespace {

// The pan is read only when the line gives it; else the centre.
float PanAt(const Parser& p, int i) { return p.tokens.count() > i ? p.tokens.valf(i) : 0.0f; }

}  // namespace

bool CmdBackground(Parser& p) {
    const std::string form = p.tokens[1];
    if (form == "img") {
        bg.addBg(engine.LoadIMG(p.tokens[2]));
        db.setStr("SAVE_curr_bg", p.tokens[2]);
    } else if (form == "col") {
        bg.addBg((unsigned char)p.tokens.val(2), (unsigned char)p.tokens.val(3),
                 (unsigned char)p.tokens.val(4), 255);
    } else {
        bg.flush();
    }
    return false;
}

// The form goes by the number of tokens, the command word included.
bool CmdFade(Parser& p) {
    int count = p.tokens.count();
    if (count == 2) {
        fade.set(engine.LoadIMG(p.tokens[1]));
    } else if (count == 3) {
        fade.set(p.tokens.valf(1), p.tokens.valf(2));
        db.setVal("SAVE_curr_falpha", p.tokens.val(1));
    } else if (count >= 4) {
        fade.set(p.tokens.valf(1), p.tokens.valf(2), p.tokens.valf(3));
        db.setVal("SAVE_curr_falpha", p.tokens.val(2));
    }
    return false;
}

bool CmdSound(Parser& p) {
    Sound::playSound(-1, p.tokens[1].c_str(), p.tokens.val(2), PanAt(p, 3));
    return false;
}

bool CmdMusic(Parser& p) {
    if (p.tokens[1] == "stop") {
        Sound::setMusicVolume(0, false);
    } else {
        Sound::playMusic(p.tokens[1].c_str(), p.tokens.val(2), PanAt(p, 3));
    }
    return false;
}

bool CmdSaveGame(Parser& p) {
    GameSave(p.tokens[1]);
    return false;
}

// The restored node starts at its line 0 in the next frame, as after a
// load from the menu; the rest of this batch belongs to the old game.
bool CmdLoadGame(Parser& p) { return GameLoad(p.tokens[1]); }
