// tools/artgen/artgen.cpp
// Draws every picture of the game with cairo and writes it under the data
// directory: the interface, the loading pictures, the start-up logo, the
// window icon, the backgrounds and the characters' sprite sheets. The
// output is committed; `cmake --build build --target mervala_art` makes it
// again after a change here.
//
// usage: artgen DATA_DIR
#include <cstdio>

#include "art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: artgen DATA_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = MakeSheet(dir);
    ok = MakeChoiceArrows(dir) && ok;
    ok = MakeCards(dir) && ok;
    ok = MakeLogo(dir) && ok;
    ok = MakeIcon(dir) && ok;
    ok = MakeBackgrounds(dir) && ok;
    ok = MakeCharacters(dir) && ok;
    return ok ? 0 : 1;
}
