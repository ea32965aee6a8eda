// fuzz/ini_fuzz.cpp
// Any bytes as a script file: reading group "dialog" must not fail, and what
// it keeps must obey the line rules.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Ini.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// A temporary working directory with its data/, removed at exit.
struct DataDir {
    std::filesystem::path root;
    DataDir() {
        char pattern[] = "/tmp/mervala-fuzz-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root / "data");
        std::filesystem::current_path(root);
    }
    ~DataDir() { std::filesystem::remove_all(root); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DataDir dir;
    std::ofstream("data/f.ini", std::ios::binary).write((const char*)data, (std::streamsize)size);
    Ini ini;
    Check(ini.open("f.ini", "dialog"));
    const std::string bytes((const char*)data, size);
    for (const auto& [key, value] : ini.entries) {
        Check(!key.empty() && key[0] != ';' && key[0] != '[');
        Check(key.find('\n') == std::string::npos && value.find('\n') == std::string::npos);
        Check(key.size() <= 1024);
        // A pair is a piece of one line: its key starts the line.
        Check(bytes.find(key) != std::string::npos);
    }
    std::string key, value;
    size_t walked = 0;
    for (bool more = ini.getFirst(key, value); more; more = ini.getNext(key, value)) ++walked;
    Check(walked == ini.entries.size());
    return 0;
}
