// scene/background.h
// Picture layers: ordered lists of images and filled rectangles whose
// opacity fades toward a target once per game frame, scaled by `delta`.
// Background cross-fades, FadingBg is the dialog panel that moves by fading,
// Fade is the single overlay image. Images come from the engine's cache.
#pragma once
#include <list>

#include "platform/Engine.h"

class Picture {
public:
    // One faded thing on a layer. Items have no constructors: whoever makes
    // one sets every field.
    class Item {
    public:
        unsigned id;        // the caller's tag; 0 for everything the game makes
        float x, y;         // top-left corner, logical units
        float alpha;        // current opacity, 0 to 255
        float targetAlpha;  // the opacity `alpha` moves toward
        float fadeTime;     // seconds for a full 0-to-255 change; 0 is instant

        virtual ~Item();
        virtual void clear();
        virtual void update();  // the fade step
        virtual void print() = 0;
    };

    // An image at its own size; holds one cache reference to `srf`.
    class IImage : public Item {
    public:
        Surface srf;

        ~IImage() override;     // releases the image through clear
        void clear() override;  // gives the reference back; srf keeps its values
        void print() override;
    };

    class IColor : public Item {
    public:
        unsigned char r, g, b, a;  // `a` is the colour's own opacity
        int w, h;

        ~IColor() override;
        void print() override;
    };

    std::list<Item*> items;  // oldest first, newest drawn on top; owned

    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    virtual ~Picture();  // frees the list only: items still listed are not destroyed

    virtual void clear();   // destroys every item
    virtual void update();  // fades every item, drops those faded out for good
    virtual void print();

    // The image item takes over the caller's reference to srf.
    void addImage(unsigned id, float x, float y, float fadeTime, const Surface& srf, float targetAlpha,
                  float startAlpha);
    void addColor(unsigned id, float x, float y, float fadeTime, unsigned char r, unsigned char g,
                  unsigned char b, unsigned char a, int w, int h, float targetAlpha, float startAlpha);
    void del(unsigned id);  // fades the items with that id out; update then removes them
    void flush();           // ends running fades: only the newest stays, at its target

protected:
    // A new item of type T at the end of the list, null when memory runs out.
    template <class T>
    T* newItem(unsigned id, float x, float y, float fadeTime, float targetAlpha, float startAlpha);
    void destroyAllButNewest();
};

// The scene background: each new image or colour fades in over the older
// ones, which go once it is opaque.
class Background : public Picture {
public:
    // A background image, stretched over the whole logical screen.
    class IBgImage : public Picture::IImage {
    public:
        ~IBgImage() override;  // the IImage part releases the image, once
        void print() override;
    };

    float speed = 1.0f;  // fade time of each background added

    ~Background() override;

    void update() override;

    void addBg(const Surface& srf);  // takes over the caller's reference
    void addBg(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    void setSpd(float s);
};

// The dialog panel: a translucent rectangle that moves by fading the old
// one out and a new one in. Every item is a Picture::IColor.
class FadingBg : private Picture {
public:
    // The interpreter reads the opacity of the newest rectangle.
    using Picture::items;

    float time = 0.5f;  // fade time of new rectangles
    unsigned char r = 0, g = 0, b = 0, a = 128;
    float x = 0, y = 0, w = 0, h = 0;  // the rectangle last shown

    FadingBg();
    ~FadingBg() override;

    void clear() override;
    void update() override;
    void print() override;

    void set(int x, int y, int w, int h);
    void set(float targetAlpha);
    void setTime(float t);
    void setColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);

private:
    IColor* newest();
    void setRemembered();  // shows the remembered rectangle when nothing is shown
};

// The overlay: one image drawn at its own size at the top-left corner,
// whose opacity fades. It holds at most one image reference of its own.
class Fade : private Picture {
public:
    // Kept in a union so that its destructor, which would release the
    // surface again, never runs: the overlay gives its reference back itself.
    union {
        Picture::IImage image;
    };

    Fade();
    ~Fade() override;  // gives back the reference still held, if any

    void clear() override;  // gives back the reference; afterwards none is held
    void update() override;
    void print() override;

    // Takes over the caller's reference; the image held before is not released.
    void set(const Surface& srf);
    void set(float targetAlpha, float fadeTime);
    void set(float alpha, float targetAlpha, float fadeTime);

private:
    bool holdsImage = false;
};
