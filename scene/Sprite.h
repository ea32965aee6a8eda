// scene/Sprite.h
// The sprite table: named sets of still poses cut out of images, read once
// from the character definitions file. A Sprite::Pointer is what a holder
// shows: one sprite at one pose, with the pose's image held directly so that
// drawing does no look-up by name.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/Engine.h"

class Sprite {
public:
    // One pose. The line gives the hot spot before the drawn size; the
    // record keeps the drawn size first.
    struct Anim {
        int image;
        int srcX, srcY, srcW, srcH;
        int drawW, drawH;      // negative: the source size
        int anchorX, anchorY;  // hot spot, from the drawn top-left corner
        int hitX, hitY, hitW, hitH;
    };

    class Pointer {
    public:
        Surface srf;  // the image of the current pose
        // Whether srf came from the image cache, so that its holder has a
        // reference to give back: a pose whose image index is out of range
        // loads nothing, and releasing its texture-0 surface would end
        // another image's cached failed load.
        bool srfHeld = false;
        Sprite* sprite = nullptr;
        Anim* anim = nullptr;  // null: draws nothing

        void setSprite(const std::string& id);
        void setAnim(const std::string& name);
        void setSrf();
        void print(float x, float y);
    };

    std::vector<std::string> images;
    std::vector<Anim*> anims;  // owned, in the byte-wise order of their names
    std::map<std::string, Anim*> animsByName;

    static std::map<std::string, Sprite*> sprites;  // owns the sprites

    static void init();
    static void quit();
    static std::string getSpriteName(Sprite* s);
    static std::string getAnimName(Sprite* s, Anim* a);

    bool load(const std::string& id);
    void clear();
};

// The character definitions file: group "list" names every sprite, one group
// per sprite holds its poses.
constexpr const char* CHAR_INFO_PATH = "characters/characters.ini";
constexpr const char* CHAR_INFO_GROUP = "list";
