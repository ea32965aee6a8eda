// bench/commands_bench.cpp
// Script lines evaluated end to end by the interpreter (tokens, '>' forms,
// dispatch, handler): a typical variable line and a typical text line, one
// at a time, and a batch of 100 such lines with its append to the page.
#include <benchmark/benchmark.h>

#include <string>

#include "scene/Text.h"
#include "story/Dialog.h"
#include "story/Parser.h"
#include "story/game.h"

namespace {

const char* const kSetLine = "set val gold 12";
const char* const kTextLine = "str You have >getStr gold coins.";

// The dialog box as the game sets it up, without a window: the layout
// needs no texture.
Parser& ReadyParser() {
    static bool ready = false;
    if (!ready) {
        Dialog::init();
        for (int c = 0; c < 256; c++) Text::fontRects[c] = Rect{0, 0, 14 + c % 11, 41};
        db.setStr("gold", "12");
        ready = true;
    }
    return Dialog::pars;
}

void BM_TypicalLines(benchmark::State& state) {
    Parser& p = ReadyParser();
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.parse(kSetLine));
        benchmark::DoNotOptimize(p.parse(kTextLine));
        p.pending.clear();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TypicalLines);

// Runs node 1 from line 0 as one batch onto an empty page.
void RunNodeOneAsABatch(Parser& p) {
    p.text->SetText("", true);
    p.node = 1;
    p.line = 0;
    p.delay = 0;
    p.busy = true;
    p.Parse();
}

// Node 1 holds lines 0 to 99, the two kinds alternating; each iteration
// runs the whole node as one batch and appends its text to an empty page.
void BM_BatchOf100Lines(benchmark::State& state) {
    Parser& p = ReadyParser();
    p.script.entries.clear();
    for (int k = 0; k < 100; k++) p.script.entries["1 " + std::to_string(k)] = k % 2 ? kTextLine : kSetLine;
    p.state = PARSER_TEXT;
    for (auto _ : state) {
        RunNodeOneAsABatch(p);
        benchmark::DoNotOptimize(p.text->letterCount);
    }
    state.counters["letters"] = p.text->letterCount;
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_BatchOf100Lines)->Unit(benchmark::kMicrosecond);

// A batch of 100 variable lines: no text, so no layout; the interpreter alone.
void BM_BatchOf100SetLines(benchmark::State& state) {
    Parser& p = ReadyParser();
    p.script.entries.clear();
    for (int k = 0; k < 100; k++) p.script.entries["1 " + std::to_string(k)] = kSetLine;
    p.state = PARSER_TEXT;
    for (auto _ : state) {
        RunNodeOneAsABatch(p);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_BatchOf100SetLines)->Unit(benchmark::kMicrosecond);

}  // namespace
