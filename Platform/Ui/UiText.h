// Small text helpers shared by the files of this layer only.
#pragma once

#include <string>
#include <string_view>

namespace Platform::UiText
{
// Letter case is folded for A to Z only, never by the process locale.
inline char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// The whole file appended to content; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& content);
} // namespace Platform::UiText
