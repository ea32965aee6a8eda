// tests/data/data_check_test.cpp
// The game's own data under data/: every file that the program, the
// character definitions and the scripts name is there and loads the way
// the program loads it (images through the same decoder, sounds through
// libsndfile, scripts through Ini and the command table), the interface
// sheet has something drawn in every cell the menus use and nothing of a
// neighbour in a button's cell, and the scripts' jumps, poses, sprites and
// slots all meet something real.
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "platform/Image.h"
#include "platform/Ini.h"
#include "platform/StringParser.h"
#include "platform/crc32.h"
#include "story/commands/commands.h"

namespace {

// Runs each test in the source tree, where "data/" is the game's own.
class GameData : public ::testing::Test {
protected:
    std::string previous;
    void SetUp() override {
        previous = std::filesystem::current_path().string();
        ASSERT_EQ(chdir(MERVALA_SOURCE_DIR), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(previous.c_str()), 0); }
};

struct Image {
    DecodedImage decoded;
    bool ok = false;
    bool loaded() const { return ok; }
    int w() const { return decoded.width; }
    int h() const { return decoded.height; }
    const unsigned char* pixel(int x, int y) const { return &decoded.pixels[(y * decoded.width + x) * 4]; }
    unsigned char alpha(int x, int y) const { return pixel(x, y)[3]; }
};

// The image as the image cache decodes it ("data/" + name, RGBA).
Image Decode(const std::string& name) {
    Image image;
    image.ok = DecodeImage("data/" + name, image.decoded);
    return image;
}

struct PictureCase {
    const char* name;
    int w, h;        // the size it must have; 0 for any
    int maxW, maxH;  // or the size it must fit in
};
const PictureCase kPictures[] = {
    {"font.png", 0, 0, 4096, 4096},
    {"hud/menu_all.png", 0, 0, 1024, 1024},
    {"hud/dial_opt_left.png", 192, 480, 0, 0},
    {"hud/dial_opt_right.png", 192, 480, 0, 0},
    {"fade/fade_00.png", 800, 480, 0, 0},
    {"fade/fade_01.png", 800, 480, 0, 0},
    // drawn at (100, 120): it must stay on the 800x480 screen
    {"pelmor.png", 0, 0, 700, 360},
};

TEST_F(GameData, PicturesThatTheProgramNamesDecodeAtTheirSizes) {
    for (const PictureCase& c : kPictures) {
        Image image = Decode(c.name);
        ASSERT_TRUE(image.loaded()) << c.name;
        if (c.w) {
            EXPECT_EQ(image.w(), c.w) << c.name;
            EXPECT_EQ(image.h(), c.h) << c.name;
        } else {
            EXPECT_LE(image.w(), c.maxW) << c.name;
            EXPECT_LE(image.h(), c.maxH) << c.name;
        }
    }
}

TEST_F(GameData, WindowIconLoadsAsBmp) {
    SDL_Surface* icon = SDL_LoadBMP("data/icon.bmp");
    ASSERT_NE(icon, nullptr) << SDL_GetError();
    EXPECT_EQ(icon->w, 32);
    EXPECT_EQ(icon->h, 32);
    SDL_FreeSurface(icon);
}

TEST_F(GameData, FontTableHoldsACellInsideTheImageForEveryByte) {
    Image font = Decode("font.png");
    ASSERT_TRUE(font.loaded());
    std::ifstream table("data/font.cfg");
    int x, y, w, h, cells = 0;
    while (table >> x >> y >> w >> h) {
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= font.w() && y + h <= font.h()) << "cell of byte " << cells;
        cells++;
    }
    EXPECT_EQ(cells, 256);
}

struct Cell {
    const char* what;
    int x, y, w, h;
};
// The cells the menus and the game frame cut out of the interface sheet.
const Cell kSheetCells[] = {
    {"back button", 0, 0, 64, 64},
    {"back button, pointer over it", 0, 64, 64, 64},
    {"back button, pressed", 0, 128, 64, 64},
    {"save button", 192, 0, 64, 64},
    {"save button, pointer over it", 192, 64, 64, 64},
    {"save button, pressed", 192, 128, 64, 64},
    {"load button", 128, 0, 64, 64},
    {"load button, pointer over it", 128, 64, 64, 64},
    {"load button, pressed", 128, 128, 64, 64},
    {"pause panel", 0, 192, 100, 230},
    {"save and load panel", 100, 192, 256, 256},
    {"field without focus", 256, 0, 240, 40},
    {"field with focus", 256, 40, 240, 40},
    {"continue mark", 0, 454, 64, 32},
};

