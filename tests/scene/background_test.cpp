// tests/scene/background_test.cpp
#include "scene/background.h"

#include <gtest/gtest.h>

#include <string>

#include "support/GlTest.h"
#include "support/ImageCacheTest.h"
#include "support/TempDataDir.h"

namespace {

// An item that draws nothing, to watch the fade step alone.
class Plain : public Picture::Item {
public:
    // Drawing nothing lets these tests run update() alone, with no window or image behind the
    // item.
    void print() override {}
};

// Fixes id and position so that only the three fade values differ from case to case; the item is
// returned by value, so each case starts from a fresh one.
Plain plainItem(float alpha, float targetAlpha, float fadeTime) {
    Plain item;
    item.id = 0;
    item.x = item.y = 0;
    item.alpha = alpha;
    item.targetAlpha = targetAlpha;
    item.fadeTime = fadeTime;
    return item;
}

// One fade step: the starting opacity, the target, the fade time in seconds, the frame time to put
// in the global delta, and the opacity expected after one update().
struct StepCase {
    float alpha, targetAlpha, fadeTime, frame;
    float expected;
};
// The expected values follow a step of 255 * frame / fadeTime, with the frame counted as at most
// 0.1 s. For example, 0.02 s over 1 s gives 5.1, 0.5 s counts as 0.1 and gives 25.5, and 0.1 s
// over 2 s gives 12.75. When the step would pass the target, or the two are less than 1 apart, the
// opacity lands exactly on the target, even with a zero frame.
const StepCase kSteps[] = {
    {0, 255, 1, 0.02f, 5.1f},                              // 255 units a second
    {0, 255, 1, 0.5f, 25.5f},                              // a long frame counts only 0.1 s
    {0, 255, 2, 0.1f, 12.75f},                             // a longer fade time, a smaller step
    {255, 0, 1, 0.02f, 249.9f},                            // fading out steps down
    {254.5f, 255, 1, 0.0f, 255},                           // less than 1 apart: set exactly
    {100, 100.9f, 1, 0.0f, 100.9f},                        // likewise from below
    {250, 255, 0.1f, 0.1f, 255},                           // a big step stops at the target
    {10, 0, 0.1f, 0.1f, 0},                                // likewise downwards
    {0, 255, 0, 0.0f, 255},                                // fade time 0: at once, even in no time
    {200, 30, 0, 0.5f, 30},         {0, 255, 1, 0.0f, 0},  // no frame time, no change
};

// Each case sets the shared global delta before its update, so the cases must run one after
// another and never in parallel.
TEST(FadeStep, MovesTowardTheTargetByTheCountedFrameTime) {
    for (const StepCase& c : kSteps) {
        delta = c.frame;
        Plain item = plainItem(c.alpha, c.targetAlpha, c.fadeTime);
        // A single update() is one frame: one fade step using the delta set above.
        item.update();
        EXPECT_FLOAT_EQ(item.alpha, c.expected)
            << c.alpha << " toward " << c.targetAlpha << " over " << c.fadeTime << " s, frame " << c.frame;
    }
    // delta is global, so it goes back to 0 to keep later tests from inheriting a frame time.
    delta = 0;
}

// A negative fade time steps away from the target; the opacity stops at
// the end of its range instead of running off.
struct AwayCase {
    // The starting opacity and the target the item steps away from.
    float alpha, targetAlpha;
    // How many updates to run, each 0.1 s long.
    int frames;
    // The opacity expected after all the frames.
    float expected;
};
// With fade time -1 and a 0.1 s frame, the step is -25.5. From 100 toward 0 this adds 25.5 and
// gives 125.5. After 60 frames it would reach 100 + 60 * 25.5 = 1630 if the range did not stop it
// at 255.
const AwayCase kAway[] = {
    {100, 0, 1, 125.5f},  // one step away from 0
    {100, 0, 60, 255},    // stops at 255 and stays there
    {10, 255, 1, 0},      // away from 255 stops at 0
    {10, 255, 60, 0},
};

// A single frame time serves every case, since only the number of frames differs.
TEST(FadeStep, NegativeFadeTimeKeepsTheOpacityInItsRange) {
    delta = 0.1f;
    for (const AwayCase& c : kAway) {
        // A fade time of -1 reverses the direction of each step.
        Plain item = plainItem(c.alpha, c.targetAlpha, -1);
        for (int frame = 0; frame < c.frames; frame++) item.update();
        EXPECT_FLOAT_EQ(item.alpha, c.expected) << c.alpha << " toward " << c.targetAlpha << ", " << c.frames;
    }
    delta = 0;
}

// The fade step of an item, a frame at a time.
TEST(PictureLayer, RemovesItemsOnlyWhenTargetAndOpacityAreBothAtZero) {
    // The target and starting opacity of one colour item, and whether one update() should leave
    // the layer empty.
    struct Case {
        float targetAlpha, startAlpha;
        bool removed;
    };
    // With delta 0, only the snap of values under 1 can change the opacity. So the second case
    // shows that the snap to 0 and the removal happen in the same update().
    const Case cases[] = {
        {0, 0, true},      // added faded out: gone at the next update
        {0, 0.5f, true},   // less than 1 away: set to 0, then removed
        {-5, 0, true},     // a target below 0 counts as 0
        {0.5f, 0, false},  // almost invisible but still meant to show
        {0, 10, false},    // still fading out
    };
    // No frame time, so no ordinary fade step can move any opacity.
    delta = 0;
    for (const Case& c : cases) {
        Picture layer;
        // As these tests call addColor, the arguments are: id, x, y, fade time, colour r, g, b, a,
        // width, height, target opacity and starting opacity.
        layer.addColor(0, 0, 0, 1, 0, 0, 0, 255, 1, 1, c.targetAlpha, c.startAlpha);
        layer.update();
        // A removed item leaves the list, so empty() tells whether the single item was dropped.
        EXPECT_EQ(layer.items.empty(), c.removed) << c.targetAlpha << ", " << c.startAlpha;
        layer.clear();
    }
}

// Removing an item from the middle must keep the items on either side in their order and
// untouched.
TEST(PictureLayer, FadedOutItemsLeaveTheOthersInOrder) {
    Picture layer;
    layer.addColor(1, 0, 0, 1, 0, 0, 0, 255, 1, 1, 255, 255);
    // The middle item has a 0.1 s fade, so one 0.1 s frame can take it from 255 to 0.
    layer.addColor(2, 0, 0, 0.1f, 0, 0, 0, 255, 1, 1, 255, 255);
    layer.addColor(3, 0, 0, 1, 0, 0, 0, 255, 1, 1, 255, 255);
    // del() acts only on id 2: it sends that item's target to 0, and the removal happens at the
    // next update().
    layer.del(2);
    delta = 0.1f;  // one frame takes the 0.1 s fade all the way down
    layer.update();
    delta = 0;
    // Only the faded-out item is gone, and it was removed in the same update in which it reached
    // 0.
    ASSERT_EQ(layer.items.size(), 2u);
    EXPECT_EQ(layer.items.front()->id, 1u);
    EXPECT_EQ(layer.items.back()->id, 3u);
    // The other items keep their targets; del() changes only the named id.
    EXPECT_EQ(layer.items.back()->targetAlpha, 255);
    layer.clear();
}

// flush() drops every item but the last one added and sets that item's opacity to its own target.
TEST(PictureLayer, FlushKeepsOnlyTheNewestAtItsTarget) {
    Picture layer;
    // Flushing an empty layer must be harmless and leave it empty.
    layer.flush();
    EXPECT_TRUE(layer.items.empty());
    layer.addColor(1, 0, 0, 1, 0, 0, 0, 255, 1, 1, 255, 255);
    layer.addColor(2, 0, 0, 1, 0, 0, 0, 255, 1, 1, 255, 40);
    layer.addColor(3, 0, 0, 1, 0, 0, 0, 255, 1, 1, 200, 10);
    layer.flush();
    ASSERT_EQ(layer.items.size(), 1u);
    EXPECT_EQ(layer.items.back()->id, 3u);
    // The opacity is 200, the kept item's target, rather than its starting 10 or full 255.
    EXPECT_EQ(layer.items.back()->alpha, 200);
    layer.clear();
}

// addBg with a colour makes a single full-screen 800 by 480 item. It starts at opacity 0, aims for
// 255, and takes its fade time from speed.
TEST(BackgroundLayer, ColourBackgroundCoversTheScreenAndFadesInAtItsSpeed) {
    Background bg;
    bg.speed = 2;
    bg.addBg(10, 20, 30, 40);
    ASSERT_EQ(bg.items.size(), 1u);
    auto* colour = dynamic_cast<Picture::IColor*>(bg.items.back());
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->id, 0u);
    EXPECT_EQ(colour->x, 0);
    EXPECT_EQ(colour->y, 0);
    EXPECT_EQ(colour->w, 800);
    EXPECT_EQ(colour->h, 480);
    EXPECT_EQ(colour->r, 10);
    EXPECT_EQ(colour->g, 20);
    EXPECT_EQ(colour->b, 30);
    EXPECT_EQ(colour->a, 40);
    EXPECT_EQ(colour->alpha, 0);
    EXPECT_EQ(colour->targetAlpha, 255);
    EXPECT_EQ(colour->fadeTime, 2);
    // setSpd changes both the stored speed and the fade time of the item already shown.
    bg.setSpd(0.25f);
    EXPECT_EQ(bg.speed, 0.25f);
    EXPECT_EQ(colour->fadeTime, 0.25f);
    bg.clear();
}

