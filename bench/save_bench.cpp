// bench/save_bench.cpp
// Saving and loading a game of 10 000 story variables with 50 characters on
// stage, through a real slot file; and what a slot that claims two thousand
// million characters costs beside one that claims none. No window: the
// sprite images are missing and load as failed images, once, from the cache.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "QuietStdout.h"
#include "scene/Character.h"
#include "story/Dialog.h"
#include "story/game.h"
#include "support/TempDataDir.h"

namespace {

const int kVariables = 10000;
const int kCharacters = 50;

// The data directory, the dialog box and the sprites, once for the program.
// The global store is not written back at exit: the benchmark leaves no file.
TempDataDir& Game() {
    static TempDataDir dir;
    static bool ready = false;
    if (ready) return dir;
    ready = true;
    dbGlobal.file.clear();
    dir.write("characters/characters.ini",
              "[list]\ngirl=Girl;girl.tga\n[girl]\nsmile=0 0 0 64 128\nsad=0 64 0 64 128\n");
    dir.write("npc/room.ini", "[dialog]\n4 0=str Where were we?\n4 1=stop\n");
    std::filesystem::create_directories(dir.root + "/data/save");
    QuietStdout quiet;
    Dialog::init();
    Character::GlobalInit();
    Sprite::init();
    return dir;
}

// A game in progress: the story's variables, the characters, the script.
void GameInProgress() {
    Game();
    QuietStdout quiet;
    db.clear();
    for (int i = 0; i < kVariables / 2; i++) {
        db.setStr("story_text_" + std::to_string(i), "a value of moderate length " + std::to_string(i));
        db.setVal("story_count_" + std::to_string(i), i * 7);
    }
    db.setStr("SAVE_curr_bg", "bg/room.png");
    db.setVal("SAVE_curr_falpha", 0);
    ClearCharacters();
    for (int i = 0; i < kCharacters; i++)
        AddCharacter("c" + std::to_string(i), 10 + i * 15, 470, "girl", i % 2 ? "smile" : "sad", "", 0, 0, 0);
    Dialog::start("room.ini", 4);
}

// Each load adds a background and a dialog panel, which the frames would
// remove as they fade; no frame runs here, so they go between the loads.
void ClearLayers() {
    bg.clear();
    dialbg.clear();
}

void ClearScene() {
    QuietStdout quiet;
    ClearCharacters();
    ClearLayers();
}

// Loads the slot again and again, the layers emptied outside the time.
void LoadRepeatedly(benchmark::State& state, const std::string& slot) {
    QuietStdout quiet;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameLoad(slot));
        state.PauseTiming();
        ClearLayers();
        state.ResumeTiming();
    }
}

}  // namespace

static void BM_GameSave(benchmark::State& state) {
    GameInProgress();
    for (auto _ : state) benchmark::DoNotOptimize(GameSave("bench"));
    state.counters["variables"] = (double)(db.strs.size() + db.vals.size());
    ClearScene();
}
BENCHMARK(BM_GameSave)->Unit(benchmark::kMillisecond);

static void BM_GameLoad(benchmark::State& state) {
    GameInProgress();
    GameSave("bench");
    LoadRepeatedly(state, "bench");
    state.counters["variables"] = (double)(db.strs.size() + db.vals.size());
    state.counters["characters"] = (double)characters.size();
    ClearScene();
}
BENCHMARK(BM_GameLoad)->Unit(benchmark::kMillisecond);

// A slot of a few keys whose "SAVE_chars" is the argument and that holds
// no character entry: the load costs the same whatever the count claims.
static void BM_GameLoadClaimedCharacters(benchmark::State& state) {
    Game();
    ClearScene();
    db.clear();
    db.setStr("SAVE_curr_file", "room.ini");
    db.setVal("SAVE_curr_b", 4);
    db.setVal("SAVE_chars", (int)state.range(0));
    db.save("save/claims");
    LoadRepeatedly(state, "claims");
    state.counters["characters"] = (double)characters.size();
    ClearScene();
}
BENCHMARK(BM_GameLoadClaimedCharacters)->Arg(0)->Arg(2000000000)->Unit(benchmark::kMicrosecond);
