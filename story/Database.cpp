// story/Database.cpp
#include "story/Database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "platform/File.h"

static const char FILEPATH[] = "data/";

static const char* const WRITE_FAILED = "FAIL: Database.save: Zapis nie powiodl sie (str)\n";

// ---------------------------------------------------------------- writing

// Writes through a buffer of its own; after a failed write it writes nothing.
struct FileWriter {
    int fd;
    bool failed = false;
    size_t used = 0;
    char buffer[1 << 16];

    explicit FileWriter(int fd) : fd(fd) {}
    void bytes(const char* data, size_t n) {
        if (used + n > sizeof buffer) flush();
        if (n > sizeof buffer) {
            writeAll(data, n);
            return;
        }
        memcpy(buffer + used, data, n);
        used += n;
    }
    void u32(uint32_t v) {
        char b[4] = {(char)(v & 0xFF), (char)((v >> 8) & 0xFF), (char)((v >> 16) & 0xFF), (char)(v >> 24)};
        bytes(b, 4);
    }
    void text(const std::string& s) {
        u32((uint32_t)s.size());
        bytes(s.data(), s.size());
    }
    // True when everything so far reached the file.
    bool flush() {
        writeAll(buffer, used);
        used = 0;
        return !failed;
    }

private:
    void writeAll(const char* data, size_t n) {
        while (!failed && n > 0) {
            ssize_t done = write(fd, data, n);
            if (done <= 0) {
                failed = true;
                return;
            }
            data += done;
            n -= (size_t)done;
        }
    }
};

static bool writeStrings(FileWriter& out, const std::map<std::string, std::string>& strs) {
    out.u32((uint32_t)strs.size());
    for (const auto& [key, value] : strs) {
        out.text(key);
        out.text(value);
    }
    return out.flush();
}

static bool writeIntegers(FileWriter& out, const std::map<std::string, int>& vals) {
    out.u32((uint32_t)vals.size());
    for (const auto& [key, value] : vals) {
        out.text(key);
        out.u32((uint32_t)value);
    }
    return out.flush();
}

// What opening the file for writing would allow: no file that the user may
// not write.
static bool canReplace(const std::string& path) {
    return access(path.c_str(), F_OK) != 0 || access(path.c_str(), W_OK) == 0;
}

// One fixed name beside the target, hidden by its leading dot: each save
// reuses it, so an interrupted save leaves at most one such file per target.
static std::string tempPathFor(const std::string& path) {
    size_t slash = path.rfind('/');
    return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".tmp";
}

// The new file takes the old one's permissions, or those a plain create would give.
static mode_t modeFor(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

static void syncDirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    int fd = open(path.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The store is written to a temporary file beside the target, flushed to
// disk and renamed over it: a failure or a crash midway leaves the old file
// whole. A link at the temporary name is not followed.
bool Database::save(std::string name) {
    if (name.size() < 2) return false;
    std::string path = FILEPATH + name;
    if (!DataPathAllowed(name) || !canReplace(path)) {
        printf(DB_SAVE_OPEN_FAILED, path.c_str());
        return false;
    }
    std::string temp = tempPathFor(path);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        printf(DB_SAVE_OPEN_FAILED, path.c_str());
        return false;
    }
    auto out = std::make_unique<FileWriter>(fd);
    bool ok = fchmod(fd, modeFor(path)) == 0 && writeStrings(*out, strs) && writeIntegers(*out, vals);
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        printf(WRITE_FAILED);
        unlink(temp.c_str());
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

// ---------------------------------------------------------------- reading

// A cursor over the file's bytes. A read past the end fails and every read
// after it fails too, as on a stream; a length larger than what is left is
// such a read, so nothing is ever reserved for it.
struct ByteReader {
    std::string_view bytes;
    size_t pos = 0;
    bool failed = false;

    bool take(size_t n, std::string_view& out) {
        if (failed || bytes.size() - pos < n) {
            failed = true;
            return false;
        }
        out = bytes.substr(pos, n);
        pos += n;
        return true;
    }
    bool u32(uint32_t& out) {
        std::string_view b;
        if (!take(4, b)) return false;
        out = (uint32_t)(uint8_t)b[0] | (uint32_t)(uint8_t)b[1] << 8 | (uint32_t)(uint8_t)b[2] << 16 |
              (uint32_t)(uint8_t)b[3] << 24;
        return true;
    }
    // A key or a value ends at its first NUL byte.
    bool text(uint32_t n, std::string& out) {
        std::string_view b;
        if (!take(n, b)) return false;
        out.assign(b.substr(0, b.find('\0')));
        return true;
    }
};

static bool readFile(const std::string& path, std::string& out) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        fclose(f);
        return false;
    }
    out.reserve((size_t)st.st_size);
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
    fclose(f);
    return true;
}