// The older backgrounds are dropped only when update() finds the newest one strictly above 254.
TEST(BackgroundLayer, OlderBackgroundsGoOnlyOnceTheNewestIsAbove254) {
    Background bg;
    bg.addBg(255, 0, 0, 255);
    delta = 0.1f;
    // Twenty 0.1 s frames bring the single background to full opacity, and it is still kept.
    for (int frame = 0; frame < 20; frame++) bg.update();  // a lone background is never dropped
    ASSERT_EQ(bg.items.size(), 1u);
    EXPECT_EQ(bg.items.back()->alpha, 255);
    delta = 0;  // no fade step: only the drop is watched
    bg.addBg(0, 255, 0, 255);
    bg.addBg(0, 0, 255, 255);  // added during the cross-fade
    // Exactly 254 is not above 254, so all three stay.
    bg.items.back()->alpha = 254;
    bg.update();
    EXPECT_EQ(bg.items.size(), 3u);
    // Just above 254 drops both older backgrounds, including the one added while the cross-fade
    // was still going.
    bg.items.back()->alpha = 254.01f;
    bg.update();
    ASSERT_EQ(bg.items.size(), 1u);
    // The survivor is the newest, the blue one.
    EXPECT_EQ(static_cast<Picture::IColor*>(bg.items.back())->b, 255);
    bg.clear();
}

