/*
 * Turns property values into the cell values of a property grid and back, and builds the sorted
 * choice texts such a cell offers. Reading a property formats it by kind, mostly as text. Writing
 * one goes the other way: the cell is converted, refused if it does not convert or is not finite,
 * clamped to the property's limits where it has them, and then handed to the property's setter.
 * Nothing is written before the whole value has passed, so a refused vector never changes just
 * some of its components. The functions share no state.
 */
#include "Libs/Editor/PropertyEditors/PropertyValues.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/ValueConversion.h"

namespace
{
// The cast matters where char is signed: a byte above 127 would be negative and count as a blank,
// eating letters of 8-bit text. Control characters count as blanks too.
bool PropertyValueIsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string PropertyValueTrimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && PropertyValueIsBlank(text[first]))
        ++first;
    while (last > first && PropertyValueIsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The whole text as a decimal number, or false.
bool PropertyValueReadWhole(const std::string& text, double& result)
{
    // Without this test an empty text would pass as 0: strtod would read nothing, and its end
    // pointer would equal the end of the text.
    if (text.empty())
        return false;
    // strtod would take hexadecimal and "inf"; the grid's numbers are decimal.
    for (const char c : text)
    {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old error would refuse a
    // good number. "1e999" is refused through it, and "1.5.2" because reading stops before the
    // second point.
    errno = 0;
    result = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && errno == 0 && std::isfinite(result);
}

bool PropertyValueRoundToInt(double number, int32_t& result)
{
    if (!std::isfinite(number))
        return false;
    // Half to even, as the grid's number rules round.
    const double rounded = std::nearbyint(number);
    // Checked on the rounded number and before the cast, which is undefined outside the range.
    // 2147483647.4 rounds to 2147483647 and passes; 2147483647.5 rounds to 2147483648 and fails.
    if (rounded < double(std::numeric_limits<int32_t>::min()) || rounded > double(std::numeric_limits<int32_t>::max()))
        return false;
    result = int32_t(rounded);
    return true;
}

// Null when the property has no limits, which the callers take as "do not clamp".
const cMinMaxAttribute* PropertyValueLimits(const cProperty* property)
{
    return dynamic_cast<const cMinMaxAttribute*>(property->GetAttribute(kAttributeLimits));
}

float PropertyValueClamp(float value, const cMinMaxAttribute* limits)
{
    if (limits == nullptr)
        return value;
    if (value > limits->GetMax())
        return limits->GetMax();
    if (value < limits->GetMin())
        return limits->GetMin();
    return value;
}

// A limit as an int, truncated toward zero; limits beyond 32 bits are held at its ends.
int32_t PropertyValueIntLimit(float limit)
{
    // NaN has no integer value and would slip past both range tests below into the cast.
    if (std::isnan(limit))
        return 0;
    const double truncated = std::trunc(double(limit));
    if (truncated <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    // The test includes equality because the largest 32-bit integer as a float is already
    // 2147483648, one too many for the cast. Ordinary limits just lose their fraction: 2.9 gives 2
    // and -2.9 gives -2.
    if (truncated >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(truncated);
}

bool PropertyValueFinite(std::initializer_list<float> components)
{
    return std::all_of(components.begin(), components.end(), [](float c) { return std::isfinite(c); });
}
} // namespace

bool VariantToInt(const Platform::Variant& value, int32_t& result)
{
    switch (value.GetKind())
    {
    // An empty cell reads as 0 and succeeds, unlike an empty text, which PropertyValueReadWhole
    // refuses.
    case Platform::Variant::Kind::Empty:
        result = 0;
        return true;
    case Platform::Variant::Kind::Int:
        return value.ToInt(result);
    case Platform::Variant::Kind::Bool:
    {
        bool flag = false;
        value.ToBool(flag);
        result = flag ? -1 : 0;
        return true;
    }
    case Platform::Variant::Kind::Double:
    {
        double number = 0.0;
        return value.ToDouble(number) && PropertyValueRoundToInt(number, result);
    }
    case Platform::Variant::Kind::Text:
    {
        // " 7.5 " is trimmed, read as 7.5 and rounded to the even 8, while "12abc" is refused
        // whole. VariantToFloat is more lenient and would read 12 from it.
        double number = 0.0;
        return PropertyValueReadWhole(PropertyValueTrimmed(value.Text()), number) &&
               PropertyValueRoundToInt(number, result);
    }
    default: return false;
    }
}

bool VariantToFloat(const Platform::Variant& value, float& result)
{
    double number = 0.0;
    switch (value.GetKind())
    {
    case Platform::Variant::Kind::Missing: return false;
    case Platform::Variant::Kind::Text:
    {
        std::string text = value.Text();
        // A comma selects the strict reading: "1,5" gives 1.5, but "1,5m" fails, and so does
        // "1,234.5", which turns into "1.234.5". Without a comma "1.5m" gives 1.5.
        if (text.find(',') != std::string::npos)
        {
            // The locale's reading: the comma is the decimal point, and the whole text must read.
            std::replace(text.begin(), text.end(), ',', '.');
            if (!PropertyValueReadWhole(PropertyValueTrimmed(text), number))
                return false;
        }
        else
        {
            // atof's reading, except that a text without a leading number leaves the value where atof
            // would give 0.
            char* end = nullptr;
            // There is no check of the characters here, so strtod may also take "inf" or a number
            // too large for a double; the finite test at the end refuses both.
            number = std::strtod(text.c_str(), &end);
            if (end == text.c_str())
                return false;
        }
        break;
    }
    default:
    {
        cString text;
        if (value.GetKind() == Platform::Variant::Kind::Empty)
            number = 0.0;
        else if (value.GetKind() == Platform::Variant::Kind::Bool)
        {
            bool flag = false;
            value.ToBool(flag);
            number = flag ? -1.0 : 0.0;
        }
        else if (!value.ToDouble(number))
            return false;
        break;
    }
    }
    // Tested while still a double, since narrowing a number beyond the float range is undefined:
    // 1e39 is refused here. The result is left untouched on failure.
    if (!std::isfinite(number) || std::fabs(number) > double(std::numeric_limits<float>::max()))
        return false;
    result = float(number);
    return true;
}

bool VariantToText(const Platform::Variant& value, cString& result)
{
    std::string text;
    if (!value.ToText(text))
        return false;
    result = cString(text.c_str());
    return true;
}

// Seven places are kept, so 2.5 is first "2.5000000" and then "2.5". A smaller magnitude such as
// 0.00000001 shows as zero and does not survive a trip through the cell.
cString FormatPropertyFloat(float value)
{
    cString text;
    text.Format("%.7f", double(value));
    cString stripped = StripTrailingZeros(text);
    return stripped.IsEmpty() ? cString("0") : stripped;
}

// A null object or property also leaves the value as it was, so a caller that must tell "no cell
// form" from a real value has to pass one it can recognise.
void GetPropertyAsVariant(cObject* object, const cProperty* property, Platform::Variant& value)
{
    if (object == nullptr || property == nullptr)
        return;
    switch (property->GetKind())
    {
    case kPropertyString: value = Platform::Variant(property->GetString(object).GetText()); break;
    case kPropertyInt: value = Platform::Variant(property->GetInt(object)); break;
    case kPropertyFloat: value = Platform::Variant(FormatPropertyFloat(property->GetFloat(object)).GetText()); break;
    case kPropertyVec2: value = Platform::Variant(Vec2ToText(property->GetVec2(object)).GetText()); break;
    case kPropertyVec3: value = Platform::Variant(Vec3ToText(property->GetVec3(object)).GetText()); break;
    case kPropertyColor: value = Platform::Variant(ColorToText(property->GetColor(object)).GetText()); break;
    case kPropertyQuat: value = Platform::Variant(QuatToText(property->GetQuat(object)).GetText()); break;
    default: break;
    }
}

bool SetPropertyFromVariant(cObject* object, const cProperty* property, const Platform::Variant& value)
{
    if (object == nullptr || property == nullptr)
        return false;
    // Looked up once for all kinds; the string, bool, colour and quaternion cases make no use of
    // it.
    const cMinMaxAttribute* limits = PropertyValueLimits(property);
    cString text;
    switch (property->GetKind())
    {
    case kPropertyString:
        return VariantToText(value, text) && property->SetString(object, text);
    case kPropertyBool:
    {
        bool flag = false;
        return value.ToBool(flag) && property->SetBool(object, flag);
    }
    case kPropertyInt:
    {
        int32_t number = 0;
        if (!VariantToInt(value, number))
            return false;
        // Compared as floats, as the limits are floats.
        if (limits != nullptr)
        {
            // With limits 1 to 600, an entry of 900 becomes 600 and 0 becomes 1. A value out of
            // range is thus corrected and set, not refused.
            if (float(number) > limits->GetMax())
                number = PropertyValueIntLimit(limits->GetMax());
            else if (float(number) < limits->GetMin())
                number = PropertyValueIntLimit(limits->GetMin());
        }
        return property->SetInt(object, number);
    }
    case kPropertyFloat:
    {
        float number = 0.0f;
        return VariantToFloat(value, number) && property->SetFloat(object, PropertyValueClamp(number, limits));
    }
    case kPropertyVec2:
    {
        if (!VariantToText(value, text))
            return false;
        tVec2 v = ParseVec2(text);
        // Comes before the clamp, which would otherwise turn an infinite component into a limit
        // and hide the bad input.
        if (!PropertyValueFinite({v.x, v.y}))
            return false;
        if (limits != nullptr)
        {
            v.x = std::min(v.x, limits->GetMax());
            v.y = std::min(v.y, limits->GetMax());
            v.x = std::max(v.x, limits->GetMin());
            v.y = std::max(v.y, limits->GetMin());
        }
        return property->SetVec2(object, v);
    }
    case kPropertyVec3:
    {
        if (!VariantToText(value, text))
            return false;
        tVec3 v = ParseVec3(text);
        if (!PropertyValueFinite({v.x, v.y, v.z}))
            return false;
        // Each component is held on its own, so the direction can change: with limits 0 to 1, the
        // components 2, -1 and 0.5 become 1, 0 and 0.5.
        if (limits != nullptr)
        {
            v.x = std::min(v.x, limits->GetMax());
            v.y = std::min(v.y, limits->GetMax());
            v.z = std::min(v.z, limits->GetMax());
            v.x = std::max(v.x, limits->GetMin());
            v.y = std::max(v.y, limits->GetMin());
            v.z = std::max(v.z, limits->GetMin());
        }
        return property->SetVec3(object, v);
    }
    case kPropertyColor:
        return VariantToText(value, text) && property->SetColor(object, ParseColor(text));
    case kPropertyQuat:
    {
        if (!VariantToText(value, text))
            return false;
        const tQuat q = ParseQuat(text);
        if (!PropertyValueFinite({q.x, q.y, q.z, q.w}))
            return false;
        return property->SetQuat(object, q);
    }
    default: return false;
    }
}

cString SortChoiceList(const cString& text)
{
    std::vector<cString> items;
    int32_t position = 0;
    // GetNextField moves the position on, and a negative one ends the loop. "b||a" gives the items
    // b and a, and so the text "a|b|"; duplicates are kept.
    while (position >= 0)
    {
        const cString item = GetNextField(text, "|", position);
        if (!item.IsEmpty())
            items.push_back(item);
    }
    std::stable_sort(items.begin(), items.end(), [](const cString& a, const cString& b) { return a.Compare(b) < 0; });
    cString joined;
    for (const cString& item : items)
    {
        joined += item;
        joined += "|";
    }
    return joined;
}

cString MakeChoiceList(const cString& enumText)
{
    const cString trimmed = TrimBlanks(enumText);
    // The placeholder goes through the sort as well and comes out unchanged, since it is a single
    // item that already ends in a bar.
    return SortChoiceList(trimmed.IsEmpty() ? cString("Empty list|") : trimmed);
}
