// scene/Character.h
// A person on stage: a sprite pose at a position of the logical screen, the
// id scripts address it by, the display name a first click shows, the
// script a second click starts, and a walk toward a target. The characters
// on stage are kept in `characters`, in drawing order.
#pragma once
#include <list>
#include <string>

#include "scene/Sprite.h"

class Character {
public:
    Sprite::Pointer pointer;
    std::string id;  // not required to be unique
    std::string name;
    std::string file;
    float x, y;   // where the pose's hot spot stands
    float speed;  // logical units per second; 0 stands still
    int targetX, targetY;

    // Reads the group "list" of the definitions; false when the file cannot
    // be opened.
    static bool GlobalInit();
    static void GlobalQuit();

    Character(const std::string& id, float x, float y, const std::string& sprite, const std::string& anim,
              const std::string& file);
    // Gives back the current pose's image and drops the frame loop's
    // selection of this character.
    ~Character();
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    void SetTop();                     // draw above all others
    bool clicked(int x, int y) const;  // both edges of the hit rectangle hit
    void Move();                       // one walking step, scaled by delta
};

// Owns the characters it points to; the first is drawn first.
extern std::list<Character*> characters;
// The character clicked once while no dialog is open; null when none is. A
// destroyed character is never left here.
extern Character* selectedChar;