// The drop looks at the newest as the last frame left it: the update whose
// fade step takes it above 254 still keeps the older ones.
TEST(BackgroundLayer, TheDropTestsTheNewestBeforeTheFrameFadesIt) {
    // The drop check reads the opacity before the fade step of the same update().
    Background bg;
    bg.addBg(255, 0, 0, 255);
    // flush() leaves the red background alone at full opacity, so it is an older layer when the
    // blue one arrives.
    bg.flush();
    bg.addBg(0, 0, 255, 255);
    bg.items.back()->alpha = 250;
    delta = 0.1f;  // a step of 25.5: 250 becomes 255
    bg.update();
    // This update saw 250 before stepping, so nothing was dropped yet.
    EXPECT_EQ(bg.items.size(), 2u);
    EXPECT_EQ(bg.items.back()->alpha, 255);
    // The next update sees 255, which is above 254, and drops the red background.
    bg.update();
    delta = 0;
    ASSERT_EQ(bg.items.size(), 1u);
    EXPECT_EQ(static_cast<Picture::IColor*>(bg.items.back())->b, 255);
    bg.clear();
}

// A FadingBg shows one colour rectangle, fading it in over 0.5 s with colour opacity 128. Asking
// again for the rectangle that is showing must not add a second item.
TEST(DialogPanel, AskingForTheShowingRectangleAgainChangesNothing) {
    FadingBg panel;
    panel.set(0, 312, 800, 168);
    ASSERT_EQ(panel.items.size(), 1u);
    auto* shown = static_cast<Picture::IColor*>(panel.items.back());
    EXPECT_EQ(shown->x, 0);
    EXPECT_EQ(shown->y, 312);
    EXPECT_EQ(shown->w, 800);
    EXPECT_EQ(shown->h, 168);
    EXPECT_EQ(shown->a, 128);
    EXPECT_EQ(shown->alpha, 0);
    EXPECT_EQ(shown->targetAlpha, 255);
    EXPECT_EQ(shown->fadeTime, 0.5f);
    // set() with a single number only changes the target opacity of the item being shown.
    panel.set(100.0f);
    panel.set(0, 312, 800, 168);
    ASSERT_EQ(panel.items.size(), 1u);
    // The repeated rectangle left the existing item alone: its target stays 100 rather than being
    // reset to 255.
    EXPECT_EQ(shown->targetAlpha, 100);

    // Fading out, the same rectangle comes back as a new one fading in.
    panel.set(0.0f);
    panel.set(0, 312, 800, 168);
    ASSERT_EQ(panel.items.size(), 2u);
    // The same object stays at the front to fade out, and the new item is added after it.
    EXPECT_EQ(panel.items.front(), shown);
    EXPECT_EQ(shown->targetAlpha, 0);
    EXPECT_EQ(panel.items.back()->targetAlpha, 255);
    EXPECT_EQ(panel.items.back()->alpha, 0);
    panel.clear();
}

