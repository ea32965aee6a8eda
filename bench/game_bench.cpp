// bench/game_bench.cpp
// What one game frame costs in our own code: the layers' update and the
// drawing of a background, ten characters, the dialog panel and a full
// page of dialog text, on a real OpenGL context (under Xvfb when there is
// no display). The driver's work is finished outside the measured time,
// and the time spent inside its draw calls is counted apart: "own_us" is
// the frame's time without it.
// Also: drawing a character costs the same whatever the size of the sprite
// table, since it looks nothing up by name.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SOIL/SOIL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "scene/Character.h"
#include "story/Dialog.h"
#include "story/game.h"

namespace {
bool timingDraws = false;
double drawSeconds = 0;
}  // namespace

// Every draw call goes through here; the software driver does most of its
// work in it.
extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    static auto real = (void (*)(GLenum, GLint, GLsizei))dlsym(RTLD_NEXT, "glDrawArrays");
    if (!timingDraws) return real(mode, first, count);
    auto start = std::chrono::steady_clock::now();
    real(mode, first, count);
    drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

namespace {

void SaveImage(const char* path, int w, int h) {
    std::vector<unsigned char> pixels(w * h * 4, 180);
    SOIL_save_image(path, SOIL_SAVE_TYPE_TGA, w, h, 4, pixels.data());
}

// The window, unless another benchmark opened it already, and a data
// directory of our own with a font, one sprite and a background.
void OpenGame() {
    static bool open = false;
    if (open) return;
    open = true;
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (!SDL_GetVideoSurface()) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(1000, 600, 0, SDL_OPENGL) || !engine.Init()) {
            fprintf(stderr, "no OpenGL window: %s\n", SDL_GetError());
            exit(1);
        }
    }
    char pattern[] = "/tmp/mervala-game-bench-XXXXXX";
    std::filesystem::current_path(mkdtemp(pattern));
    std::filesystem::create_directories("data/characters");
    SaveImage("data/font.png", 256, 256);
    std::ofstream table("data/font.cfg");
    for (int i = 0; i < 256; i++) table << (i % 16) * 16 << " " << (i / 16) * 16 << " 16 32\n";
    table.close();
    SaveImage("data/hero.tga", 256, 256);
    SaveImage("data/room.tga", 800, 480);
    std::ofstream defs("data/characters/characters.ini");
    defs << "[list]\nhero=Hero;hero.tga\n[hero]\nstand=0 0 0 64 128\nwave=0 64 0 64 128\n";
    defs.close();
    if (!GameInit()) exit(1);
    Sprite::init();
}

// A page of the dialog box: six lines of about 95 letters.
std::string Page() {
    std::string page;
    for (int i = 0; i < 570; i++) page += (i % 7 == 6) ? ' ' : (char)('a' + i % 26);
    return page;
}

void SetUpScene() {
    bg.addBg(engine.LoadIMG("room.tga"));
    bg.flush();
    for (int i = 0; i < 10; i++) {
        Character* c = AddCharacter("c" + std::to_string(i), 40 + 70 * i, 300, "hero", "stand", "", 0, 0, 0);
        c->targetX = 40 + 70 * i;
        c->targetY = 470;
        c->speed = 1;  // walks all through the run without arriving
    }
    dialbg.set(8, 320, 784, 152);
    Dialog::pars.state = PARSER_TEXT;
    Dialog::pars.busy = false;
    Dialog::dial.SetText(Page(), false);
    Dialog::dial.SetReady();
}

void BM_GameFrame(benchmark::State& state) {
    OpenGame();
    SetUpScene();
    delta = 0.0001f;
    double frameSeconds = 0;
    drawSeconds = 0;
    timingDraws = true;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        GameLoop();
        GameShow(false);
        auto end = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(end - start).count();
        frameSeconds += seconds;
        state.SetIterationTime(seconds);
        glFinish();
        engine.Clear();
    }
    timingDraws = false;
    double frames = (double)state.iterations();
    state.counters["own_us"] = (frameSeconds - drawSeconds) / frames * 1e6;
    state.counters["gl_draw_us"] = drawSeconds / frames * 1e6;
    state.counters["letters"] = Dialog::dial.letterCount;
    state.counters["characters"] = (double)characters.size();
    ClearCharacters();
    bg.clear();
    dialbg.clear();
    Dialog::pars.state = PARSER_OFF;
}
BENCHMARK(BM_GameFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One character's pose drawn with that many other sprites, of 50 poses
// each, in the table.
void BM_DrawCharacter(benchmark::State& state) {
    OpenGame();
    std::vector<Sprite*> fillers;
    for (long i = 0; i < state.range(0); i++) {
        Sprite* s = new Sprite;
        for (int p = 0; p < 50; p++) {
            s->anims.push_back(new Sprite::Anim{});
            s->animsByName["pose" + std::to_string(p)] = s->anims.back();
        }
        Sprite::sprites["filler" + std::to_string(i)] = s;
        fillers.push_back(s);
    }
    Character hero("hero", 400, 470, "hero", "wave", "");
    double seconds = 0;
    drawSeconds = 0;
    timingDraws = true;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        hero.Move();
        hero.pointer.print(hero.x, hero.y);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    timingDraws = false;
    glFinish();
    state.counters["own_ns"] = (seconds - drawSeconds) / (double)state.iterations() * 1e9;
    for (long i = 0; i < state.range(0); i++) {
        Sprite::sprites.erase("filler" + std::to_string(i));
        fillers[i]->clear();
        delete fillers[i];
    }
}
BENCHMARK(BM_DrawCharacter)->Arg(0)->Arg(1000);

}  // namespace
