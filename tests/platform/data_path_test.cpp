// tests/platform/data_path_test.cpp
// The one rule for names of files under "data/", and every opener that
// holds to it: text files and script groups, images, sounds and music.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Engine.h"
#include "platform/File.h"
#include "platform/Ini.h"
#include "platform/Sound.h"
#include "support/GlTest.h"
#include "support/TempDataDir.h"
#include "support/Tone.h"

namespace fs = std::filesystem;

namespace {

// data/ with a file, a directory, a pipe, a link to a device and a link to
// the file; beside data/ a file that no name may reach.
void MakeEntries(const TempDataDir& dir) {
    dir.write("a.txt", "[g]\nk=v\n");
    dir.write("sub/b.txt", "b");
    fs::create_directory(dir.root + "/data/dir");
    ASSERT_EQ(mkfifo((dir.root + "/data/pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.root + "/data/zero");
    fs::create_symlink("a.txt", dir.root + "/data/link.txt");
    std::ofstream(dir.root + "/outside.txt") << "[g]\nk=outside\n";
}

struct NameCase {
    std::string name;
    bool allowed;
};
const NameCase kNames[] = {
    {"a.txt", true},         {"sub/b.txt", true},
    {"link.txt", true},     // a link to a regular file inside
    {"missing.txt", true},  // nothing there yet: opening finds it missing
    {"./a.txt", true},       {"...", true},
    {"..a", true},           {"", false},
    {"dir", false},          {"dir/", false},
    {"pipe", false},         {"zero", false},
    {"/etc/passwd", false},  {"../outside.txt", false},
    {"sub/../a.txt", false}, {"sub/..", false},
    {"..", false},           {std::string("a.txt\0/../x", 11), false},
};

}  // namespace

TEST(DataPath, AllowsRelativeNamesOfRegularFilesInsideTheDataDirectory) {
    TempDataDir dir;
    MakeEntries(dir);
    for (const NameCase& c : kNames) EXPECT_EQ(DataPathAllowed(c.name), c.allowed) << c.name;
}

// A pipe would block the open until a writer came; the link to the device
// would be read without end.
TEST(DataPath, TextFilesAndGroupsOpenOnlyAllowedNames) {
    TempDataDir dir;
    MakeEntries(dir);
    for (const char* name : {"../outside.txt", "pipe", "zero", "/dev/zero", "dir"}) {
        File f;
        EXPECT_FALSE(f.Open(name)) << name;
        EXPECT_FALSE(f.Good()) << name;
        Ini ini;
        EXPECT_FALSE(ini.open(name, "g")) << name;
        EXPECT_TRUE(ini.entries.empty()) << name;
    }
    Ini inside;
    ASSERT_TRUE(inside.open("link.txt", "g"));
    EXPECT_EQ(inside.entries["k"], "v");
}

class DataPathImages : public GlTest {
protected:
    TempDataDir dir;
    void TearDown() override {
        while (!srfInfos.empty()) engine.FreeIMG(srfInfos.begin()->second.surface);
    }
};

TEST_F(DataPathImages, RefusedNamesLoadAsMissingImages) {
    MakeEntries(dir);
    WriteSolidTga(dir.root + "/data/in.tga", 4, 4, kRed);
    WriteSolidTga(dir.root + "/out.tga", 4, 4, kRed);
    testing::internal::CaptureStdout();
    Surface inside = engine.LoadIMG("in.tga");
    Surface outside = engine.LoadIMG("../out.tga");
    Surface pipe = engine.LoadIMG("pipe");
    Surface device = engine.LoadIMG("zero");
    std::string log = testing::internal::GetCapturedStdout();
    if (inside.texture == 0) GTEST_SKIP() << "no window";
    EXPECT_EQ(outside.texture, 0u);
    EXPECT_EQ(outside.width, 0);
    EXPECT_EQ(pipe.texture, 0u);
    EXPECT_EQ(device.texture, 0u);
    EXPECT_NE(log.find("Wczytano ../out.tga 0\nWczytano pipe 0\nWczytano zero 0\n"), std::string::npos)
        << log;
    EXPECT_EQ(srfInfos.at("../out.tga").refCount, 1);  // cached like any failed load
}

class DataPathSound : public ::testing::Test {
protected:
    TempDataDir dir;
    void SetUp() override {
        WaveOutputPath();
        fs::create_directories("data/sound");
        fs::create_directories("data/music");
        testing::internal::CaptureStdout();
        bool opened = Sound::init();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(opened);
    }
    void TearDown() override {
        Sound::musics.clear();
        for (Sound::Effect& e : Sound::channels) e = Sound::Effect();
        Sound::dev.reset();
    }
};

TEST_F(DataPathSound, RefusedNamesPlayNothingAndAreStillLogged) {
    const Tone tone = {440, 0, 0.3, 1, 0.4};
    ASSERT_TRUE(WriteTone("data/sound/in.wav", tone));
    ASSERT_TRUE(WriteTone("out.wav", tone));
    ASSERT_EQ(mkfifo("data/sound/pipe.wav", 0600), 0);
    testing::internal::CaptureStdout();
    Sound::playSound(0, "in.wav", 100, 0.0f);
    Sound::playSound(1, "../../out.wav", 100, 0.0f);
    Sound::playSound(2, "pipe.wav", 100, 0.0f);
    Sound::playMusic("../../out.wav", 100, 0.0f);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Sound::channels[0].stream);
    EXPECT_FALSE(Sound::channels[1].stream);
    EXPECT_FALSE(Sound::channels[2].stream);
    ASSERT_EQ(Sound::musics.size(), 1u);
    EXPECT_FALSE(Sound::musics.front().stream);
    EXPECT_EQ(log,
              "Odtwarzanie dzwieku data/sound/in.wav, 0 100 0.000000\n"
              "Odtwarzanie dzwieku data/sound/../../out.wav, 1 100 0.000000\n"
              "Odtwarzanie dzwieku data/sound/pipe.wav, 2 100 0.000000\n"
              "Odtwarzanie muzyki data/music/../../out.wav, 100 0.000000\n");
}
