// story/game.cpp
#include "story/game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "platform/Lifetime.h"
#include "platform/StringParser.h"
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

// ---------------------------------------------------------------- saved games

namespace {

const char SLOT_DIR[] = "save/";
const char CHARS_KEY[] = "SAVE_chars";
const char CHAR_KEY[] = "SAVE_char_";

// A slot name is outside input (the menus' field, a script, a slot that a
// player was given): it must name one file directly inside "data/save/",
// and never one of the hidden temporary files that saving leaves there.
bool IsSlotName(const std::string& name) {
    return !name.empty() && name[0] != '.' &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Refused as a slot that cannot be opened, before anything is opened.
bool RefuseSlot(const char* openFailed, const std::string& name) {
    printf(openFailed, ("data/" + std::string(SLOT_DIR) + name).c_str());
    return false;
}

// "id x y sprite anim", the position truncated toward zero.
std::string CharacterEntry(const Character& c) {
    Sprite* sprite = c.pointer.sprite;
    return c.id + " " + std::to_string((long long)c.x) + " " + std::to_string((long long)c.y) + " " +
           Sprite::getSpriteName(sprite) + " " + Sprite::getAnimName(sprite, c.pointer.anim);
}

void WriteCharacters() {
    if (characters.empty()) return;
    db.setVal(CHARS_KEY, (int)characters.size());
    int i = 0;
    for (const Character* c : characters) db.setStr(CHAR_KEY + std::to_string(i++), CharacterEntry(*c));
}

// The index that "SAVE_char_" + i in decimal gives, or -1 for a key that
// no index writes (leading zeros, a sign, other characters, overflow).
long long CharacterIndex(const std::string& key) {
    std::string digits = key.substr(sizeof CHAR_KEY - 1);
    if (digits.empty() || digits.size() > 10 || (digits[0] == '0' && digits.size() > 1)) return -1;
    long long index = 0;
    for (char d : digits) {
        if (d < '0' || d > '9') return -1;
        index = index * 10 + (d - '0');
    }
    return index;
}

// The entries 0 to "SAVE_chars" - 1 in index order. The count may be
// anything a slot says, so the entries are found among the keys the store
// holds rather than by counting up to it.
void RestoreCharacters() {
    ClearCharacters();
    long long count = db.getVal(CHARS_KEY);
    std::vector<std::pair<long long, const std::string*>> entries;
    for (auto it = db.strs.lower_bound(CHAR_KEY); it != db.strs.end() && it->first.rfind(CHAR_KEY, 0) == 0;
         ++it) {
        long long index = CharacterIndex(it->first);
        if (index >= 0 && index < count) entries.push_back({index, &it->second});
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        StringParser words(*entry.second, " \t");
        if (words.count() <= 4) continue;
        AddCharacter(words[0], words.val(1), words.val(2), words[3], words[4], "", 0, 0, 0);
    }
}

// The overlay shows the loaded-game picture and fades from where it is,
// at its own rate, toward the saved target.
void RestoreOverlay() {
    fade.set(engine.LoadIMG("fade/fade_01.png"));
    fade.set(fade.image.alpha, (float)db.getVal("SAVE_curr_falpha"), fade.image.fadeTime);
}

}  // namespace

bool GameSave(const std::string& name) {
    if (!IsSlotName(name)) {
        RefuseSlot(DB_SAVE_OPEN_FAILED, name);
        printf("FAIL: GameSave: Nie udalo sie zapisac gry\n");
        return false;
    }
    Parser* parser = Dialog::getParser();
    db.setStr("SAVE_curr_file", parser->scriptName);
    db.setVal("SAVE_curr_b", parser->node);
    WriteCharacters();
    if (db.save(SLOT_DIR + name)) return true;
    printf("FAIL: GameSave: Nie udalo sie zapisac gry\n");
    return false;
}

// The slot is read into a store of its own, so that a load that fails
// leaves the game in progress as it was. A loaded game is bound to no file:
// the slot changes only when a game is saved into it.
bool GameLoad(const std::string& name) {
    Database slot;
    bool read = IsSlotName(name) ? slot.load(SLOT_DIR + name) : RefuseSlot(DB_LOAD_OPEN_FAILED, name);
    slot.file.clear();
    if (!read) {
        printf("FAIL: GameLoad: Nie udalo sie wczytac gry\n");
        return false;
    }
    db.strs.swap(slot.strs);
    db.vals.swap(slot.vals);
    db.file.clear();
    RestoreCharacters();
    Dialog::start(db.getStr("SAVE_curr_file"), db.getVal("SAVE_curr_b"));
    bg.addBg(engine.LoadIMG(db.getStr("SAVE_curr_bg")));
    RestoreOverlay();
    return true;
}
