// scene/Sprite.cpp
#include "scene/Sprite.h"

#include <cstdio>
#include <new>

#include "platform/Ini.h"
#include "platform/Lifetime.h"
#include "platform/Numbers.h"
#include "platform/StringParser.h"

std::map<std::string, Sprite*> Sprite::sprites LIFETIME(LIFE_SPRITE);

// Each sprite enters the table before its poses are read. A sprite whose group cannot be opened
// can still be found by name, with no pose at all.
void Sprite::init() {
    Uint32 start = engine.GetTicks();
    Ini list;
    if (!list.open(CHAR_INFO_PATH, CHAR_INFO_GROUP)) return;
    std::string id, value;
    for (bool more = list.getFirst(id, value); more; more = list.getNext(id, value)) {
        Sprite* s = new (std::nothrow) Sprite;
        if (!s) {
            printf("Nie udalo sie zajac pamieci na sprite \"%s\"", id.c_str());
            continue;
        }
        sprites[id] = s;
        // The first field is the display name, which only the characters read.
        StringParser fields(value, ";");
        // Image indices count from the second field. For "Anna;a.png;b.png", images holds a.png at
        // 0 and b.png at 1.
        for (int i = 1; i < fields.count(); i++) s->images.push_back(fields[i]);
        s->load(id);
    }
    printf("Sprite wczytane w %ums\n", engine.GetTicks() - start);
}

// A pose line: image, source rectangle, hot spot, drawn size, hit rectangle;
// the count of numbers decides which of them it gives. A line of four has
// no image number.
static Sprite::Anim* makeAnim(StringParser& t) {
    // For example, "1 0 0 64 128" (five numbers) gives image 1, source 0,0,64,128, hot spot 32,128
    // (bottom centre), drawn size 64x128 and a hit rectangle equal to the source. Six numbers read
    // like five, eight like seven, and nine to twelve like nine.
    int n = t.count();
    Sprite::Anim* a = new (std::nothrow) Sprite::Anim;
    if (!a) return nullptr;
    int first = n == 4 ? 0 : 1;
    a->image = n == 4 ? 0 : t.val(0);
    a->srcX = t.val(first);
    a->srcY = t.val(first + 1);
    a->srcW = t.val(first + 2);
    a->srcH = t.val(first + 3);
    a->anchorX = n >= 7 ? t.val(5) : a->srcW / 2;
    a->anchorY = n >= 7 ? t.val(6) : a->srcH;
    a->drawW = n >= 9 ? t.val(7) : a->srcW;
    a->drawH = n >= 9 ? t.val(8) : a->srcH;
    a->hitX = n >= 13 ? t.val(9) : 0;
    a->hitY = n >= 13 ? t.val(10) : 0;
    a->hitW = n >= 13 ? t.val(11) : a->srcW;
    a->hitH = n >= 13 ? t.val(12) : a->srcH;
    return a;
}

bool Sprite::load(const std::string& id) {
    Ini group;
    if (!group.open(CHAR_INFO_PATH, id)) {
        printf("Nie udalo sie otworzyc %s:%s\n", CHAR_INFO_PATH, id.c_str());
        return false;
    }
    std::string name, value;
    for (bool more = group.getFirst(name, value); more; more = group.getNext(name, value)) {
        StringParser tokens(value, " \t");
        // Lines of fewer than four tokens give no pose.
        if (tokens.count() < 4) continue;
        Anim* a = makeAnim(tokens);
        if (!a) continue;
        anims.push_back(a);
        // A repeated name maps to the last pose with it, while anims keeps every one.
        animsByName[name] = a;
    }
    // Holders may rely on a sprite having a pose.
    if (anims.empty()) {
        // The placeholder is all zero: image 0 and an empty rectangle.
        Anim* none = new (std::nothrow) Anim{};
        if (none) anims.push_back(none);
    }
    return true;
}

void Sprite::clear() {
    // Leaves the sprite in the table; quit deletes it right after.
    for (Anim* a : anims) delete a;
    images.clear();
    anims.clear();
    animsByName.clear();
}

void Sprite::quit() {
    for (auto& entry : sprites) {
        entry.second->clear();
        delete entry.second;
    }
    sprites.clear();
}

std::string Sprite::getSpriteName(Sprite* s) {
    // Linear search; an empty string when nothing matches.
    for (const auto& entry : sprites)
        if (entry.second == s) return entry.first;
    return "";
}

std::string Sprite::getAnimName(Sprite* s, Anim* a) {
    if (!s) return "";
    for (const auto& entry : s->animsByName)
        if (entry.second == a) return entry.first;
    return "";
}

void Sprite::Pointer::setSprite(const std::string& id) {
    auto found = sprites.find(id);
    // An unknown id leaves the pointer as it was.
    if (found == sprites.end()) return;
    sprite = found->second;
    if (sprite->anims.empty()) {
        anim = nullptr;
        return;
    }
    // A newly set sprite starts at its first pose.
    anim = sprite->anims[0];
    setSrf();
}

void Sprite::Pointer::setAnim(const std::string& name) {
    if (!sprite) return;
    auto found = sprite->animsByName.find(name);
    if (found == sprite->animsByName.end()) return;
    anim = found->second;
    setSrf();
}

// Takes a new reference each time; the one held before stays with the cache.
void Sprite::Pointer::setSrf() {
    int index = anim->image;
    // An out-of-range index, such as the placeholder's 0 on a sprite with no images, leaves an
    // empty surface that must not be given back.
    if (index < 0 || index >= (int)sprite->images.size()) {
        srf = Surface();
        srfHeld = false;
        return;
    }
    srf = engine.LoadIMG(sprite->images[index]);
    srfHeld = true;
}

void Sprite::Pointer::print(float x, float y) {
    if (!anim) return;
    // Puts the hot spot on (x, y): with anchor 32,128 drawn at (100, 300), the top-left corner is
    // (68, 172).
    int left = TruncToInt(x - anim->anchorX);
    int top = TruncToInt(y - anim->anchorY);
    engine.Blit(srf, anim->srcX, anim->srcY, anim->srcW, anim->srcH, left, top, (float)anim->drawW,
                (float)anim->drawH);
}
