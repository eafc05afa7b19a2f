// A small value of one of a few kinds, as the editors' grid cells, row data and property texts carry
// them: empty, missing (an optional argument left out), a 32-bit integer, a double, a bool or a text.
// Conversions answer false where the value does not convert (a text that is no number), never throw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform
{
class Variant
{
  public:
    enum class Kind : uint8_t
    {
        Empty,
        Missing,
        Int,
        Double,
        Bool,
        Text,
    };

    Variant() = default;
    Variant(int32_t value) : m_Kind(Kind::Int), m_Int(value) {}
    Variant(double value) : m_Kind(Kind::Double), m_Double(value) {}
    Variant(bool value) : m_Kind(Kind::Bool), m_Int(value ? 1 : 0) {}
    Variant(std::string_view text) : m_Kind(Kind::Text), m_Text(text) {}
    Variant(const char* text) : m_Kind(Kind::Text), m_Text(text ? text : "") {}
    static Variant MissingArgument()
    {
        Variant value;
        value.m_Kind = Kind::Missing;
        return value;
    }

    Kind GetKind() const { return m_Kind; }
    bool IsEmpty() const { return m_Kind == Kind::Empty; }
    bool IsMissing() const { return m_Kind == Kind::Missing; }

    // Empty gives "", a bool "True"/"False" (the grid's own words), a double its shortest exact form;
    // false only for a missing value.
    bool ToText(std::string& text) const;
    // A text must be a whole decimal number (spaces around allowed) within 32 bits; a double must be
    // finite and in range (truncated toward zero); empty gives 0.
    bool ToInt(int32_t& value) const;
    bool ToDouble(double& value) const;
    // Numbers: non-zero; texts: "True"/"False" (any case) or a number.
    bool ToBool(bool& value) const;
    // The text, or "" where ToText fails.
    std::string Text() const;

    friend bool operator==(const Variant& a, const Variant& b);

  private:
    Kind m_Kind = Kind::Empty;
    int32_t m_Int = 0;
    double m_Double = 0.0;
    std::string m_Text;
};
} // namespace Platform
