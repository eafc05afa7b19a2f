// Letter case of the game's names, shared by the platform layers: folded for A to Z only, never by the
// process locale, so that every machine matches names alike.
#pragma once

#include <string_view>

namespace Platform
{
inline char LowerAscii(char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch; }

inline bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}
} // namespace Platform
