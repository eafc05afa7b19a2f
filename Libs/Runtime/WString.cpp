/*
 * Turns narrow, wide and printf-style input into the 16-bit text of cWString. Formatting runs from
 * Format through FormatV to FormatWide, which walks the format once, lets ReadConversion parse a
 * conversion and then takes its value from the same argument list. Numbers go through the C
 * library's narrow printf and are widened afterwards, while texts and characters are padded here.
 * Arguments must be consumed in the order and with the types the format names, since one wrong
 * read displaces those after it. Lengths are 32-bit, so a text beyond INT32_MAX characters raises
 * std::bad_alloc before its length is narrowed.
 */
#include "Libs/Runtime/WString.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

namespace
{
// Constant-initialised, so GetEmpty can hand it out even while other static objects are still
// being constructed.
constinit const cWString g_emptyWString;

// One printf conversion of a wide format, as read up to its conversion letter.
struct sConversion
{
    // Wide matters to texts and characters only; the integer readers treat it like Default and
    // take an int.
    enum class eSize { Default, Char, Short, Long, LongLong, LongDouble, IntMax, Size, PtrDiff, Wide };
    // Kept zero-filled, so the flags are a terminated string at any moment; AddFlag and
    // MakeNarrowSpec rely on that.
    char flags[8] = {};
    bool leftAlign = false;
    // -1 stands for not given, here and in precision; a precision of 0 is a real value.
    int32_t width = -1;
    int32_t precision = -1;
    eSize size = eSize::Default;
};

// Decimal digits of a width or precision, if any; false when they do not fit 32 bits.
bool ReadNumber(const char16_t*& at, int32_t& value)
{
    // No digits is no failure: value keeps what the caller put there.
    if (*at < u'0' || *at > u'9')
        return true;
    // 64 bits leave room for one more digit after the largest accepted number, so the check comes
    // before any overflow.
    int64_t number = 0;
    for (; *at >= u'0' && *at <= u'9'; ++at) {
        number = number * 10 + (*at - u'0');
        if (number > INT32_MAX)
            return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

// Each flag once, so the five of them always fit.
void AddFlag(sConversion& conversion, char flag)
{
    conversion.leftAlign |= flag == '-';
    if (std::strchr(conversion.flags, flag) == nullptr)
        conversion.flags[std::strlen(conversion.flags)] = flag;
}

// Reads flags, width, precision and size of a conversion; at is left on the conversion letter.
bool ReadConversion(const char16_t*& at, va_list* arguments, sConversion& conversion)
{
    // A leading 0 is taken here as a flag and never reaches the width: %08d gives flag 0 and width
    // 8.
    for (; *at == u'-' || *at == u'+' || *at == u' ' || *at == u'#' || *at == u'0'; ++at)
        AddFlag(conversion, static_cast<char>(*at));
    if (*at == u'*') {
        ++at;
        const int width = va_arg(*arguments, int);
        if (width < 0)
            AddFlag(conversion, '-'); // a negative width from the arguments means left alignment
        // INT32_MIN has no positive counterpart in 32 bits, so it becomes INT32_MAX. An argument
        // of -5 gives the flag - and width 5.
        conversion.width = width == INT32_MIN ? INT32_MAX : width < 0 ? -width : width;
    } else if (!ReadNumber(at, conversion.width)) {
        return false;
    }
    if (*at == u'.') {
        ++at;
        // A point without digits means precision 0, as in C.
        conversion.precision = 0;
        if (*at == u'*') {
            ++at;
            const int precision = va_arg(*arguments, int);
            conversion.precision = precision < 0 ? -1 : precision; // negative: as if none was given
        } else if (!ReadNumber(at, conversion.precision)) {
            return false;
        }
    }
    using eSize = sConversion::eSize;
    if (*at == u'F' || *at == u'N') // far and near pointer prefixes of the old formatter
        ++at;
    switch (*at) {
    case u'h':
        // For hh the comma expression steps onto the second h, and the shared increment below then
        // passes it; ll works the same way.
        conversion.size = at[1] == u'h' ? (++at, eSize::Char) : eSize::Short;
        ++at;
        break;
    case u'l':
        conversion.size = at[1] == u'l' ? (++at, eSize::LongLong) : eSize::Long;
        ++at;
        break;
    case u'L': conversion.size = eSize::LongDouble; ++at; break;
    case u'j': conversion.size = eSize::IntMax; ++at; break;
    case u'z': conversion.size = eSize::Size; ++at; break;
    case u't': conversion.size = eSize::PtrDiff; ++at; break;
    case u'w': conversion.size = eSize::Wide; ++at; break;
    case u'I':
        // The tests run left to right and stop at the first mismatch, so nothing is read past the
        // terminator. I32 leaves the size at Default, because an int already has 32 bits.
        if (at[1] == u'6' && at[2] == u'4') {
            conversion.size = eSize::LongLong;
            at += 3;
        } else if (at[1] == u'3' && at[2] == u'2') {
            at += 3;
        } else {
            conversion.size = eSize::Size; // pointer-sized
            ++at;
        }
        break;
    default: break;
    }
    return true;
}

// The narrow printf conversion for one argument: flags, width, precision, then the given tail.
void MakeNarrowSpec(const sConversion& conversion, const char* tail, char (&spec)[64])
{
    // The longest result is a percent sign, five flags, ten digits, a point with ten digits and a
    // three-letter tail: 30 characters and the terminator, well inside 64.
    int written = std::snprintf(spec, sizeof(spec), "%%%s", conversion.flags);
    if (conversion.width >= 0)
        written += std::snprintf(spec + written, sizeof(spec) - written, "%d", conversion.width);
    if (conversion.precision >= 0)
        written += std::snprintf(spec + written, sizeof(spec) - written, ".%d", conversion.precision);
    std::snprintf(spec + written, sizeof(spec) - written, "%s", tail);
}

// Goes through unsigned char, so byte 0xE9 becomes U+00E9; a signed char would extend to 0xFFE9.
void AppendNarrow(std::u16string& out, const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        out.push_back(static_cast<unsigned char>(text[i]));
}

// Formats one argument through the C library and appends the result widened.
template <typename Value>
void AppendNumber(std::u16string& out, const sConversion& conversion, const char* tail, Value value)
{
    // The tail must name exactly the type of value, as the C library reads the argument by it.
    char spec[64];
    MakeNarrowSpec(conversion, tail, spec);
    cString narrow;
    narrow.Format(spec, value);
    AppendNarrow(out, narrow.GetText(), static_cast<size_t>(narrow.GetLength()));
}

// The precision is tested before the character is read, so %.3s looks at no more than three
// characters and its text needs no terminator.
template <typename Char>
size_t BoundedLength(const Char* text, int32_t precision)
{
    size_t length = 0;
    while ((precision < 0 || length < static_cast<size_t>(precision)) && text[length] != 0)
        ++length;
    return length;
}

// A text or character item, padded with spaces to the width.
template <typename Char>
void AppendPadded(std::u16string& out, const sConversion& conversion, const Char* text, size_t length)
{
    // Compared before subtracting, as the unsigned difference would wrap for a text longer than
    // the width. Width 5 with three characters gives 2 spaces.
    const size_t padding = conversion.width > 0 && static_cast<size_t>(conversion.width) > length
                               ? static_cast<size_t>(conversion.width) - length
                               : 0;
    if (!conversion.leftAlign)
        out.append(padding, u' ');
    for (size_t i = 0; i < length; ++i)
        out.push_back(static_cast<std::make_unsigned_t<Char>>(text[i]));
    if (conversion.leftAlign)
        out.append(padding, u' ');
}

// Variadic calls promote char and short to int, so those are read as int and then cut down: %hhd
// with 300 gives 44.
int64_t ReadSigned(va_list* arguments, sConversion::eSize size)
{
    using eSize = sConversion::eSize;
    switch (size) {
    case eSize::Char: return static_cast<signed char>(va_arg(*arguments, int));
    case eSize::Short: return static_cast<short>(va_arg(*arguments, int));
    case eSize::Long: return va_arg(*arguments, long);
    case eSize::LongLong:
    case eSize::LongDouble: return va_arg(*arguments, long long);
    case eSize::IntMax: return va_arg(*arguments, intmax_t);
    case eSize::Size:
    case eSize::PtrDiff: return va_arg(*arguments, ptrdiff_t);
    default: return va_arg(*arguments, int);
    }
}

// The cut to the small type happens before widening, so %hu with -1 gives 65535 and not a 64-bit
// value full of ones.
uint64_t ReadUnsigned(va_list* arguments, sConversion::eSize size)
{
    using eSize = sConversion::eSize;
    switch (size) {
    case eSize::Char: return static_cast<unsigned char>(va_arg(*arguments, unsigned));
    case eSize::Short: return static_cast<unsigned short>(va_arg(*arguments, unsigned));
    case eSize::Long: return va_arg(*arguments, unsigned long);
    case eSize::LongLong:
    case eSize::LongDouble: return va_arg(*arguments, unsigned long long);
    case eSize::IntMax: return va_arg(*arguments, uintmax_t);
    case eSize::Size:
    case eSize::PtrDiff: return va_arg(*arguments, size_t);
    default: return va_arg(*arguments, unsigned);
    }
}

// Formats the wide format into out; the Windows meanings of s, S, c and C.
void FormatWide(std::u16string& out, const char16_t* format, va_list* arguments)
{
    using eSize = sConversion::eSize;
    // The loop has no step of its own: each branch moves at past what it has handled.
    for (const char16_t* at = format; *at != 0;) {
        if (*at != u'%') {
            out.push_back(*at++);
            continue;
        }
        // Remembers the percent sign, so that a conversion not recognised can be copied from its
        // beginning.
        const char16_t* start = at++;
        if (*at == u'%') {
            out.push_back(u'%');
            ++at;
            continue;
        }
        sConversion conversion;
        const bool readable = ReadConversion(at, arguments, conversion);
        // 0 stands both for an unreadable conversion and for a format that ends inside one; both
        // reach the default branch.
        const char16_t letter = readable ? *at : 0;
        // Lower-case s and c are wide unless h or hh is given; upper-case S and C are narrow
        // unless l or w is given. So %s and %ls take char16_t text, %hs and %S take char text.
        const bool narrowSize = conversion.size == eSize::Short || conversion.size == eSize::Char;
        const bool wideSize = conversion.size == eSize::Long || conversion.size == eSize::Wide;
        switch (letter) {
        case u'd':
        case u'i': {
            // Already widened to 64 bits with its sign, so the one tail lld serves every size.
            const long long value = ReadSigned(arguments, conversion.size);
            AppendNumber(out, conversion, "lld", value);
            break;
        }
        case u'u':
        case u'o':
        case u'x':
        case u'X': {
            const char tail[] = {'l', 'l', static_cast<char>(letter), 0};
            const unsigned long long value = ReadUnsigned(arguments, conversion.size);
            AppendNumber(out, conversion, tail, value);
            break;
        }
        case u'e':
        case u'E':
        case u'f':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            // A long double is passed differently from a double, so the size decides which type is
            // taken from the list.
            if (conversion.size == eSize::LongDouble) {
                const char tail[] = {'L', static_cast<char>(letter), 0};
                AppendNumber(out, conversion, tail, va_arg(*arguments, long double));
            } else {
                const char tail[] = {static_cast<char>(letter), 0};
                AppendNumber(out, conversion, tail, va_arg(*arguments, double));
            }
            break;
        case u'p': {
            // C defines no precision for p, so a given one is dropped; flags and width stay.
            conversion.precision = -1;
            AppendNumber(out, conversion, "p", va_arg(*arguments, void*));
            break;
        }
        case u'c':
        case u'C': {
            const int value = va_arg(*arguments, int);
            const bool narrow = letter == u'c' ? narrowSize : !wideSize;
            const char16_t ch = narrow ? static_cast<unsigned char>(value) : static_cast<char16_t>(value);
            AppendPadded(out, conversion, &ch, 1);
            break;
        }
        case u's':
        case u'S': {
            const bool narrow = letter == u's' ? narrowSize : !wideSize;
            if (narrow) {
                const char* text = va_arg(*arguments, const char*);
                // A null pointer prints as (null), and the precision still cuts it: %.3s gives
                // (nu.
                text = text ? text : "(null)";
                AppendPadded(out, conversion, text, BoundedLength(text, conversion.precision));
            } else {
                const char16_t* text = va_arg(*arguments, const char16_t*);
                text = text ? text : u"(null)";
                AppendPadded(out, conversion, text, BoundedLength(text, conversion.precision));
            }
            break;
        }
        case u'n':
            // The pointer is still taken from the list, so the arguments after it stay in step.
            va_arg(*arguments, void*); // never written through: a writing conversion is refused
            break;
        default:
            // Not a conversion: the text stands as written.
            out.append(start, letter ? at + 1 : at);
            // Only a real letter is stepped over; with 0 the loop must resume at the terminator,
            // or at the digit where an oversized number stopped, whose remainder is then copied as
            // plain text.
            if (letter)
                ++at;
            // Skips the shared step below, as at is already in place.
            continue;
        }
        ++at;
    }
}

} // namespace

const cWString& cWString::GetEmpty() noexcept { return g_emptyWString; }

// Each byte becomes the character of the same value, with no decoding: the UTF-8 bytes C3 A9 give
// two characters. Null gives an empty string.
cWString::cWString(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length > INT32_MAX)
        throw std::bad_alloc();
    char16_t* wide = GetBufferSetLength(static_cast<int32_t>(length));
    for (size_t i = 0; i < length; ++i)
        wide[i] = static_cast<unsigned char>(text[i]);
}

// Replaces the former text instead of keeping it. The header is written only for a count above 0.
void cWString::AllocBuffer(int32_t count)
{
    m_text = Text::MakeReserved(count);
    if (count > 0)
        GetHeader()->length = count;
}

void cWString::AssignText(const char16_t* text)
{
    const size_t length = text ? std::char_traits<char16_t>::length(text) : 0;
    if (length > INT32_MAX)
        throw std::bad_alloc();
    m_text.AssignChars(text, static_cast<int32_t>(length));
}

// Copies by stored length into a new string, so a and b may be the same object. The sum is formed
// in 64 bits first, as two valid lengths together can exceed 32.
cWString ConcatWStrings(const cWString& a, const cWString& b)
{
    cWString result;
    if (int64_t{a.GetLength()} + b.GetLength() > INT32_MAX)
        throw std::bad_alloc();
    char16_t* text = result.GetBufferSetLength(a.GetLength() + b.GetLength());
    std::char_traits<char16_t>::copy(text, a.GetText(), static_cast<size_t>(a.GetLength()));
    std::char_traits<char16_t>::copy(text + a.GetLength(), b.GetText(), static_cast<size_t>(b.GetLength()));
    return result;
}

// The new length holds at once, so the caller has to fill all count characters of the returned
// buffer. The shared empty text is left unwritten, because other strings use it too; a negative
// count is taken as 0.
char16_t* cWString::GetBufferSetLength(int32_t count)
{
    count = count < 0 ? 0 : count;
    char16_t* text = m_text.Reserve(count);
    if (!m_text.IsSharedEmpty()) {
        GetHeader()->length = count;
        text[count] = 0;
    }
    return text;
}

// Of a four-character text, 2 gives Mid(2, 2), 10 gives the whole text and -1 an empty one.
cWString cWString::Right(int32_t count) const
{
    count = count < 0 ? 0 : std::min(count, GetLength());
    return Mid(GetLength() - count, count);
}

void cWString::Format(const char16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatV(format, arguments);
    va_end(arguments);
}

void cWString::FormatV(const char16_t* format, va_list arguments)
{
    // Built aside first: an argument may point into this string's own text.
    std::u16string out;
    // A va_list parameter may have decayed from an array to a pointer, so its address would not be
    // a va_list*; the local copy has the proper type.
    va_list walk;
    va_copy(walk, arguments);
    FormatWide(out, format ? format : u"", &walk);
    va_end(walk);
    // The text ends at its first zero character: a%cb with the value 0 gives just a, of length 1.
    const size_t length = std::min(out.size(), std::char_traits<char16_t>::length(out.c_str()));
    if (length > INT32_MAX)
        throw std::bad_alloc();
    m_text.AssignChars(out.data(), static_cast<int32_t>(length));
}
