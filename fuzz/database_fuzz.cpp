// fuzz/database_fuzz.cpp
// Any bytes as a variable store: loading must not fail unsafely, and what
// was loaded, saved and loaded again must be the same store. A string whose
// value is empty reads the same as a missing one (the file has no room for
// it), so the comparison leaves those out.
#include <cstdint>
#include <string>

#include "story/Database.h"
#include "support/FuzzWorld.h"

namespace {

std::map<std::string, std::string> WithoutEmpty(const std::map<std::string, std::string>& strs) {
    std::map<std::string, std::string> kept;
    for (const auto& [key, value] : strs)
        if (!value.empty()) kept.emplace(key, value);
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempDataDir dir;
    static MemoryData memory(dir);
    dir.write("in.bin", std::string((const char*)data, size));
    Database first, second;
    first.load("in.bin");
    Check(first.save("out.bin"));
    Check(second.load("out.bin"));
    Check(WithoutEmpty(first.strs) == WithoutEmpty(second.strs));
    Check(first.vals == second.vals);
    // The same store is written the same way every time.
    if (WithoutEmpty(first.strs).size() == first.strs.size()) {
        const std::string once = dir.read("out.bin");
        Check(second.save("out.bin"));
        Check(dir.read("out.bin") == once);
    }
    first.file.clear();  // nothing written back at destruction
    second.file.clear();
    return 0;
}
