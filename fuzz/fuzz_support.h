#pragma once
// Small helpers shared by the fuzz targets: a failed property prints what
// went wrong and aborts, which libFuzzer reports as a crash and keeps the
// input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quorvane::fuzz {

[[noreturn]] inline void fail(const std::string& what)
{
    std::fprintf(stderr, "\n*** property failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace quorvane::fuzz

// Fails with the message when the condition does not hold; the message is
// only built then.
#define QV_CHECK(condition, what)                                                                                \
    do {                                                                                                         \
        if (!(condition))                                                                                        \
            ::quorvane::fuzz::fail(what);                                                                        \
    } while (false)

namespace quorvane::fuzz {

// Whether the text shows a value that is not a finite number, spelt as
// printf and to_chars spell it: "nan", "inf" or "infinity" in any letter case
// (with a sign or not), as a word of its own, so "reinforced" is no match.
inline bool mentionsNonFinite(std::string_view text)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    auto isLetter = [&](std::size_t i) { return i < text.size() && lower(text[i]) >= 'a' && lower(text[i]) <= 'z'; };
    auto wordAt = [&](std::size_t i, std::string_view word) {
        if (i + word.size() > text.size())
            return false;
        for (std::size_t k = 0; k < word.size(); ++k)
            if (lower(text[i + k]) != word[k])
                return false;
        return !isLetter(i + word.size());
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = lower(text[i]);
        if (c != 'n' && c != 'i')
            continue;
        if (i > 0 && isLetter(i - 1))
            continue;
        if (wordAt(i, "nan") || wordAt(i, "inf") || wordAt(i, "infinity"))
            return true;
    }
    return false;
}

// The text with bytes outside printable ASCII as \xNN, for failure messages.
inline std::string escaped(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Reads the fuzzer's bytes front to back; past the end every read gives 0.
class ByteReader {
public:
    ByteReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    unsigned char byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string bytes(std::size_t count)
    {
        const std::size_t n = count < size_ - pos_ ? count : size_ - pos_;
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }
    std::string rest() { return bytes(size_ - pos_); }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace quorvane::fuzz