enum SectionEnd { SECTION_DONE, SECTION_STOP };

static SectionEnd readStrings(ByteReader& in, uint32_t count, Database& db) {
    for (uint32_t i = 0; i < count; i++) {
        uint32_t keyLen, valueLen;
        std::string key, value;
        if (!in.u32(keyLen)) return SECTION_DONE;
        if (keyLen == 0) {
            printf("FAIL: Database.load: Zerowa dlugosc klucza (str)\n");
            return SECTION_STOP;
        }
        if (!in.text(keyLen, key) || !in.u32(valueLen)) return SECTION_DONE;
        if (valueLen == 0) {
            printf("FAIL: Database.load: Zerowa dlugosc klucza (str) - %u\n", (unsigned)in.pos);
            continue;
        }
        if (!in.text(valueLen, value)) return SECTION_DONE;
        db.setStr(std::move(key), std::move(value));
    }
    return SECTION_DONE;
}

static void readIntegers(ByteReader& in, uint32_t count, Database& db) {
    for (uint32_t i = 0; i < count; i++) {
        uint32_t keyLen, value;
        std::string key;
        if (!in.u32(keyLen)) return;
        if (keyLen == 0) {
            printf("FAIL: Database.load: Zerowa dlugosc klucza (val) - %u\n", (unsigned)in.pos);
            if (!in.u32(value)) return;
            continue;
        }
        if (!in.text(keyLen, key) || !in.u32(value)) return;
        db.setVal(std::move(key), (int)value);
    }
}

bool Database::load(std::string name) {
    if (name.size() < 2) return false;
    file = name;
    clear();
    std::string path = FILEPATH + name;
    std::string bytes;
    try {
        if (!DataPathAllowed(name) || !readFile(path, bytes)) {
            printf(DB_LOAD_OPEN_FAILED, path.c_str());
            return false;
        }
    } catch (const std::bad_alloc&) {
        printf("FAIL: Database.load: Nie udalo sie zajac pamieci na klucz (str)\n");
        return false;
    }
    ByteReader in{bytes};
    uint32_t count = 0;
    in.u32(count);
    printf("INFO: Database.load: Ilosc zmiennych tekstowych: %u\n", count);
    try {
        if (count > 0 && readStrings(in, count, *this) == SECTION_STOP) return false;
    } catch (const std::bad_alloc&) {
        printf("FAIL: Database.load: Nie udalo sie zajac pamieci na klucz (str)\n");
        return false;
    }
    count = 0;
    in.u32(count);
    printf("INFO: Database.load: Ilosc zmiennych liczbowych: %u\n", count);
    try {
        readIntegers(in, count, *this);
    } catch (const std::bad_alloc&) {
        printf("FAIL: Database.load: Nie udalo sie zajac pamieci na klucz (val)\n");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the rest

// Inserts or overwrites; an empty key is ignored. Files come in key order,
// so a key above the last one goes straight to the end without a search.
template <class Map, class Value>
static void put(Map& map, std::string&& key, Value value) {
    if (key.empty()) return;
    if (map.empty() || map.rbegin()->first < key) {
        map.emplace_hint(map.end(), std::move(key), std::move(value));
    } else {
        map[std::move(key)] = std::move(value);
    }
}

Database::Database(std::string name) : file(name) { load(std::move(name)); }

Database::~Database() { save(file); }

void Database::clear() {
    strs.clear();
    vals.clear();
}

void Database::setVal(std::string key, int value) { put(vals, std::move(key), value); }

int Database::getVal(std::string key) {
    auto it = vals.find(key);
    return it == vals.end() ? 0 : it->second;
}

void Database::setStr(std::string key, std::string value) { put(strs, std::move(key), std::move(value)); }

std::string Database::getStr(std::string key) {
    auto it = strs.find(key);
    return it == strs.end() ? std::string() : it->second;
}
