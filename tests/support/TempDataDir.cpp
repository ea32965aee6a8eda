// tests/support/TempDataDir.cpp
#include "support/TempDataDir.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

TempDataDir::TempDataDir() {
    // The old working directory is saved before the change, so the destructor can go back to it.
    previous = fs::current_path().string();
    // mkdtemp rewrites the six X's in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/mervala-test-XXXXXX";
    root = mkdtemp(pattern);
    fs::create_directories(root + "/data");
    fs::current_path(root);
}

TempDataDir::~TempDataDir() {
    // Leaves root before deleting it; any error from remove_all is ignored.
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

void TempDataDir::write(const std::string& name, const std::string& bytes) const {
    fs::path path = fs::path(root) / "data" / name;
    fs::create_directories(path.parent_path());
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when write returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string TempDataDir::read(const std::string& name) const {
    std::ifstream in(fs::path(root) / "data" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDataDir::exists(const std::string& name) const { return fs::exists(fs::path(root) / "data" / name); }
