// scene/background.cpp
#include "scene/background.h"

#include <algorithm>
#include <new>

// A frame longer than this counts only this much toward a fade, so that a
// stall (a load, a dragged window) does not skip a fade.
static const float MAX_FADE_DELTA = 0.1f;

Picture::Item::~Item() {}

void Picture::Item::clear() {}

void Picture::Item::update() {
    float d = alpha - targetAlpha;
    if ((int)d == 0 || fadeTime == 0) {
        alpha = targetAlpha;
        return;
    }
    float step = (255 / fadeTime) * std::min(delta, MAX_FADE_DELTA);
    if (d < 0) alpha += std::min(-d, step);
    if (d > 0) alpha -= std::min(d, step);
    // A negative fade time steps away from the target: let it run only to
    // the end of the opacity range instead of without end.
    if (step < 0) alpha = std::clamp(alpha, 0.0f, 255.0f);
}

// Draws in white at the item's opacity, then puts the caller's colour back.
// At opacity 0 blending leaves every pixel as it was: the draw is skipped,
// which saves a whole-screen fill for a faded-out overlay every frame.
static void printSurface(const Surface& srf, float x, float y, float alpha, float w, float h) {
    unsigned char opacity = (unsigned char)(int)alpha;
    if (opacity == 0) return;
    unsigned char r, g, b, a;
    engine.GetBlitColor(r, g, b, a);
    engine.SetBlitColor(255, 255, 255, opacity);
    engine.Blit(srf, (int)x, (int)y, w, h);
    engine.SetBlitColor(r, g, b, a);
}

Picture::IImage::~IImage() { clear(); }

void Picture::IImage::clear() { engine.FreeIMG(srf); }

void Picture::IImage::print() { printSurface(srf, x, y, alpha, -1, -1); }

Picture::IColor::~IColor() {}

void Picture::IColor::print() {
    char opacity = (char)(int)(a * alpha / 255);
    if (opacity == 0) return;  // blending would leave every pixel as it was
    engine.Blit((int)x, (int)y, w, h, (char)r, (char)g, (char)b, opacity);
}

Picture::~Picture() {}

void Picture::clear() {
    for (Item* item : items) delete item;
    items.clear();
}

void Picture::update() {
    for (auto it = items.begin(); it != items.end();) {
        Item* item = *it;
        item->update();
        if (item->targetAlpha <= 0 && item->alpha <= 0) {
            delete item;
            it = items.erase(it);
        } else {
            ++it;
        }
    }
}

void Picture::print() {
    for (Item* item : items) item->print();
}

// Makes the list entry before the item, so that running out of memory
// leaves the layer, and the caller's image reference, as they were.
template <class T>
T* Picture::newItem(unsigned id, float x, float y, float fadeTime, float targetAlpha, float startAlpha) {
    try {
        items.push_back(nullptr);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    T* item = new (std::nothrow) T();
    if (!item) {
        items.pop_back();
        return nullptr;
    }
    item->id = id;
    item->x = x;
    item->y = y;
    item->alpha = startAlpha;
    item->targetAlpha = targetAlpha;
    item->fadeTime = fadeTime;
    items.back() = item;
    return item;
}

void Picture::addImage(unsigned id, float x, float y, float fadeTime, const Surface& srf, float targetAlpha,
                       float startAlpha) {
    IImage* item = newItem<IImage>(id, x, y, fadeTime, targetAlpha, startAlpha);
    if (item) item->srf = srf;
}

void Picture::addColor(unsigned id, float x, float y, float fadeTime, unsigned char r, unsigned char g,
                       unsigned char b, unsigned char a, int w, int h, float targetAlpha, float startAlpha) {
    IColor* item = newItem<IColor>(id, x, y, fadeTime, targetAlpha, startAlpha);
    if (!item) return;
    item->r = r;
    item->g = g;
    item->b = b;
    item->a = a;
    item->w = w;
    item->h = h;
}

void Picture::del(unsigned id) {
    for (Item* item : items)
        if (item->id == id) item->targetAlpha = 0;
}

void Picture::destroyAllButNewest() {
    while (items.size() > 1) {
        delete items.front();
        items.pop_front();
    }
}

void Picture::flush() {
    if (items.empty()) return;
    destroyAllButNewest();
    items.back()->alpha = items.back()->targetAlpha;
}

Background::IBgImage::~IBgImage() {}

void Background::IBgImage::print() { printSurface(srf, x, y, alpha, 800, 480); }

Background::~Background() {}

void Background::update() {
    if (items.empty()) return;
    // The newest is opaque: nothing older can be seen any more.
    if (items.size() > 1 && items.back()->alpha > 254) destroyAllButNewest();
    Picture::update();
}

void Background::addBg(const Surface& srf) {
    IBgImage* item = newItem<IBgImage>(0, 0, 0, speed, 255, 0);
    if (item) item->srf = srf;
}

void Background::addBg(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    addColor(0, 0, 0, speed, r, g, b, a, 800, 480, 255, 0);
}

void Background::setSpd(float s) {
    speed = s;
    for (Item* item : items) item->fadeTime = s;
}

FadingBg::FadingBg() {}

FadingBg::~FadingBg() {}

void FadingBg::clear() { Picture::clear(); }

void FadingBg::update() { Picture::update(); }

void FadingBg::print() { Picture::print(); }

Picture::IColor* FadingBg::newest() { return items.empty() ? nullptr : static_cast<IColor*>(items.back()); }

void FadingBg::set(int x, int y, int w, int h) {
    IColor* shown = newest();
    if (shown && shown->targetAlpha > 0 && (int)shown->x == x && (int)shown->y == y && shown->w == w &&
        shown->h == h)
        return;
    for (Item* item : items) item->targetAlpha = 0;
    addColor(0, (float)x, (float)y, time, r, g, b, a, w, h, 255, 0);
    this->x = (float)x;
    this->y = (float)y;
    this->w = (float)w;
    this->h = (float)h;
}

void FadingBg::setRemembered() {
    if (items.empty()) set((int)x, (int)y, (int)w, (int)h);
}

void FadingBg::set(float targetAlpha) {
    setRemembered();
    if (IColor* shown = newest()) shown->targetAlpha = targetAlpha;
}

void FadingBg::setTime(float t) {
    time = t;
    setRemembered();
    if (IColor* shown = newest()) shown->fadeTime = t;
}

void FadingBg::setColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    setRemembered();
    this->r = r;
    this->g = g;
    this->b = b;
    this->a = a;
    if (IColor* shown = newest()) {
        shown->r = r;
        shown->g = g;
        shown->b = b;
        shown->a = a;
    }
}

// Every field of the image zero: no image, at (0, 0), opacity 0, instant.
Fade::Fade() : image() {}

// `image` itself is never destroyed: its destructor would release the
// surface whether or not the overlay still holds it.
Fade::~Fade() {
    if (holdsImage) image.clear();
}

void Fade::clear() {
    if (!holdsImage) return;
    image.clear();
    holdsImage = false;
}

void Fade::update() { image.update(); }

void Fade::print() { image.print(); }

void Fade::set(const Surface& srf) {
    image.srf = srf;
    holdsImage = true;
}

void Fade::set(float targetAlpha, float fadeTime) {
    image.targetAlpha = targetAlpha;
    image.fadeTime = fadeTime;
}

void Fade::set(float alpha, float targetAlpha, float fadeTime) {
    image.alpha = alpha;
    set(targetAlpha, fadeTime);
}
