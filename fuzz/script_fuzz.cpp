// fuzz/script_fuzz.cpp
// Any bytes as the lines of a script's group "dialog": node 1 run through
// the interpreter and the dialog box for a few hundred frames, with the
// reader clicking the page, the choice's arrows and its middle now and
// then, and the game frame drawn, must stay defined.
#include <cstdint>
#include <string>

#include "platform/Engine.h"
#include "story/Dialog.h"
#include "story/game.h"
#include "support/FuzzWorld.h"
#include "support/ScriptHarness.h"

namespace {

const int kFrames = 300;
const int kFramesPerClick = 7;
const int kFramesPerDraw = 25;
// The page, the middle of an open choice (twice: mark, then confirm), its
// right and left arrows.
const int kClickX[] = {400, 400, 400, 790, 400, 10};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OpenFuzzWindow();
    ScriptHarness run;
    MemoryData memory(run.dir);
    StageWorld(run.dir);
    run.script("f.ini", std::string((const char*)data, size));
    run.start("f.ini");
    int clicks = 0;
    for (int frame = 1; frame <= kFrames && engine.running; frame++) {
        run.frame();
        GameLoop();
        if (frame % kFramesPerClick == 0) run.click(kClickX[clicks++ % std::size(kClickX)], 300);
        if (frame % kFramesPerDraw == 0) GameShow(false);
    }
    GameShow(false);
    ClearStage();
    return 0;
}