// Changing any single one of x, y, w or h by one counts as a new rectangle.
TEST(DialogPanel, AnyChangedSideStartsANewRectangle) {
    // Each row differs from the first rectangle in exactly one side, by one.
    const int asked[][4] = {{1, 312, 800, 168}, {0, 311, 800, 168}, {0, 312, 799, 168}, {0, 312, 800, 169}};
    for (const auto& r : asked) {
        FadingBg panel;
        panel.set(0, 312, 800, 168);
        panel.set(r[0], r[1], r[2], r[3]);
        ASSERT_EQ(panel.items.size(), 2u) << r[0] << " " << r[1] << " " << r[2] << " " << r[3];
        // The old rectangle is sent to 0 and the new one fades in to 255.
        EXPECT_EQ(panel.items.front()->targetAlpha, 0);
        EXPECT_EQ(panel.items.back()->targetAlpha, 255);
        panel.clear();
    }
}

// Every earlier rectangle is faded out, not only the newest of them.
TEST(DialogPanel, MovingFadesEveryOldRectangleOut) {
    FadingBg panel;
    panel.set(0, 312, 800, 168);
    panel.set(10, 20, 30, 40);
    panel.set(10, 20, 30, 41);
    ASSERT_EQ(panel.items.size(), 3u);
    auto it = panel.items.begin();
    EXPECT_EQ((*it++)->targetAlpha, 0);
    EXPECT_EQ((*it++)->targetAlpha, 0);
    EXPECT_EQ((*it)->targetAlpha, 255);
    // The panel keeps the last rectangle asked for, so later calls made on an empty panel can use
    // it.
    EXPECT_EQ(panel.x, 10);
    EXPECT_EQ(panel.y, 20);
    EXPECT_EQ(panel.w, 30);
    EXPECT_EQ(panel.h, 41);
    delta = 0.1f;
    // With a 0.5 s fade and 0.1 s frames, each step is 51, so five frames take the old items from
    // 255 to 0, and they are removed at that point.
    for (int frame = 0; frame < 5; frame++) panel.update();  // 0.5 s: the old ones are gone
    delta = 0;
    ASSERT_EQ(panel.items.size(), 1u);
    EXPECT_EQ(static_cast<Picture::IColor*>(panel.items.back())->h, 41);
    panel.clear();
}