// The share of the cell's pixels that are not fully transparent.
double Covered(const Image& sheet, const Cell& c) {
    int drawn = 0;
    for (int y = c.y; y < c.y + c.h; y++)
        for (int x = c.x; x < c.x + c.w; x++) drawn += sheet.alpha(x, y) > 0;
    return double(drawn) / (c.w * c.h);
}

bool SameCell(const Image& sheet, const Cell& a, const Cell& b) {
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++)
            if (memcmp(sheet.pixel(a.x + x, a.y + y), sheet.pixel(b.x + x, b.y + y), 4) != 0) return false;
    return true;
}

TEST_F(GameData, EveryCellOfTheInterfaceSheetIsDrawn) {
    Image sheet = Decode("hud/menu_all.png");
    ASSERT_TRUE(sheet.loaded());
    for (const Cell& c : kSheetCells) {
        ASSERT_LE(c.x + c.w, sheet.w()) << c.what;
        ASSERT_LE(c.y + c.h, sheet.h()) << c.what;
        EXPECT_GT(Covered(sheet, c), 0.1) << c.what;
    }
    // the three looks of a button, and the field's two, tell each other apart
    for (int button = 0; button < 9; button += 3) {
        EXPECT_FALSE(SameCell(sheet, kSheetCells[button], kSheetCells[button + 1]))
            << kSheetCells[button].what;
        EXPECT_FALSE(SameCell(sheet, kSheetCells[button], kSheetCells[button + 2]))
            << kSheetCells[button].what;
        EXPECT_FALSE(SameCell(sheet, kSheetCells[button + 1], kSheetCells[button + 2]))
            << kSheetCells[button].what;
    }
    EXPECT_FALSE(SameCell(sheet, kSheetCells[11], kSheetCells[12]));
}

