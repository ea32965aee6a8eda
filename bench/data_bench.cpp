// bench/data_bench.cpp
// The interpreter's hot paths over data: hashing command words, tokenizing
// script lines, and reading a script file's group.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Ini.h"
#include "platform/StringParser.h"
#include "platform/crc32.h"

namespace {

// Twenty-four command words, three rows of eight; each iteration hashes all of them.
const char* const kWords[] = {"say",  "str",   "strnl", "nl",      "clear",  "strval", "strstr", "shadow",
                              "col",  "shcol", "font",  "param",   "hide",   "w8",     "stop",   "seti",
                              "setb", "npc",   "rand",  "switchi", "switch", "char",   "setbg",  "music"};

void Crc32OfCommandWords(benchmark::State& state) {
    size_t bytes = 0;
    // The total length is summed once, outside the timed loop, so the bytes reported per iteration
    // are the letters of all 24 words.
    for (const char* word : kWords) bytes += std::char_traits<char>::length(word);
    for (auto _ : state)
        for (const char* word : kWords) benchmark::DoNotOptimize(crc32(word));
    state.SetBytesProcessed((int64_t)(state.iterations() * bytes));
    state.SetItemsProcessed((int64_t)(state.iterations() * (sizeof kWords / sizeof kWords[0])));
}
BENCHMARK(Crc32OfCommandWords);

void TokenizeScriptLine(benchmark::State& state) {
    const std::string line = "char walk mage 420 300 2.5 \t>getVal steps >getStr target ok!";  // 60 bytes
    StringParser tokens("", " \t");
    for (auto _ : state) {
        // Each iteration assigns the same 60-byte line again, so every pass tokenizes identical
        // input.
        tokens = line;
        benchmark::DoNotOptimize(tokens.count());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * line.size()));
    state.counters["line_bytes"] = (double)line.size();
}
BENCHMARK(TokenizeScriptLine);

// A script whose "dialog" group is about 1 MB, between two other groups.
class ScriptFile {
public:
    std::string root;
    size_t groupBytes = 0;
    ScriptFile() {
        // mkdtemp fills in the XXXXXX of this local array in place; root copies the name before
        // the array goes out of scope.
        char pattern[] = "/tmp/mervala-bench-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/data/npc");
        std::ofstream out(root + "/data/npc/big.ini", std::ios::binary);
        out << "[list]\nmage=Old Mage;mage.png\n[dialog]\n";
        // Whole nodes of 100 lines are written until the count reaches 1 MiB (1048576 bytes), so
        // the group ends somewhat past that size.
        for (int node = 1; groupBytes < (1u << 20); ++node)
            for (int line = 0; line < 100; ++line) {
                std::string text = std::to_string(node) + " " + std::to_string(line) +
                                   "=say Witaj wedrowcze, droga do miasta jest dluga.\r\n";
                // Only the group's own lines are counted, not the section headers or the other
                // groups, so the reported bytes are the group's alone.
                groupBytes += text.size();
                out << text;
            }
        out << "[other]\n1 0=stop\n";
        previous = std::filesystem::current_path();
        // The benchmark's relative path resolves against this temporary root; the destructor
        // restores the old directory before removing root.
        std::filesystem::current_path(root);
    }
    ~ScriptFile() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }

private:
    std::filesystem::path previous;
};

void IniOpenScriptGroup(benchmark::State& state) {
    ScriptFile file;
    Ini script;
    for (auto _ : state) {
        // The same group is reopened from the file on each iteration.
        script.open("npc/big.ini", "dialog");
        benchmark::DoNotOptimize(script.entries.size());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * file.groupBytes));
    state.counters["entries"] = (double)script.entries.size();
}
BENCHMARK(IniOpenScriptGroup)->Unit(benchmark::kMillisecond);

}  // namespace