// Ten 0.1 s frames are more than the 0.5 s fade-out, so the only item goes away and the panel is
// empty.
TEST(DialogPanel, EmptyPanelShowsTheRememberedRectangleFirst) {
    FadingBg panel;
    panel.set(5, 300, 790, 170);
    delta = 0.1f;
    panel.set(0.0f);
    for (int frame = 0; frame < 10; frame++) panel.update();
    delta = 0;
    ASSERT_TRUE(panel.items.empty());

    // On an empty panel, set(opacity) creates an item at the remembered rectangle, aiming for the
    // opacity given.
    panel.set(200.0f);
    ASSERT_EQ(panel.items.size(), 1u);
    auto* shown = static_cast<Picture::IColor*>(panel.items.back());
    EXPECT_EQ(shown->x, 5);
    EXPECT_EQ(shown->y, 300);
    EXPECT_EQ(shown->w, 790);
    EXPECT_EQ(shown->h, 170);
    EXPECT_EQ(shown->targetAlpha, 200);
    panel.clear();

    // setTime on an empty panel also creates an item, with the new fade time, and stores that time
    // in the panel.
    panel.setTime(2);
    ASSERT_EQ(panel.items.size(), 1u);
    EXPECT_EQ(panel.items.back()->fadeTime, 2);
    EXPECT_EQ(panel.time, 2);
    panel.clear();

    // setColor likewise shows the rectangle in the new colour and stores the colour's opacity in
    // the panel.
    panel.setColor(1, 2, 3, 4);
    ASSERT_EQ(panel.items.size(), 1u);
    shown = static_cast<Picture::IColor*>(panel.items.back());
    EXPECT_EQ(shown->r, 1);
    EXPECT_EQ(shown->a, 4);
    EXPECT_EQ(panel.a, 4);
    panel.clear();
}

// Layers with real images from the cache, on a real window.
// Counts references from an empty cache: a name another test left cached
// would count one more.
class LayerImages : public ImageCacheTest {
protected:
    // Writes a solid-colour TGA under data/ and loads it through the engine cache; each call adds
    // one reference to that name.
    Surface solidImage(const std::string& name, int w, int h, Rgba colour) {
        WriteSolidTga("data/" + name, w, h, colour);
        return engine.LoadIMG(name);
    }
    // Reads the reference count straight from the global srfInfos cache. A name that is absent
    // counts as 0, which the tests take to mean fully released.
    static int references(const std::string& name) {
        auto found = srfInfos.find(name);
        return found == srfInfos.end() ? 0 : found->second.refCount;
    }
    // Each search restarts one character past the previous hit, so overlapping matches are counted
    // too.
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
        return n;
    }
};

// Loading three images makes three items; the two older ones must stay held until the newest is
// seen above 254.
TEST_F(LayerImages, CrossFadeReleasesTheOlderImagesWhenTheNewestIsOpaque) {
    Background bg;
    bg.addBg(solidImage("one.tga", 4, 4, {255, 0, 0, 255}));
    bg.addBg(solidImage("two.tga", 4, 4, {0, 255, 0, 255}));
    bg.addBg(solidImage("three.tga", 4, 4, {0, 0, 255, 255}));
    delta = 0.1f;
    for (int frame = 0; frame < 9; frame++) bg.update();  // the newest at 229.5
    EXPECT_EQ(bg.items.size(), 3u);
    // The oldest image still has its single reference while the cross-fade is running.
    EXPECT_EQ(references("one.tga"), 1);
    // The log is captured so that the release lines printed for each name can be counted.
    testing::internal::CaptureStdout();
    bg.update();  // reaches 255
    bg.update();  // seen above 254: the older two go
    // stdout is flushed so that buffered output reaches the capture before it is read.
    fflush(stdout);
    std::string log = testing::internal::GetCapturedStdout();
    delta = 0;
    EXPECT_EQ(bg.items.size(), 1u);
    EXPECT_EQ(references("one.tga"), 0);
    EXPECT_EQ(references("two.tga"), 0);
    EXPECT_EQ(references("three.tga"), 1);
    // Each dropped image must produce exactly one release line; a second line would mean the image
    // was released twice.
    EXPECT_EQ(count(log, "Zwalnianie one.tga "), 1) << log;
    EXPECT_EQ(count(log, "Zwalnianie two.tga "), 1) << log;
    // clear() gives back the reference of the surviving item.
    bg.clear();
    EXPECT_EQ(references("three.tga"), 0);
}

// Both references to one.tga come from the two items that flush() drops, so both must be released.
TEST_F(LayerImages, FlushReleasesTheImagesItDrops) {
    Background bg;
    bg.addBg(solidImage("one.tga", 4, 4, {255, 0, 0, 255}));
    // Loading the same name a second time adds a second reference instead of a second cache entry.
    bg.addBg(solidImage("one.tga", 4, 4, {255, 0, 0, 255}));
    bg.addBg(solidImage("two.tga", 4, 4, {0, 255, 0, 255}));
    EXPECT_EQ(references("one.tga"), 2);
    bg.flush();
    EXPECT_EQ(references("one.tga"), 0);
    EXPECT_EQ(references("two.tga"), 1);
    // The kept item is set straight to its target, 255.
    EXPECT_EQ(bg.items.back()->alpha, 255);
    bg.clear();
    EXPECT_EQ(references("two.tga"), 0);
}

