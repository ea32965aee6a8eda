// fuzz/string_parser_fuzz.cpp
// A delimiter set, a text and a list of edits from the input: after every
// edit the token table must be exactly the runs of non-separators.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/StringParser.h"
#include "support/FuzzWorld.h"

namespace {

// A zero byte counts as a separator too, alongside each byte of the delimiter set.
bool IsSeparator(const StringParser& p, char c) {
    return c == 0 || p.delimiters.find(c) != std::string::npos;
}

// Walks the table as (start, length) pairs in order. Each token must be non-empty, lie inside the
// text and start after the previous one. It holds only non-separators and has a separator or a
// text end on both sides, and every byte outside tokens is a separator. For example, "ab  c" with
// delimiter ' ' must give (0,2) and (4,1).
void CheckTokens(const StringParser& p) {
    Check(p.items.size() % 2 == 0);
    size_t position = 0;
    for (int i = 0; i < p.count(); ++i) {
        const size_t start = p.items[2 * i], length = p.items[2 * i + 1];
        Check(length >= 1 && start >= position && start + length <= p.text.size());
        for (size_t k = position; k < start; ++k) Check(IsSeparator(p, p.text[k]));
        for (size_t k = start; k < start + length; ++k) Check(!IsSeparator(p, p.text[k]));
        Check(start == 0 || IsSeparator(p, p.text[start - 1]));
        position = start + length;
        Check(position == p.text.size() || IsSeparator(p, p.text[position]));
    }
    for (size_t k = position; k < p.text.size(); ++k) Check(IsSeparator(p, p.text[k]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte picks 0 to 3 delimiters and the second a text of up to 255 bytes; take clips
    // each to what is left, so a short input gives shorter strings.
    const size_t delimiterCount = data[0] % 4, textSize = data[1];
    size_t at = 2;
    auto take = [&](size_t n) {
        n = std::min(n, size - at);
        std::string s((const char*)data + at, n);
        at += n;
        return s;
    };
    std::string delimiters = take(delimiterCount);
    StringParser p(take(textSize), delimiters);
    CheckTokens(p);
    while (at + 2 <= size) {
        // The index is read as signed, -128 to 127, so edits also reach negative and past-the-end
        // tokens.
        const int op = data[at] % 5, index = (int8_t)data[at + 1];
        at += 2;
        switch (op) {
        case 0:
            p.del(index);
            break;
        case 1:
            // An optional third byte widens the range by 0 to 3 tokens; with no byte left it is
            // one token.
            p.del(index, index + (at < size ? data[at++] % 4 : 0));
            break;
        case 2:
            p.ins(index, take(at < size ? data[at++] % 8 : 0));
            break;
        case 3:
            p.swap(index, take(at < size ? data[at++] % 8 : 0));
            break;
        case 4:
            p.show(index);
            p.val(index);
            p.valf(index);
            p.isVal(index);
            break;
        }
        CheckTokens(p);
    }
    return 0;
}
