// story/Database.h
// A store of named variables, strings and 32-bit integers in two separate
// maps, bound to a file under "data/". The store file is little-endian:
// the string section, then the integer section, keys in byte-wise order.
#pragma once
#include <map>
#include <string>

// The lines printed, with the path, when a store's file cannot be opened.
inline const char* const DB_SAVE_OPEN_FAILED = "FAIL: Database.save: Nie udalo sie otworzyc pliku \"%s\"\n";
inline const char* const DB_LOAD_OPEN_FAILED = "FAIL: Database.load: Nie udalo sie otworzyc pliku \"%s\"\n";

class Database {
public:
    std::string file;  // the bound name, without "data/"; empty until bound
    std::map<std::string, std::string> strs;
    std::map<std::string, int> vals;

    Database() = default;
    explicit Database(std::string name);  // binds and loads the name
    ~Database();                          // writes the store back to its bound name
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool save(std::string name);  // the binding stays as it is
    bool load(std::string name);  // binds (also when the file is missing), empties, reads
    void clear();                 // empties both maps; binding and file stay

    void setVal(std::string key, int value);  // an empty key is ignored
    int getVal(std::string key);              // 0 when absent; never inserts
    void setStr(std::string key, std::string value);
    std::string getStr(std::string key);  // empty when absent; never inserts
};