// An overlay releases its image exactly once, however many times clear() runs and whether or not
// it is destroyed afterwards.
TEST_F(LayerImages, OverlayGivesItsImageBackOnceAfterClear) {
    // Puts a cached entry with texture 0 in place, to check that no release by the overlay reaches
    // it.
    Surface failed = engine.LoadIMG("missing.png");                      // a cached failure, texture 0
    Surface other = solidImage("fade.tga", 4, 4, {255, 255, 255, 255});  // another holder's
    testing::internal::CaptureStdout();
    {
        Fade overlay;
        // The overlay's own load adds to the one held by other, giving 2.
        overlay.set(engine.LoadIMG("fade.tga"));
        EXPECT_EQ(references("fade.tga"), 2);
        overlay.clear();
        EXPECT_EQ(references("fade.tga"), 1);
        // A second clear(), and the destructor at the end of the block, must both give back
        // nothing more.
        overlay.clear();
    }
    EXPECT_EQ(references("fade.tga"), 1);  // the other holder's reference is still there
    engine.FreeIMG(other);
    fflush(stdout);
    std::string log = testing::internal::GetCapturedStdout();
    // The only release line is the one from FreeIMG(other).
    EXPECT_EQ(count(log, "Zwalnianie "), 1) << log;
    EXPECT_EQ(count(log, "Zwalnianie fade.tga "), 1) << log;
    EXPECT_EQ(references("missing.png"), 1);  // nothing released a texture 0 in passing
    engine.FreeIMG(failed);
}

// Destroying an overlay without calling clear() gives back its image, while an overlay that never
// held an image gives back nothing.
TEST_F(LayerImages, OverlayDestroyedWithoutClearReleasesItsImage) {
    Surface failed = engine.LoadIMG("missing.png");
    testing::internal::CaptureStdout();
    {
        Fade never;  // holds nothing: gives nothing back
    }
    {
        Fade overlay;
        overlay.set(solidImage("fade.tga", 4, 4, {255, 255, 255, 255}));
    }
    fflush(stdout);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(log, "Zwalnianie "), 1) << log;
    EXPECT_EQ(count(log, "Zwalnianie fade.tga "), 1) << log;
    EXPECT_EQ(references("fade.tga"), 0);
    EXPECT_EQ(references("missing.png"), 1);
    engine.FreeIMG(failed);
}

// Setting a new image does not release the old one, so the test keeps the first surface and frees
// it itself.
TEST_F(LayerImages, OverlayKeepsTheReplacedImageCounted) {
    Fade overlay;
    overlay.set(solidImage("first.tga", 4, 4, {255, 0, 0, 255}));
    Surface first = overlay.image.srf;
    // Sets the opacity, target and fade time; these must survive the image being replaced.
    overlay.set(200, 255, 1);
    overlay.set(solidImage("second.tga", 4, 4, {0, 255, 0, 255}));
    EXPECT_EQ(overlay.image.alpha, 200);
    EXPECT_EQ(overlay.image.targetAlpha, 255);
    EXPECT_EQ(overlay.image.fadeTime, 1);
    overlay.clear();
    // clear() released only the current image, second.tga.
    EXPECT_EQ(references("first.tga"), 1);
    EXPECT_EQ(references("second.tga"), 0);
    engine.FreeIMG(first);
}

// Two half-covering colours over black, as the blending makes them.
static int over(int top, int alpha, int under) { return (top * alpha + under * (255 - alpha)) / 255; }

// Compares the colour channels to within 1 to allow for rounding in blending, and ignores the
// alpha channel.
static void expectNear(Rgba seen, Rgba want, const char* where) {
    EXPECT_NEAR(seen.r, want.r, 1) << where << " " << seen;
    EXPECT_NEAR(seen.g, want.g, 1) << where << " " << seen;
    EXPECT_NEAR(seen.b, want.b, 1) << where << " " << seen;
}

