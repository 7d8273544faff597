// Internal to the engine: bounds-checked access to the parts of a bare CFF font program
// (INDEX structures and DICT data), shared by the code that reads and the code that rewrites
// such programs.
// Ownership: a CffData views bytes it does not own; they must outlive it.
// Threading: any thread (no shared state). Errors: nothing throws; malformed data gives an
// empty result.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace quor::detail {

// An INDEX: count objects, object i spanning [starts[i], starts[i + 1]).
struct CffIndex {
    unsigned count = 0;
    size_t begin = 0;           // position of the INDEX's count field
    size_t end = 0;             // first byte after the INDEX
    std::vector<size_t> starts; // absolute offsets, count + 1 entries (none when count is 0)
};

// One operator of a DICT with the operands before it.
struct CffDictEntry {
    int op = 0;                   // one-byte operators as they are, 12 x as 1200 + x
    std::vector<long> operands;   // integer parts (real numbers read as 0)
    size_t begin = 0;             // first byte of the first operand (or of the operator)
    size_t end = 0;               // first byte after the operator
};

// Operators that hold offsets or sizes in the Top DICT and Font DICTs.
inline constexpr int kCffCharset = 15;
inline constexpr int kCffEncoding = 16;
inline constexpr int kCffCharStrings = 17;
inline constexpr int kCffPrivate = 18;      // operands: size, offset
inline constexpr int kCffSubrs = 19;        // in a Private DICT, relative to its start
inline constexpr int kCffFontBBox = 5;
inline constexpr int kCffRos = 1230;
inline constexpr int kCffFdArray = 1236;
inline constexpr int kCffFdSelect = 1237;

class CffData {
public:
    explicit CffData(std::string_view data) : d_(data) {}

    size_t size() const { return d_.size(); }
    std::string_view bytes(size_t begin, size_t end) const { return d_.substr(begin, end - begin); }
    bool has(size_t pos, size_t n) const { return pos <= d_.size() && n <= d_.size() - pos; }
    unsigned u8(size_t pos) const { return static_cast<unsigned char>(d_[pos]); }
    unsigned u16(size_t pos) const { return (u8(pos) << 8) | u8(pos + 1); }

    std::optional<CffIndex> index(size_t pos) const;
    // The entries of the DICT in [start, end), in order.
    std::optional<std::vector<CffDictEntry>> dict(size_t start, size_t end) const;

private:
    std::string_view d_;
};

// The entry for op, or nullptr.
const CffDictEntry* findEntry(const std::vector<CffDictEntry>& dict, int op);

}  // namespace quor::detail
