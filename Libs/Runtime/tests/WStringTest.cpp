/*
 * Pins down how the wide string shares, reuses and replaces its buffer, and what its formatter
 * prints. Buffer tests compare text pointers and read the count and capacity in the header,
 * because equal text alone would not show whether a copy was made. Format tests build pairs of
 * expected and formatted text first and compare them in a loop; numbers are checked against the C
 * library's own output, text conversions against literals. The only string shared between tests is
 * a static one that stays empty.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"

// Reads the buffer header the wide strings keep in front of their characters.
struct cWStringTestAccess
{
    // The count is the number of strings on the buffer; the shared empty buffer holds -1 however
    // many strings use it.
    static int32_t Count(const cWString& s) { return s.GetHeader()->count; }
    static int32_t Capacity(const cWString& s) { return s.GetHeader()->capacity; }
};

namespace
{
using Access = cWStringTestAccess;

// constinit makes the build fail if the default constructor ever needs run-time work, so static
// strings are usable before dynamic initialisation runs.
constinit cWString g_staticWString;

// Takes the length from the string, not from the terminator, so a wrong stored length shows up in
// comparisons. The view owns nothing and must not outlive the buffer.
std::u16string_view View(const cWString& s) { return {s.GetText(), static_cast<size_t>(s.GetLength())}; }

// Compares addresses: a private buffer of length 0 does not count as the shared empty string.
bool IsSharedEmpty(const cWString& s) { return s.GetText() == cWString::GetEmpty().GetText(); }

std::u16string Widen(std::string_view text)
{
    std::u16string wide;
    // Going through unsigned char keeps byte 0xE9 as 0x00E9; a signed char would be sign-extended
    // to 0xFFE9.
    for (unsigned char byte : text)
        wide.push_back(byte);
    return wide;
}

TEST(WString, EveryEmptyResultIsTheSharedEmptyString)
{
    cWString allocated;
    allocated.AllocBuffer(0);
    // Each entry reaches emptiness by another route; Mid(4, 1) starts beyond the three characters
    // of its string.
    const cWString kEmpties[] = {
        cWString(), cWString(""), cWString(static_cast<const char*>(nullptr)), cWString::InitEmpty(),
        cWString::InitCopy(cWString::GetEmpty()), ConcatWStrings(cWString(), cWString()), cWString("abc").Mid(4, 1),
        allocated, g_staticWString,
    };
    for (const cWString& s : kEmpties) {
        EXPECT_TRUE(IsSharedEmpty(s));
        EXPECT_EQ(s.GetLength(), 0);
        EXPECT_EQ(s.GetText()[0], 0);
    }
    EXPECT_EQ(Access::Count(cWString::GetEmpty()), -1);
}

TEST(WString, NarrowTextWidensAndNarrowsBackByTheLowByte)
{
    // The hex escape ends before y, which is no hex digit, so the literal has five characters.
    const cWString wide("ab\xe9yz");
    EXPECT_EQ(View(wide), (std::u16string{u'a', u'b', 0x00E9, u'y', u'z'}));
    EXPECT_EQ(Access::Capacity(wide), 5);
    const cString narrow(wide);
    EXPECT_EQ(std::string_view(narrow.GetText(), 5), "ab\xe9yz");

    cWString polish(wide);
    // Narrowing keeps only the low byte, so 0x0141 becomes 0x41. The write also has to detach from
    // the buffer shared with the first string, which must still start with a.
    polish.SetAt(0, char16_t{0x0141});
    EXPECT_EQ(cString(polish).GetText()[0], 0x41);
    EXPECT_EQ(View(wide)[0], u'a');
}

TEST(WString, CopiesShareTheBufferUntilOneIsWritten)
{
    const cWString a("hello");
    cWString b(a);
    EXPECT_EQ(b.GetText(), a.GetText());
    EXPECT_EQ(Access::Count(a), 2);
    b.SetAt(0, u'j');
    EXPECT_EQ(View(a), u"hello");
    EXPECT_EQ(View(b), u"jello");
    EXPECT_EQ(Access::Count(a), 1);

    cWString c;
    c = a;
    // Self-assignment must leave the count at two, for a and c; the move then hands c's share over
    // without raising it.
    c = c;
    EXPECT_EQ(c.GetText(), a.GetText());
    cWString moved = std::move(c);
    EXPECT_TRUE(IsSharedEmpty(c));
    EXPECT_EQ(Access::Count(a), 2);
    moved.Release();
    EXPECT_EQ(Access::Count(a), 1);
    EXPECT_TRUE(IsSharedEmpty(moved));
}

TEST(WString, AssignmentReusesAnUnsharedBufferAndEmptiesAsTheNarrowOne)
{
    cWString s("abcdef");
    // Kept only to compare addresses: an unchanged pointer proves that the assignment wrote into
    // the existing buffer.
    const char16_t* text = s.GetText();
    s = u"xyz";
    EXPECT_EQ(s.GetText(), text);
    EXPECT_EQ(View(s), u"xyz");
    // An unshared buffer is kept when the string is emptied, so its capacity of 6 survives with
    // length 0.
    s = cWString::GetEmpty();
    EXPECT_EQ(s.GetText(), text);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(Access::Capacity(s), 6);

    cWString shared("abc");
    // This second owner prevents reuse, so emptying the first string moves it to the shared empty
    // buffer instead.
    const cWString other(shared);
    shared = cWString::GetEmpty();
    EXPECT_TRUE(IsSharedEmpty(shared));
    shared.AssignText(nullptr);
    EXPECT_TRUE(IsSharedEmpty(shared));
}

TEST(WString, AppendsInPlaceOnlyWhenUnsharedWithRoom)
{
    cWString s("ab");
    // Growing to 6 and shrinking to 2 leaves the text alone but reserves room, so the next two
    // appends need no new buffer.
    s.GetBufferSetLength(6);
    s.GetBufferSetLength(2);
    const char16_t* text = s.GetText();
    s.AppendChar(u'c');
    s += cWString("d");
    EXPECT_EQ(s.GetText(), text);
    EXPECT_EQ(View(s), u"abcd");

    const cWString other(s);
    // The buffer has a second owner, so appending allocates a new one of exactly 4 + 2 = 6
    // characters.
    s.AppendChars(u"ef", 2);
    EXPECT_NE(s.GetText(), other.GetText());
    EXPECT_EQ(View(other), u"abcd");
    EXPECT_EQ(Access::Capacity(s), 6);
    // Twelve characters do not fit in 6, so the buffer is replaced while it is also the source;
    // the old text must last until it is copied.
    s += s;
    EXPECT_EQ(View(s), u"abcdefabcdef");

    const cWString joined = cWString("ab") + cWString("c");
    EXPECT_EQ(View(joined), u"abc");
    EXPECT_EQ(Access::Capacity(joined), 3);
}

TEST(WString, GetBufferSetLengthGivesPrivateTerminatedRoom)
{
    cWString empty;
    char16_t* buffer = empty.GetBufferSetLength(3);
    EXPECT_FALSE(IsSharedEmpty(empty));
    EXPECT_GE(Access::Capacity(empty), 3);
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(empty.GetLength(), 3);

    const cWString original("abcd");
    cWString s(original);
    buffer = s.GetBufferSetLength(2);
    EXPECT_NE(buffer, original.GetText());
    EXPECT_EQ(View(s), u"ab");
    // The private copy keeps the capacity of 4 although only two characters remain in use.
    EXPECT_EQ(Access::Capacity(s), 4);
    EXPECT_EQ(View(original), u"abcd");
}

TEST(WString, SubStringsFindAndReplace)
{
    const cWString s("abcabc");
    EXPECT_EQ(View(s.Left(2)), u"ab");
    EXPECT_EQ(View(s.Left(99)), u"abcabc");
    EXPECT_EQ(View(s.Right(2)), u"bc");
    EXPECT_EQ(View(s.Right(-1)), u"");
    // A negative start counts as 0 without shortening the count: Mid(-2, 2) gives two characters,
    // not none.
    EXPECT_EQ(View(s.Mid(-2, 2)), u"ab");
    EXPECT_EQ(View(s.Mid(4, 10)), u"bc");
    EXPECT_EQ(View(s.Mid(7, 1)), u"");

    EXPECT_EQ(s.Find(u"bc"), 1);
    // The result counts from the start of the string, not from the search position.
    EXPECT_EQ(s.Find(u"bc", 2), 4);
    EXPECT_EQ(s.Find(u"x"), -1);
    EXPECT_EQ(s.Find(u"a", -1), -1);
    EXPECT_EQ(s.Find(u"a", 7), -1);

    cWString r(s);
    EXPECT_EQ(r.Replace(u"bc", u"XYZ"), 2);
    EXPECT_EQ(View(r), u"aXYZaXYZ");
    EXPECT_EQ(View(s), u"abcabc");
    // An empty pattern matches nothing; otherwise it would match at every position.
    EXPECT_EQ(r.Replace(u"", u"q"), 0);
    EXPECT_EQ(r.Replace(u"XYZ", nullptr), 2);
    EXPECT_EQ(View(r), u"aa");
    EXPECT_EQ(r.Replace(u"a", u""), 2);
    EXPECT_EQ(r.GetLength(), 0);
    cWString own("xy");
    // Both arguments point into the string being changed: y is replaced by the whole old text xy,
    // giving xxy, so they must be read before the buffer is altered.
    EXPECT_EQ(own.Replace(own.GetText() + 1, own.GetText()), 1);
    EXPECT_EQ(View(own), u"xxy");
}

// A wide format against the expected wide text.
struct FormatCase
{
    std::u16string expected;
    cWString formatted;
};

cWString Formatted(const char16_t* format, ...)
{
    // Starting from some text shows that formatting replaces the content; a null format has to
    // leave it empty.
    cWString s("old");
    va_list arguments;
    va_start(arguments, format);
    s.FormatV(format, arguments);
    va_end(arguments);
    return s;
}

// Declared apart from its body because GCC does not accept the attribute in this place on a
// definition. It lets the compiler check the arguments against the format.
std::u16string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::u16string Printed(const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // The return value is the full length even if the text was cut, so expected texts must stay
    // below 1024 characters; the longest here has 601.
    const int n = std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return Widen(std::string_view(text, n > 0 ? static_cast<size_t>(n) : 0));
}

TEST(WString, FormatKeepsTheWindowsMeaningsOfTextAndCharacterConversions)
{
    const char16_t polish[] = {0x0141, u'o', u'd', u'z', 0};
    // In a wide format %s takes wide text and %S narrow; h forces narrow and l or w wide.
    // Precision cuts before width pads, so %5.3S of abcdef gives two spaces and abc. A negative
    // star width pads on the right, unknown or unfinished conversions are copied as they stand,
    // and %n writes nothing.
    const FormatCase kCases[] = {
        {u"abc=42", Formatted(u"%s=%d", u"abc", 42)},
        {u"nar|row|wide|wide", Formatted(u"%S|%hs|%ls|%ws", "nar", "row", u"wide", u"wide")},
        {u"wide|nar", Formatted(u"%lS|%hS", u"wide", "nar")},
        {u"   ab|ab   |ab|  abc", Formatted(u"%5s|%-5s|%.2s|%5.3S", u"ab", u"ab", u"abcdef", "abcdef")},
        {std::u16string(polish) + u"|\u0141xyz|", Formatted(u"%s|%c%C%lc%hc|", polish, 0x0141, 'x', u'y', 'z')},
        {u"\u00e9", Formatted(u"%S", "\xe9")},
        {u"    1|2  |xy|  %", Formatted(u"%*d|%-*d|%.*s|%3c", 5, 1, 3, 2, 2, u"xyz", u'%')},
        {u"a    |", Formatted(u"%*s|", -5, u"a")},
        {u"100% done", Formatted(u"100%% done")},
        {u"(null) (null)", Formatted(u"%s %S", static_cast<const char16_t*>(nullptr), static_cast<const char*>(nullptr))},
        {u"[%y][%5", Formatted(u"[%y][%5")},
        {u"ab", Formatted(u"a%nb", static_cast<int*>(nullptr))},
        {u"x", Formatted(u"x%c", 0)},
        {u"", Formatted(nullptr)},
    };
    for (const FormatCase& c : kCases)
        EXPECT_EQ(View(c.formatted), c.expected);
}

TEST(WString, FormatPrintsNumbersAsTheCLibrary)
{
    const FormatCase kCases[] = {
        {Printed("%d %i %u %x %X %o", -7, INT_MIN, UINT_MAX, 0xbeefu, 0xbeefu, 8u),
         Formatted(u"%d %i %u %x %X %o", -7, INT_MIN, UINT_MAX, 0xbeefu, 0xbeefu, 8u)},
        {Printed("%ld %lu %lld %llx", LONG_MIN, ULONG_MAX, LLONG_MAX, ULLONG_MAX),
         Formatted(u"%ld %lu %lld %llx", LONG_MIN, ULONG_MAX, LLONG_MAX, ULLONG_MAX)},
        {Printed("%zu %zd %jd %td", SIZE_MAX, PTRDIFF_MIN, INTMAX_MIN, PTRDIFF_MAX),
         Formatted(u"%zu %zd %jd %td", SIZE_MAX, PTRDIFF_MIN, INTMAX_MIN, PTRDIFF_MAX)},
        {Printed("%lld %llu %zu %d", LLONG_MIN, ULLONG_MAX, SIZE_MAX, 5),
         Formatted(u"%I64d %I64u %Iu %I32d", LLONG_MIN, ULLONG_MAX, SIZE_MAX, 5)},
        {Printed("%hhd %hd %hhu %hu", static_cast<signed char>(-1), static_cast<short>(-2),
                 static_cast<unsigned char>(255), static_cast<unsigned short>(65535)),
         Formatted(u"%hhd %hd %hhu %hu", 511, 65534, 511, -1)},
        {Printed("%+08d|%-6.3d|% d|%#x|%#o", 42, 7, 3, 255u, 8u),
         Formatted(u"%+08d|%-6.3d|% d|%#x|%#o", 42, 7, 3, 255u, 8u)},
        {Printed("%f %.2f %e %E %g %G %a %10.4f", 1.5, -2.345, 1e300, 2e-300, 1e-5, 3e20, 1.0, 3.14159),
         Formatted(u"%f %.2f %e %E %g %G %a %10.4f", 1.5, -2.345, 1e300, 2e-300, 1e-5, 3e20, 1.0, 3.14159)},
        {Printed("%Lf|%Lg", 1e30L, 2.5L), Formatted(u"%Lf|%Lg", 1e30L, 2.5L)},
        {Printed("%f", 1e308), Formatted(u"%f", 1e308)},
        {Printed("%p", static_cast<void*>(&g_staticWString)), Formatted(u"%p", static_cast<void*>(&g_staticWString))},
        {Printed("%300d|%.300d", 1, 2), Formatted(u"%300d|%.300d", 1, 2)},
    };
    for (const FormatCase& c : kCases)
        EXPECT_EQ(View(c.formatted), c.expected);
}

TEST(WString, FormatHandlesLongTextsAndItsOwnText)
{
    const std::u16string longText(5000, u'w');
    cWString s;
    // The width of 5003 exceeds the 5000 characters by three, which become the spaces before the
    // closing bracket.
    s.Format(u"<%s|%-5003s>", longText.c_str(), longText.c_str());
    EXPECT_EQ(View(s), u"<" + longText + u"|" + longText + u"   >");

    cWString own("ab");
    const cWString copy(own);
    // The arguments are the string's own text, so the result must be complete before that text is
    // replaced, and the copy sharing the buffer must not change.
    own.Format(u"%s-%s", own.GetText(), own.GetText());
    EXPECT_EQ(View(own), u"ab-ab");
    EXPECT_EQ(View(copy), u"ab");

    // A width that does not fit 32 bits is not a conversion.
    cWString huge;
    huge.Format(u"%99999999999d", 1);
    EXPECT_EQ(View(huge), u"%99999999999d");
}
} // namespace