TEST_F(LayerImages, ItemsAreDrawnOldestFirstWithTheirOpacity) {
    Picture layer;
    layer.addImage(0, 10, 10, 1, solidImage("red.tga", 20, 20, {255, 0, 0, 255}), 255, 255);
    layer.addImage(0, 20.9f, 20.9f, 1, solidImage("green.tga", 20, 20, {0, 255, 0, 255}), 255, 127.9f);
    // print() draws the items oldest first, so the green one lands over the red.
    layer.print();
    expectNear(LogicalPixel(15, 15), {255, 0, 0, 255}, "red alone");
    expectNear(LogicalPixel(25, 25), {over(0, 127, 255), over(255, 127, 0), 0, 255}, "green over red");
    expectNear(LogicalPixel(35, 35), {0, over(255, 127, 0), 0, 255}, "green alone");
    expectNear(LogicalPixel(40, 40), {0, 0, 0, 255}, "past the green's own size");
    layer.clear();
}

// An image item is drawn in white whatever the blit colour is, and afterwards the colour that was
// set before is put back.
TEST_F(LayerImages, ImageItemsPutTheDrawingColourBack) {
    Picture layer;
    Surface white = solidImage("white.tga", 8, 8, {255, 255, 255, 255});
    layer.addImage(0, 0, 0, 1, solidImage("grey.tga", 8, 8, {128, 128, 128, 255}), 255, 255);
    // A blue, partly transparent blit colour must neither tint the grey image nor be lost.
    engine.SetBlitColor(0, 0, 255, 200);
    layer.print();
    expectNear(LogicalPixel(4, 4), {128, 128, 128, 255}, "drawn in white, whatever the colour was");
    unsigned char r, g, b, a;
    engine.GetBlitColor(r, g, b, a);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 255);
    EXPECT_EQ(a, 200);
    engine.SetBlitColor(0, 0, 255, 255);
    layer.print();
    // The layer restored the opaque blue, so the white image drawn next comes out blue.
    engine.Blit(white, 20, 0, -1, -1);  // tinted by the colour set before the layer drew
    expectNear(LogicalPixel(24, 4), {0, 0, 255, 255}, "the next draw");
    engine.FreeIMG(white);
    layer.clear();
}

// A colour item's own opacity is scaled by the item's opacity: 128 * 127.5 / 255 = 64. The
// position 100.9, 50.9 truncates to 100, 50, so the 30 by 20 box covers 100 to 129 and 50 to 69.
TEST_F(LayerImages, ColourItemsScaleTheirOwnOpacityByTheItems) {
    Picture layer;
    layer.addColor(0, 100.9f, 50.9f, 1, (unsigned char)255, 255, 255, 128, 30, 20, 255, 127.5f);
    engine.SetBlitColor(255, 0, 0, 255);
    layer.print();
    expectNear(LogicalPixel(100, 50), {64, 64, 64, 255}, "128 at 127.5 is 64, from the truncated corner");
    expectNear(LogicalPixel(99, 50), {0, 0, 0, 255}, "left of it");
    expectNear(LogicalPixel(129, 69), {64, 64, 64, 255}, "the far corner");
    expectNear(LogicalPixel(130, 50), {0, 0, 0, 255}, "right of it");
    unsigned char r, g, b, a;
    engine.GetBlitColor(r, g, b, a);
    // The red blit colour set before print() is still in place afterwards.
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    layer.clear();
}

// Items whose opacity truncates to 0 are not drawn, which must look the same
// as drawing them: every pixel stays as it was. An item at opacity 1 is
// still drawn: white over black gives 1.
struct FaintCase {
    // The label used in failure messages.
    const char* what;
    // The opacity given to every item in the case.
    float alpha;
    int expected;  // each channel of the covered pixels
};
// White over black makes each covered channel equal to the truncated opacity: 0, 0 and 1.
const FaintCase kFaint[] = {
    {"opacity 0", 0, 0},
    {"below 1", 0.9f, 0},
    {"opacity 1", 1, 1},
};

