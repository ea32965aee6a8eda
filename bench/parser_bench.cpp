// bench/parser_bench.cpp
// The interpreter's cost per line and per batch: tokenizing, the '>' forms,
// the dispatch by CRC-32 and the handler, on a script already in memory.
#include <benchmark/benchmark.h>

#include <string>

#include "scene/Text.h"
#include "story/Parser.h"
#include "story/game.h"

namespace {

const char* const kLines[] = {
    "set val gold 12",
    "ifi val gold 12 3 4",
    "seti 7",
    "nothing known here at all",
    "ifi val >getStr which 12 >getVal goal 4",
};

void BM_EvaluateLine(benchmark::State& state) {
    Parser p;
    db.setStr("which", "gold");
    const std::string line = kLines[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(p.parse(line));
    state.SetLabel(line);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateLine)->DenseRange(0, 4);

// A node of 100 lines run as one batch, as a frame does.
void BM_Batch(benchmark::State& state) {
    Parser p;
    Text text;
    p.text = &text;
    for (int i = 0; i < 100; ++i) {
        std::string onward = std::to_string(i + 1);  // the branch goes on at the next line
        p.script.entries["1 " + std::to_string(i)] =
            i % 2 ? "set val gold 12" : "ifi val gold 12 " + onward + " " + onward;
    }
    p.state = PARSER_TEXT;
    for (auto _ : state) {
        p.node = 1;
        p.line = 0;
        p.busy = true;
        p.Parse();
    }
    state.SetItemsProcessed(state.iterations() * 100);
    dialbg.clear();
}
BENCHMARK(BM_Batch);

}  // namespace
