// Words of saved text that hold a 32-bit value, a float's bits most often, in hexadecimal: exact, and read
// back whole or not at all.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The value's hexadecimal digits, after a blank unless the text is still empty.
inline void AppendHexWord(std::string& text, uint32_t value)
{
    char digits[8];
    const auto [end, status] = std::to_chars(digits, digits + 8, value, 16);
    if (!text.empty())
        text += ' ';
    // By count: gcc 12 sees the pointer-pair append as a possibly overlapping copy.
    text.append(digits, status == std::errc() ? size_t(end - digits) : 0);
}

// A word of one to eight hexadecimal digits and nothing else.
inline bool ParseHexWord(std::string_view word, uint32_t& out)
{
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), out, 16);
    return status == std::errc() && end == word.data() + word.size() && word.size() <= 8;
}

// The words of saved text, split on blanks.
inline std::vector<std::string_view> SplitSavedWords(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos)
            break;
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

// The words of saved text we wrote ourselves: one blank between words and none around them, else false (the
// text is damaged).
inline bool SplitWrittenWords(std::string_view text, std::vector<std::string_view>& words)
{
    words = SplitSavedWords(text);
    size_t length = words.empty() ? 0 : words.size() - 1;
    for (std::string_view word : words)
        length += word.size();
    return length == text.size();
}

// A float by its bits: read back with ParseHexFloat it is the same value to the last bit.
inline void AppendHexFloat(std::string& text, float value) { AppendHexWord(text, std::bit_cast<uint32_t>(value)); }

// A word holding a float's bits that is a finite value of at most `limit` in size.
inline bool ParseHexFloat(std::string_view word, float limit, float& out)
{
    uint32_t bits = 0;
    if (!ParseHexWord(word, bits))
        return false;
    out = std::bit_cast<float>(bits);
    return std::isfinite(out) && std::fabs(out) <= limit;
}
