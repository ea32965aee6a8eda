// fuzz/ini_fuzz.cpp
// Any bytes as a script file: reading group "dialog" must not fail, and what
// it keeps must obey the line rules.
#include <cstdint>
#include <string>

#include "platform/Ini.h"
#include "support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempDataDir dir;
    const std::string bytes((const char*)data, size);
    dir.write("f.ini", bytes);
    Ini ini;
    Check(ini.open("f.ini", "dialog"));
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
