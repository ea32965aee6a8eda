// bench/database_bench.cpp
// Loading and saving a large store, and reading names that are not there.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "QuietStdout.h"
#include "story/Database.h"

// Counts every allocation of the benchmark program, so that a benchmark can
// report how many its loop made. Kept out of line, so that the compiler
// does not pair malloc and free across them.
static std::atomic<long> allocations{0};
__attribute__((noinline)) void* operator new(size_t size) {
    allocations++;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept { std::free(p); }

static const int kVariables = 100000;

// A fresh working directory with its data/, removed again at the end.
struct BenchDir {
    std::string previous = std::filesystem::current_path();
    std::string root;
    BenchDir() {
        char pattern[] = "/tmp/mervala-bench-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/data");
        std::filesystem::current_path(root);
    }
    ~BenchDir() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }
};

static void fill(Database& db) {
    for (int i = 0; i < kVariables / 2; i++) {
        db.setStr("story_text_" + std::to_string(i), "a value of moderate length " + std::to_string(i));
        db.setVal("story_count_" + std::to_string(i), i * 7);
    }
}

static void BM_DatabaseSave(benchmark::State& state) {
    BenchDir dir;
    Database db;
    fill(db);
    for (auto _ : state) benchmark::DoNotOptimize(db.save("bench.bin"));
    state.SetItemsProcessed(state.iterations() * kVariables);
}
BENCHMARK(BM_DatabaseSave)->Unit(benchmark::kMillisecond);

static void BM_DatabaseLoad(benchmark::State& state) {
    BenchDir dir;
    {
        Database db;
        fill(db);
        db.save("bench.bin");
    }
    Database db;
    QuietStdout quiet;
    for (auto _ : state) benchmark::DoNotOptimize(db.load("bench.bin"));
    db.file.clear();
    state.SetItemsProcessed(state.iterations() * kVariables);
}
BENCHMARK(BM_DatabaseLoad)->Unit(benchmark::kMillisecond);

// A missing name is looked up only: no entry is inserted, nothing allocated.
static void BM_DatabaseGetMissing(benchmark::State& state) {
    Database db;
    fill(db);
    const std::string missing = "not_there";
    long before = allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.getVal(missing));
        benchmark::DoNotOptimize(db.getStr(missing));
    }
    state.counters["allocs_per_lookup"] =
        benchmark::Counter((double)(allocations - before) / (2.0 * state.iterations()));
    state.counters["entries"] = (double)(db.strs.size() + db.vals.size());
}
BENCHMARK(BM_DatabaseGetMissing);
