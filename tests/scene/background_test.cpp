// tests/scene/background_test.cpp
#include "scene/background.h"

#include <gtest/gtest.h>

#include <string>

#include "support/GlTest.h"
#include "support/TempDataDir.h"

namespace {

// An item that draws nothing, to watch the fade step alone.
class Plain : public Picture::Item {
public:
    void print() override {}
};

Plain plainItem(float alpha, float targetAlpha, float fadeTime) {
    Plain item;
    item.id = 0;
    item.x = item.y = 0;
    item.alpha = alpha;
    item.targetAlpha = targetAlpha;
    item.fadeTime = fadeTime;
    return item;
}

struct StepCase {
    float alpha, targetAlpha, fadeTime, frame;
    float expected;
};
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

TEST(FadeStep, MovesTowardTheTargetByTheCountedFrameTime) {
    for (const StepCase& c : kSteps) {
        delta = c.frame;
        Plain item = plainItem(c.alpha, c.targetAlpha, c.fadeTime);
        item.update();
        EXPECT_FLOAT_EQ(item.alpha, c.expected)
            << c.alpha << " toward " << c.targetAlpha << " over " << c.fadeTime << " s, frame " << c.frame;
    }
    delta = 0;
}

// A negative fade time steps away from the target; the opacity stops at
// the end of its range instead of running off.
struct AwayCase {
    float alpha, targetAlpha;
    int frames;
    float expected;
};
const AwayCase kAway[] = {
    {100, 0, 1, 125.5f},  // one step away from 0
    {100, 0, 60, 255},    // stops at 255 and stays there
    {10, 255, 1, 0},      // away from 255 stops at 0
    {10, 255, 60, 0},
};

TEST(FadeStep, NegativeFadeTimeKeepsTheOpacityInItsRange) {
    delta = 0.1f;
    for (const AwayCase& c : kAway) {
        Plain item = plainItem(c.alpha, c.targetAlpha, -1);
        for (int frame = 0; frame < c.frames; frame++) item.update();
        EXPECT_FLOAT_EQ(item.alpha, c.expected) << c.alpha << " toward " << c.targetAlpha << ", " << c.frames;
    }
    delta = 0;
}

}  // namespace
