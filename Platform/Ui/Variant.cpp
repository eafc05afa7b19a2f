#include "Platform/Ui/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Platform
{
namespace
{
std::string_view VariantTrimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A whole decimal number, spaces around and a leading '+' allowed.
template <typename TNumber>
bool VariantParseNumber(std::string_view text, TNumber& value)
{
    text = VariantTrimmed(text);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a leading '-' but not '+', so the plus is stepped over here.
    if (first != last && *first == '+')
        ++first;
    TNumber parsed{};
    const auto result = std::from_chars(first, last, parsed);
    // The whole text must be used up: "12.5" read as int32_t stops at the point and fails, and a
    // number out of range is refused through ec.
    if (first == last || result.ec != std::errc() || result.ptr != last)
        return false;
    value = parsed;
    return true;
}

bool VariantEqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}
} // namespace

bool Variant::ToText(std::string& text) const
{
    switch (m_Kind)
    {
    case Kind::Empty:
        text.clear();
        return true;
    case Kind::Missing:
        return false;
    case Kind::Int:
        text = std::to_string(m_Int);
        return true;
    case Kind::Double:
    {
        char buffer[64];
        // Without a precision to_chars writes the shortest digits that read back as the same
        // double, so 0.1 gives "0.1". It adds no terminator, hence the explicit end.
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), m_Double);
        text.assign(buffer, result.ptr);
        return true;
    }
    case Kind::Bool:
        text = m_Int ? "True" : "False";
        return true;
    case Kind::Text:
        text = m_Text;
        return true;
    }
    return false;
}

bool Variant::ToInt(int32_t& value) const
{
    switch (m_Kind)
    {
    case Kind::Empty:
        value = 0;
        return true;
    case Kind::Int:
    case Kind::Bool:
        value = m_Int;
        return true;
    // Truncation lets the bounds lie just outside the int32_t limits: 2147483647.9 passes and
    // gives 2147483647, while 2147483648.0 is refused.
    case Kind::Double:
        // Casting a double outside the range (or NaN) is undefined.
        if (!std::isfinite(m_Double) || m_Double <= -2147483649.0 || m_Double >= 2147483648.0)
            return false;
        value = int32_t(m_Double);
        return true;
    case Kind::Text:
        return VariantParseNumber(m_Text, value);
    case Kind::Missing:
        break;
    }
    return false;
}

bool Variant::ToDouble(double& value) const
{
    switch (m_Kind)
    {
    case Kind::Empty:
        value = 0.0;
        return true;
    case Kind::Int:
    case Kind::Bool:
        value = m_Int;
        return true;
    case Kind::Double:
        value = m_Double;
        return true;
    case Kind::Text:
    {
        double parsed = 0.0;
        // from_chars also reads "inf" and "nan", which the finiteness test turns away.
        if (!VariantParseNumber(m_Text, parsed) || !std::isfinite(parsed))
            return false;
        value = parsed;
        return true;
    }
    case Kind::Missing:
        break;
    }
    return false;
}

bool Variant::ToBool(bool& value) const
{
    if (m_Kind == Kind::Text)
    {
        const std::string_view text = VariantTrimmed(m_Text);
        if (VariantEqualsNoCase(text, "true") || VariantEqualsNoCase(text, "false"))
        {
            value = VariantEqualsNoCase(text, "true");
            return true;
        }
    }
    // Texts other than the two words land here too: "0" gives false, "2.5" true, and "yes" fails.
    double number = 0.0;
    if (!ToDouble(number))
        return false;
    value = number != 0.0;
    return true;
}

std::string Variant::Text() const
{
    std::string text;
    if (!ToText(text))
        text.clear();
    return text;
}

bool operator==(const Variant& a, const Variant& b)
{
    // Kinds must match before values count, so Int 1 equals neither Double 1.0 nor Bool true.
    if (a.m_Kind != b.m_Kind)
        return false;
    switch (a.m_Kind)
    {
    case Variant::Kind::Int:
    case Variant::Kind::Bool:
        return a.m_Int == b.m_Int;
    case Variant::Kind::Double:
        return a.m_Double == b.m_Double;
    case Variant::Kind::Text:
        return a.m_Text == b.m_Text;
    // Empty and Missing carry no value, so two of the same kind are equal.
    default:
        return true;
    }
}
} // namespace Platform
