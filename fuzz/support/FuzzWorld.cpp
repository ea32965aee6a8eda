// fuzz/support/FuzzWorld.cpp
#include "support/FuzzWorld.h"

#include <SDL/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Engine.h"
#include "scene/Character.h"
#include "scene/Sprite.h"
#include "scene/Text.h"
#include "story/Dialog.h"
#include "story/game.h"

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(MERVALA_FIXTURES) + "/" + name, std::ios::binary);
    Check(in.good());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The images that tests/fixtures/characters/characters.ini names.
const char* const kSpriteImages[] = {"guard.tga", "girl0.tga", "girl1.tga", "blank0.tga", "bare.tga"};

}  // namespace

// Any existing data/ under dir is removed and replaced by a symlink to a fresh directory under
// /dev/shm.
MemoryData::MemoryData(const TempDataDir& dir) {
    char pattern[] = "/dev/shm/mervala-fuzz-XXXXXX";
    memory = mkdtemp(pattern);
    std::filesystem::remove_all(dir.root + "/data");
    std::filesystem::create_directory_symlink(memory, dir.root + "/data");
}

// Only the memory directory is removed; the symlink in dir is left dangling.
MemoryData::~MemoryData() { std::filesystem::remove_all(memory); }

void OpenFuzzWindow() {
    static bool open = false;
    if (open) return;
    // The last argument 0 keeps a video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    int status = -1;
    // SDL_Init is tried up to 20 times, 250 ms apart, and the whole run exits with status 2 if it,
    // the video mode or engine.Init still fails.
    for (int attempt = 0; attempt < 20 && status != 0; attempt++) {
        if (attempt > 0) usleep(250 * 1000);
        status = SDL_Init(SDL_INIT_VIDEO);
    }
    if (status != 0 || !SDL_SetVideoMode(1000, 600, 0, SDL_OPENGL) || !engine.Init()) {
        fprintf(stderr, "\nNo OpenGL window (%s): run under scripts/with-display\n", SDL_GetError());
        exit(2);
    }
    printf("\n");
    open = true;
}

std::string SmallPng() {
    // The fixture is read on the first call only; later calls return the same bytes.
    static const std::string png = Fixture("platform/plain.png");
    return png;
}

void StageWorld(const TempDataDir& dir) {
    // Both fixtures are read once for the process, while each call writes them again into the
    // given dir.
    static const std::string cells = Fixture("font/cells.cfg");
    static const std::string characters = Fixture("characters/characters.ini");
    dir.write("font.png", SmallPng());
    dir.write("font.cfg", cells);
    dir.write(CHAR_INFO_PATH, characters);
    // Every sprite image is the same small PNG, so loading them depends only on the character
    // table.
    for (const char* image : kSpriteImages) dir.write(image, SmallPng());
    Check(Text::SetFont("font.png", "font.cfg"));
    Sprite::init();
    Check(Character::GlobalInit());
}

// Characters come off before Sprite::quit, then the background, fade, picture layers and the
// dialog state are emptied.
void ClearStage() {
    ClearCharacters();
    Sprite::quit();
    bg.clear();
    fade.clear();
    pics.clear();
    Dialog::clear();
}
