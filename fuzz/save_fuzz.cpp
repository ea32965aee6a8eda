// fuzz/save_fuzz.cpp
// Any bytes as a save slot: loading it through GameLoad rebuilds the scene
// (characters, script and node, background, overlay) from what it holds;
// then the game runs a few frames and is drawn, which must stay defined.
#include <cstdint>
#include <string>

#include "platform/Engine.h"
#include "story/game.h"
#include "support/FuzzWorld.h"
#include "support/ScriptHarness.h"

namespace {

const int kFrames = 30;
// Drawing fills the whole window in software: every tenth frame is enough.
const int kFramesPerDraw = 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OpenFuzzWindow();
    ScriptHarness run;
    MemoryData memory(run.dir);
    StageWorld(run.dir);
    run.fixture("text_styled_page.ini");
    run.dir.write("bg.png", SmallPng());
    run.dir.write("fade/fade_01.png", SmallPng());
    run.dir.write("save/slot", std::string((const char*)data, size));
    GameLoad("slot");
    for (int frame = 1; frame <= kFrames && engine.running; frame++) {
        run.frame();
        GameLoop();
        if (frame % kFramesPerDraw == 0) GameShow(false);
    }
    run.click();
    ClearStage();
    return 0;
}
