// scene/Choice.cpp
#include "scene/Choice.h"

namespace {

// The left strip spans x 0 to 191. The right one starts at 608 and, being as wide, reaches 800,
// the width of the logical screen that click accepts.
const int STRIP_W = 192;  // each arrow strip covers a screen edge, full height
const int STRIP_H = 480;
const int RIGHT_STRIP_X = 608;

}  // namespace

Choice::Choice() {
    // The box spans x 200 to 600, between the two strips.
    text.Construct(200, 8, 400, 464, "Empty");
    text.SetColor(255, 255, 255, 255);
    text.EnableShadow(true);
    text.SetShadowColor(32, 32, 32, 255);
}

void Choice::clear() {
    text.SetText("", true);
    opts.clear();
    selected = 0;
    state = CHOICE_DONE;
}

void Choice::init() { clear(); }

void Choice::addOpt(int value, const std::string& optionText) {
    if (opts.empty()) {
        selected = 0;
        text.SetText(optionText, false);
        state = CHOICE_BROWSE;
    }
    opts.push_back({value, optionText});
}

void Choice::next() {
    int n = static_cast<int>(opts.size());
    if (n == 0) return;
    // Wraps past the end: with three options, index 2 steps to 0.
    selected = selected + 1 >= n ? 0 : selected + 1;
}

void Choice::prev() {
    int n = static_cast<int>(opts.size());
    if (n == 0) return;
    selected = selected - 1 < 0 ? n - 1 : selected - 1;
}

void Choice::click(int x, int y) {
    // The cast turns a negative x into a huge unsigned value, so one test rejects both sides. y is
    // bounded below only.
    if (static_cast<unsigned>(x) > 799 || y < 0 || state == CHOICE_DONE) return;
    if (x < STRIP_W) {
        prev();
        state = CHOICE_BROWSE;
        // An arrow shows the new option whole and unbracketed, which also cancels a mark.
        showWhole(opts[selected].text);
    } else if (x > RIGHT_STRIP_X) {
        next();
        state = CHOICE_BROWSE;
        showWhole(opts[selected].text);
    } else if (state == CHOICE_BROWSE) {
        state = CHOICE_MARKED;
        showWhole("[" + opts[selected].text + "]");
    } else {
        // selected keeps the confirmed index and opts stays, so the caller can read the value
        // after the choice closes.
        state = CHOICE_DONE;
        text.SetReady();
    }
}

void Choice::print() {
    if (state == CHOICE_DONE) return;
    engine.Blit(imgLeft, 0, 0, -1, -1);
    engine.Blit(imgRight, RIGHT_STRIP_X, 0, -1, -1);
    text.Show();
}

void Choice::GetButtonDim(int& w, int& h) {
    w = STRIP_W;
    h = STRIP_H;
}

int Choice::GetButtonW() { return STRIP_W; }

int Choice::GetButtonH() { return STRIP_H; }

void Choice::showWhole(const std::string& shown) {
    text.SetText(shown, false);
    text.SetReady();
}
