// story/game.cpp
#include "story/game.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "platform/Lifetime.h"
#include "scene/Button.h"
#include "scene/Character.h"
#include "story/Dialog.h"

// The game state, created in this order before main and destroyed in reverse
// after it (see platform/Lifetime.h): dbGlobal loads "globals.bin" before
// main prints anything; at exit "globals.bin" is written before db's file,
// and fade gives its image back while the engine and image cache still exist.
Text charName LIFETIME(LIFE_CHAR_NAME);
Database db LIFETIME(LIFE_DB);
Database dbGlobal LIFETIME(LIFE_DB_GLOBAL)("globals.bin");
std::list<Character*> characters LIFETIME(LIFE_CHARACTERS);
Background bg LIFETIME(LIFE_BG);
FadingBg dialbg LIFETIME(LIFE_DIALBG);
Fade fade LIFETIME(LIFE_FADE);
Picture pics LIFETIME(LIFE_PICS);
bool showOnlyBG = false;

Character* AddCharacter(const std::string& id, int x, int y, const std::string& sprite,
                        const std::string& anim, const std::string& file, int targetX, int targetY,
                        float speed) {
    Character* c = nullptr;
    try {
        c = new Character(id, (float)x, (float)y, sprite, anim, "");
        c->file = file;
        if (speed > 0) {
            c->targetX = targetX;
            c->targetY = targetY;
            c->speed = std::trunc(speed);
        }
        characters.push_back(c);
    } catch (const std::bad_alloc&) {
        delete c;
        return nullptr;
    }
    return c;
}

Character* GetCharacter(const std::string& id) {
    for (Character* c : characters)
        if (c->id == id) return c;
    return nullptr;
}

void DelCharacter(const std::string& id) {
    for (auto it = characters.begin(); it != characters.end(); ++it) {
        if ((*it)->id != id) continue;
        delete *it;
        characters.erase(it);
        return;
    }
}

void ClearCharacters() {
    for (Character* c : characters) delete c;
    characters.clear();
}

bool GameInit() {
    if (!Text::GlobalInit()) return false;
    if (!Character::GlobalInit()) return false;
    Dialog::init();
    return true;
}

// Each layer and the overlay give their image references back here, once:
// the overlay holds none afterwards, so its destructor at exit gives back
// nothing more.
void GameQuit() {
    ClearCharacters();
    Character::GlobalQuit();
    Text::GlobalQuit();
    bg.clear();
    dialbg.clear();
    fade.clear();
    pics.clear();
}

void GameLoop() {
    bg.update();
    dialbg.update();
    fade.update();
    pics.update();
}

// The continue mark: a cell of the interface sheet, drawn at its own size.
const int MARK_SRC_X = 0, MARK_SRC_Y = 454, MARK_W = 64, MARK_H = 32;
const int MARK_X = 736, MARK_Y = 448;

// Characters move only while they are drawn, so they walk under the menus too.
void GameShow(bool onlyScene) {
    bg.print();
    for (Character* c : characters) {
        c->Move();
        c->pointer.print(c->x, c->y);
    }
    fade.print();
    pics.print();
    if (onlyScene) return;
    dialbg.print();
    if (!Dialog::isOn()) charName.Show();
    Dialog::print();
    if (Dialog::isOn() && !Dialog::isBusy())
        engine.Blit(Button::guiSrf, MARK_SRC_X, MARK_SRC_Y, MARK_W, MARK_H, MARK_X, MARK_Y, -1, -1);
}

// Placeholders until saving and loading land: both report failure.
bool GameSave(const std::string&) {
    printf("FAIL: GameSave: Nie udalo sie zapisac gry\n");
    return false;
}

bool GameLoad(const std::string&) {
    printf("FAIL: GameLoad: Nie udalo sie wczytac gry\n");
    return false;
}