// The image item, colour item and overlay lie at x 0, 20 and 40, each 8 pixels wide, so x 14 falls
// between the first two.
TEST_F(LayerImages, ItemsBelowOpacityOneLeaveTheFrameAsItWas) {
    // This reference keeps white.tga cached across the clear() calls in the loop until the final
    // FreeIMG.
    Surface white = solidImage("white.tga", 8, 8, {255, 255, 255, 255});
    for (const FaintCase& c : kFaint) {
        const Rgba seen{c.expected, c.expected, c.expected, 255};
        // Running the window set-up again starts each part from a black frame.
        GlTest::SetUp();
        Picture layer;
        layer.addImage(0, 0, 0, 1, engine.LoadIMG("white.tga"), 255, c.alpha);
        layer.addColor(0, 20, 0, 1, (unsigned char)255, 255, 255, 255, 8, 8, 255, c.alpha);
        Fade overlay;
        overlay.set(engine.LoadIMG("white.tga"));
        // Sets opacity c.alpha with target 0. With no update() in between, the overlay is drawn at
        // exactly c.alpha.
        overlay.set(c.alpha, 0, 1);
        overlay.image.x = 40;
        layer.print();
        overlay.print();
        EXPECT_EQ(LogicalPixel(4, 4), seen) << c.what << ", image";
        EXPECT_EQ(LogicalPixel(24, 4), seen) << c.what << ", colour";
        EXPECT_EQ(LogicalPixel(44, 4), seen) << c.what << ", overlay";
        EXPECT_EQ(LogicalPixel(14, 4), kBlack) << c.what << ", between them";
        layer.clear();
        overlay.clear();

        GlTest::SetUp();
        Background bg;
        bg.addBg(engine.LoadIMG("white.tga"));
        // Puts the opacity straight on the newest background, skipping any fade.
        bg.items.back()->alpha = c.alpha;
        bg.print();
        EXPECT_EQ(LogicalPixel(400, 240), seen) << c.what << ", background";
        bg.clear();
    }
    // The colour's own opacity scales the item's: 128 at 1.9 truncates to 0.
    GlTest::SetUp();
    Picture layer;
    layer.addColor(0, 0, 0, 1, (unsigned char)255, 255, 255, 128, 8, 8, 255, 1.9f);
    // 128 * 2 / 255 is just above 1, so this one truncates to 1 and is drawn.
    layer.addColor(0, 20, 0, 1, (unsigned char)255, 255, 255, 128, 8, 8, 255, 2);
    layer.print();
    EXPECT_EQ(LogicalPixel(4, 4), kBlack);
    EXPECT_EQ(LogicalPixel(24, 4), (Rgba{1, 1, 1, 255}));
    layer.clear();
    engine.FreeIMG(white);
}

// A background image is stretched to cover the whole 800 by 480 screen, whatever its own size.
TEST_F(LayerImages, BackgroundImagesCoverTheWholeScreen) {
    Background bg;
    // Big enough that the blur of its clamped edges stays near the border.
    bg.addBg(solidImage("small.tga", 160, 96, {0, 200, 0, 255}));
    // flush() takes the single background to its full target opacity, so it draws fully.
    bg.flush();
    bg.print();
    expectNear(LogicalPixel(2, 2), {0, 200, 0, 255}, "top left");
    expectNear(LogicalPixel(400, 240), {0, 200, 0, 255}, "past its own size");
    expectNear(LogicalPixel(796, 476), {0, 200, 0, 255}, "bottom right");
    bg.clear();
}

// The overlay is drawn at the top-left corner at its own 40 by 30 size.
TEST_F(LayerImages, OverlayIsDrawnAtTheCornerAtItsSizeAndOpacity) {
    Fade overlay;
    overlay.set(solidImage("fade.tga", 40, 30, {255, 255, 255, 255}));
    // Opacity 255, target 0, 1 s fade: one 0.1 s frame steps down by 25.5, to 229.5.
    overlay.set(255, 0, 1);
    delta = 0.1f;
    overlay.update();
    delta = 0;
    EXPECT_FLOAT_EQ(overlay.image.alpha, 229.5f);
    overlay.print();
    // 229.5 truncates to 229 when drawn, so white over black gives grey 229.
    expectNear(LogicalPixel(1, 1), {229, 229, 229, 255}, "at the corner");
    expectNear(LogicalPixel(38, 28), {229, 229, 229, 255}, "near its far corner");
    expectNear(LogicalPixel(41, 10), {0, 0, 0, 255}, "right of it");
    expectNear(LogicalPixel(10, 31), {0, 0, 0, 255}, "below it");
    overlay.clear();
}

}  // namespace