// The menus show each 64x64 button cell whole, and a button draws within 30
// pixels of its cell's centre: the cell's outermost 2 rows and columns hold
// only alpha 0. A pixel there with any alpha was drawn by a neighbour
// reaching over the boundary (the focused field's glow, say, in the save
// cells' right columns) and would stand as a line beside the button.
TEST_F(GameData, NothingIsDrawnInTheTwoPixelEdgeOfAButtonCell) {
    Image sheet = Decode("hud/menu_all.png");
    ASSERT_TRUE(sheet.loaded());
    const int edge = 2;
    for (int button = 0; button < 9; button++) {
        const Cell& c = kSheetCells[button];
        int drawn = 0, firstX = -1, firstY = -1;
        for (int y = c.y; y < c.y + c.h; y++)
            for (int x = c.x; x < c.x + c.w; x++) {
                bool inEdge =
                    x < c.x + edge || x >= c.x + c.w - edge || y < c.y + edge || y >= c.y + c.h - edge;
                if (!inEdge || sheet.alpha(x, y) == 0) continue;
                if (drawn++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(drawn, 0) << c.what << ": first at (" << firstX << ", " << firstY << ")";
    }
}

// The sprites of the character definitions: id to its images and poses.
struct SpriteInfo {
    std::string displayName;
    std::vector<std::string> images;
    std::map<std::string, std::vector<int>> poses;  // name to its numbers
};

std::map<std::string, SpriteInfo> ReadSprites() {
    std::map<std::string, SpriteInfo> sprites;
    Ini list;
    if (!list.open("characters/characters.ini", "list")) return sprites;
    for (const auto& [id, value] : list.entries) {
        SpriteInfo& s = sprites[id];
        StringParser fields(value, ";");
        s.displayName = fields[0];
        for (int i = 1; i < fields.count(); i++) s.images.push_back(fields[i]);
        Ini group;
        group.open("characters/characters.ini", id);
        for (const auto& [pose, line] : group.entries) {
            StringParser numbers(line, " \t");
            for (int i = 0; i < numbers.count(); i++) s.poses[pose].push_back(numbers.val(i));
        }
    }
    return sprites;
}

TEST_F(GameData, SpritesShowTheirPosesFromTheirOwnImages) {
    std::map<std::string, SpriteInfo> sprites = ReadSprites();
    EXPECT_GE(sprites.size(), 2u);
    for (const auto& [id, s] : sprites) {
        EXPECT_FALSE(s.displayName.empty()) << id;
        ASSERT_FALSE(s.images.empty()) << id;
        std::vector<Image> images;
        for (const std::string& name : s.images) {
            images.push_back(Decode(name));
            EXPECT_TRUE(images.back().loaded()) << id << ": " << name;
        }
        EXPECT_GE(s.poses.size(), 3u) << id;
        EXPECT_TRUE(s.poses.count("default")) << id << ": a character is put down in its pose \"default\"";
        for (const auto& [pose, n] : s.poses) {
            // image srcX srcY srcW srcH: the rectangle lies inside its image
            ASSERT_EQ(n.size(), 5u) << id << ":" << pose;
            ASSERT_TRUE(n[0] >= 0 && n[0] < (int)images.size()) << id << ":" << pose;
            const Image& image = images[n[0]];
            EXPECT_TRUE(n[1] >= 0 && n[2] >= 0 && n[3] > 0 && n[4] > 0 && n[1] + n[3] <= image.w() &&
                        n[2] + n[4] <= image.h())
                << id << ":" << pose;
        }
    }
}

bool SoundOpens(const std::string& path, int* channels = nullptr) {
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return false;
    sf_close(file);
    if (channels) *channels = info.channels;
    return info.frames > 0;
}

TEST_F(GameData, SoundsOpenAsMonoStreams) {
    int files = 0;
    for (const char* dir : {"data/music", "data/sound"}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            int channels = 0;
            EXPECT_TRUE(SoundOpens(entry.path().string(), &channels)) << entry.path();
            // only a mono sound can be panned
            EXPECT_EQ(channels, 1) << entry.path();
            files++;
        }
    }
    EXPECT_GE(files, 5);
}

// One script: its lines by node, as the interpreter reads them.
struct Script {
    std::string name;
    std::map<int, std::map<int, std::string>> nodes;
};

bool PlainNumber(const std::string& s) { return !s.empty() && std::to_string(atoi(s.c_str())) == s; }

// The bytes a script's text may hold: ASCII, and the Polish letters, quotes,
// dash and ellipsis of Windows-1250, which the font draws.
bool Drawable(unsigned char c) {
    static const std::string polish =
        "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF"
        "\x84\x94\x96\x97\x85";
    return (c >= 32 && c < 127) || c == '\t' || polish.find((char)c) != std::string::npos;
}

std::vector<Script> ReadScripts() {
    std::vector<Script> scripts;
    for (const auto& entry : std::filesystem::directory_iterator("data/npc")) {
        Script s;
        s.name = entry.path().filename().string();
        Ini dialog;
        EXPECT_TRUE(dialog.open("npc/" + s.name, "dialog")) << s.name;
        EXPECT_FALSE(dialog.entries.empty()) << s.name << ": no group \"dialog\"";
        for (const auto& [key, value] : dialog.entries) {
            StringParser parts(key, " ");
            bool plain = PlainNumber(parts[0]) &&
                         (parts.count() == 1 || (parts.count() == 2 && PlainNumber(parts[1])));
            int line = parts.count() == 2 ? parts.val(1) : 0;
            // keys the interpreter never looks up are lost lines
            EXPECT_TRUE(plain && key.find("  ") == std::string::npos && line >= -1 && line <= 99)
                << s.name << ": key \"" << key << "\"";
            s.nodes[parts.val(0)][line] = value;
        }
        scripts.push_back(s);
    }
    return scripts;
}

unsigned Sub(const char* word) { return crc32(word); }

// What the scripts name, gathered over all of them, then checked at once.
struct Names {
    std::set<std::string> scripts, saved, loaded;
    std::map<std::string, std::string> spriteOfId;               // from the char add lines
    std::vector<std::pair<std::string, std::string>> posesById;  // char anim ID POSE
};

// Checks one line and notes what it names; `where` says which line it is.
void CheckLine(const Script& s, const std::string& line, const std::string& where,
               const std::map<std::string, SpriteInfo>& sprites, Names& names) {
    for (unsigned char c : line) EXPECT_TRUE(Drawable(c)) << where << ": byte " << int(c);
    StringParser t(line, " \t");
    CommandHandler command = FindCommand(crc32(t[0].c_str()));
    ASSERT_NE(command, nullptr) << where << ": no command \"" << t[0] << "\"";
    auto node = [&](int k) {
        int target = t.val(k);
        EXPECT_TRUE(target == 0 || s.nodes.count(target)) << where << ": no node " << target;
    };
    if (command == CmdBackground && t[1] == "img") {
        EXPECT_TRUE(Decode(t[2]).loaded()) << where;
    }
    if (command == CmdFade && t.count() == 2) {
        EXPECT_TRUE(Decode(t[1]).loaded()) << where;
    }
    if (command == CmdSound) {
        EXPECT_TRUE(SoundOpens("data/sound/" + t[1])) << where;
    }
    if (command == CmdMusic && t[1] != "stop") {
        EXPECT_TRUE(SoundOpens("data/music/" + t[1])) << where;
    }
    if (command == CmdGotoFile) names.scripts.insert(t[1]);
    if (command == CmdSaveGame) names.saved.insert(t[1]);
    if (command == CmdLoadGame) names.loaded.insert(t[1]);
    if (command == CmdGotoNode || command == CmdOption) node(1);
    if (command == CmdIfNode)
        for (int k = 4; k < t.count(); k++) node(k);
    if (command == CmdGotoRandom)
        for (int k = 1; k < t.count(); k++) node(k);
    if (command == CmdSwitchNode)
        for (int k = 2; k < t.count(); k++) node(k);
    if (command != CmdCharacter) return;
    unsigned sub = crc32(t[1].c_str());
    const std::set<unsigned> known = {Sub("add"), Sub("del"),  Sub("clear"), Sub("pos"), Sub("move"),
                                      Sub("top"), Sub("anim"), Sub("name"),  Sub("info")};
    EXPECT_TRUE(known.count(sub)) << where << ": no character command \"" << t[1] << "\"";
    if (sub == Sub("add")) {
        ASSERT_GE(t.count(), 6) << where;
        EXPECT_TRUE(sprites.count(t[5])) << where << ": no sprite " << t[5];
        names.spriteOfId[t[2]] = t[5];
        if (t.count() >= 7) names.posesById.push_back({t[2], t[6]});
        if (t.count() >= 8) names.scripts.insert(t[7]);
    }
    if (sub == Sub("anim")) names.posesById.push_back({t[2], t[3]});
}

TEST_F(GameData, ScriptsUseKnownCommandsAndNameWhatExists) {
    std::map<std::string, SpriteInfo> sprites = ReadSprites();
    std::vector<Script> scripts = ReadScripts();
    Names names;
    std::set<std::string> files;
    for (const Script& s : scripts) {
        files.insert(s.name);
        for (const auto& [node, lines] : s.nodes)
            for (const auto& [line, value] : lines)
                CheckLine(s, value, s.name + " " + std::to_string(node) + " " + std::to_string(line), sprites,
                          names);
    }
    EXPECT_TRUE(files.count("menu.ini")) << "the game starts menu.ini";
    for (const std::string& name : names.scripts) EXPECT_TRUE(files.count(name)) << "no script " << name;
    for (const std::string& slot : names.loaded)
        EXPECT_TRUE(names.saved.count(slot)) << "nothing saves " << slot;
    for (const auto& [id, pose] : names.posesById) {
        ASSERT_TRUE(names.spriteOfId.count(id)) << "no character " << id;
        EXPECT_TRUE(sprites[names.spriteOfId[id]].poses.count(pose)) << id << " has no pose " << pose;
    }
}

}  // namespace
