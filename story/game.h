// story/game.h
// The game state: the two variable stores, the scene layers, the name label,
// the characters on stage and the scene-only view. All live for the whole
// program; their order of creation and destruction is fixed in game.cpp.
#pragma once
#include <list>
#include <string>

#include "scene/Text.h"
#include "scene/background.h"
#include "story/Database.h"

class Character;

extern Text charName;                     // the clicked character's display name
extern Database db;                       // the story's variables and a saved game's keys
extern Database dbGlobal;                 // values that outlive a story, "globals.bin"
extern std::list<Character*> characters;  // on stage, in drawing order; owned
extern Background bg;                     // the background, drawn first
extern FadingBg dialbg;                   // the panel behind the dialog text
extern Fade fade;                         // the overlay image over the characters
extern Picture pics;                      // a layer above the overlay
extern bool showOnlyBG;                   // the scene-only view

// The characters on stage. Ids may repeat: the first in list order is the
// one found and removed. Removing a character also drops the frame loop's
// selection of it.
Character* AddCharacter(const std::string& id, int x, int y, const std::string& sprite,
                        const std::string& anim, const std::string& file, int targetX, int targetY,
                        float speed);
Character* GetCharacter(const std::string& id);
void DelCharacter(const std::string& id);
void ClearCharacters();  // destroys every character and empties the list

// The game frame: start-up (false when the font or the character
// definitions cannot be read), shut-down, the layers' update, and the
// drawing, bottom to top; onlyScene leaves the dialog layer out.
// Saving and loading a game: a slot is the store "save/" plus its name,
// which must name one file directly inside "data/save/". True when the slot
// was written or read. A failed load changes nothing; a loaded game leaves
// db bound to no file, so that only a save changes a slot.
bool GameSave(const std::string& name);
bool GameLoad(const std::string& name);

bool GameInit();
void GameQuit();
void GameLoop();
void GameShow(bool onlyScene);
