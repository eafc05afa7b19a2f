#include "Libs/Runtime/String.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define QV_HASH_AVX2 1
#else
#define QV_HASH_AVX2 0
#endif

#include "Libs/Runtime/CustomAlloc.h"
#include "Platform/System/LittleEndian.h"
#include "Libs/Runtime/WString.h"

namespace
{
int32_t ToLength(size_t length)
{
    if (length > INT32_MAX)
        throw std::bad_alloc();
    return static_cast<int32_t>(length);
}

int32_t SumLength(int64_t a, int64_t b) { return ToLength(a + b < 0 ? SIZE_MAX : static_cast<size_t>(a + b)); }

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

template <typename Char>
int32_t TextLength(const Char* text)
{
    return text ? ToLength(std::char_traits<Char>::length(text)) : 0;
}

// First occurrence of a non-empty needle inside the zero-terminated piece at text, or null.
template <typename Char, typename View>
Char* FindInPiece(Char* text, View needle)
{
    const size_t at = View(text).find(needle);
    return at == View::npos ? nullptr : text + at;
}

// True when the text lies inside the given buffer, terminator and spare room included.
template <typename Char>
bool PointsInto(const Char* text, const Char* buffer, int32_t capacity)
{
    return text != nullptr && std::less_equal<>()(buffer, text) && std::less_equal<>()(text, buffer + capacity);
}

bool IsWhiteSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
char ToUpperAscii(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }
char ToLowerAscii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }
} // namespace

namespace TextBuffer
{
template <typename Char, typename Header>
constinit typename tSharedText<Char, Header>::EmptyBuffer tSharedText<Char, Header>::s_empty = [] {
    EmptyBuffer empty{};
    empty.header.count = -1;
    return empty;
}();

template <typename Char, typename Header>
Char* tSharedText<Char, Header>::MakeBuffer(int32_t length, int32_t capacity)
{
    const size_t size = sizeof(Header) + (static_cast<size_t>(capacity) + 1) * sizeof(Char);
    if (capacity < 0 || size > UINT32_MAX)
        throw std::bad_alloc();
    void* block = CustomAllocate(static_cast<uint32_t>(size));
    if (block == nullptr)
        throw std::bad_alloc();
    Header* header = new (block) Header();
    header->count = 1;
    header->length = length;
    header->capacity = capacity;
    Char* text = reinterpret_cast<Char*>(static_cast<char*>(block) + sizeof(Header));
    // Room beyond the length starts zeroed, so reading up to a terminator finds no stale bytes.
    std::char_traits<Char>::assign(text + length, static_cast<size_t>(capacity - length) + 1, Char{0});
    return text;
}

template <typename Char, typename Header>
void tSharedText<Char, Header>::FreeBuffer(Header* header) noexcept
{
    CustomFree(header);
}

template <typename Char, typename Header>
void tSharedText<Char, Header>::TakeBuffer(Char* text) noexcept
{
    ReleaseText(m_text);
    m_text = text;
}

template <typename Char, typename Header>
tSharedText<Char, Header>::tSharedText(const Char* chars, int32_t count) : tSharedText()
{
    if (chars != nullptr && count > 0) {
        m_text = MakeBuffer(count, count);
        std::char_traits<Char>::copy(m_text, chars, static_cast<size_t>(count));
    }
}

template <typename Char, typename Header>
tSharedText<Char, Header> tSharedText<Char, Header>::MakeReserved(int32_t capacity)
{
    tSharedText result;
    if (capacity > 0)
        result.m_text = MakeBuffer(0, capacity);
    return result;
}

template <typename Char, typename Header>
tSharedText<Char, Header> tSharedText<Char, Header>::MakeUnset(int32_t count)
{
    tSharedText result;
    if (count > 0)
        result.m_text = MakeBuffer(count, count);
    return result;
}

template <typename Char, typename Header>
void tSharedText<Char, Header>::AssignChars(const Char* chars, int32_t count)
{
    if (chars == nullptr || count < 0)
        count = 0;
    Header* header = GetHeader();
    if (header->count == 1 && header->capacity >= count) {
        if (count > 0)
            std::char_traits<Char>::move(m_text, chars, static_cast<size_t>(count));
        header->length = count;
        m_text[count] = 0;
        ForgetHash(header);
        return;
    }
    if (count == 0) {
        Release();
        return;
    }
    Char* text = MakeBuffer(count, count);
    std::char_traits<Char>::copy(text, chars, static_cast<size_t>(count));
    TakeBuffer(text);
}

template <typename Char, typename Header>
void tSharedText<Char, Header>::AppendChars(const Char* chars, int32_t count)
{
    if (chars == nullptr || count <= 0)
        return;
    Header* header = GetHeader();
    const int32_t length = header->length;
    const int32_t newLength = SumLength(length, count);
    if (header->count == 1 && newLength <= header->capacity) {
        std::char_traits<Char>::move(m_text + length, chars, static_cast<size_t>(count));
        header->length = newLength;
        m_text[newLength] = 0;
        ForgetHash(header);
        return;
    }
    // A text that keeps growing in its own buffer gets half again as much room, so a run of appends
    // costs linear time; a shared or empty text gets an exact-size buffer as every other new one.
    int32_t capacity = newLength;
    if (header->count == 1 && length > 0) {
        constexpr int64_t kLargestCapacity =
            std::min<int64_t>(INT32_MAX, int64_t((UINT32_MAX - sizeof(Header)) / sizeof(Char)) - 1);
        const int64_t grown = std::min<int64_t>(int64_t{length} * 3 / 2, kLargestCapacity);
        capacity = static_cast<int32_t>(std::max<int64_t>(newLength, grown));
    }
    Char* text = MakeBuffer(newLength, capacity);
    std::char_traits<Char>::copy(text, m_text, static_cast<size_t>(length));
    std::char_traits<Char>::copy(text + length, chars, static_cast<size_t>(count));
    TakeBuffer(text);
}

template <typename Char, typename Header>
void tSharedText<Char, Header>::CopyBeforeWrite()
{
    if (IsSharedEmpty())
        return;
    if (GetHeader()->count >= 2) {
        const int32_t length = GetLength();
        Char* text = MakeBuffer(length, length);
        std::char_traits<Char>::copy(text, m_text, static_cast<size_t>(length));
        TakeBuffer(text);
    }
    ForgetHash(GetHeader());
}

template <typename Char, typename Header>
Char* tSharedText<Char, Header>::Reserve(int32_t minCapacity)
{
    const Header* header = GetHeader();
    if ((header->count == 1 && minCapacity <= header->capacity) || (IsSharedEmpty() && minCapacity <= 0))
        return m_text;
    const int32_t length = header->length;
    Char* text = MakeBuffer(length, minCapacity > length ? minCapacity : length);
    std::char_traits<Char>::copy(text, m_text, static_cast<size_t>(length));
    TakeBuffer(text);
    return m_text;
}

template <typename Char, typename Header>
void tSharedText<Char, Header>::SetAt(int32_t index, Char ch)
{
    if (index < 0 || index >= GetLength())
        return; // out of range: nothing to write
    CopyBeforeWrite();
    m_text[index] = ch;
}

template <typename Char, typename Header>
tSharedText<Char, Header> tSharedText<Char, Header>::Mid(int32_t start, int32_t count) const
{
    const int32_t length = GetLength();
    start = start < 0 ? 0 : start;
    if (start > length)
        return tSharedText();
    return tSharedText(m_text + start, Clamp(count, 0, length - start));
}

template <typename Char, typename Header>
int32_t tSharedText<Char, Header>::Find(const Char* text, int32_t start) const noexcept
{
    if (start < 0 || start > GetLength())
        return -1;
    const std::basic_string_view<Char> rest(m_text + start);
    const size_t at = text ? rest.find(text) : 0;
    return at == rest.npos ? -1 : start + static_cast<int32_t>(at);
}

template <typename Char, typename Header>
int32_t tSharedText<Char, Header>::Replace(const Char* oldText, const Char* newText)
{
    using View = std::basic_string_view<Char>;
    const int32_t oldLength = TextLength(oldText);
    if (oldLength == 0)
        return 0;
    const int32_t length = GetLength();

    // Occurrences over the whole length: a search that finds nothing more in the current
    // zero-terminated piece goes on behind that piece's zero.
    int32_t found = 0;
    for (const Char* at = m_text; at < m_text + length;) {
        if (const Char* hit = FindInPiece(at, View(oldText, static_cast<size_t>(oldLength)))) {
            ++found;
            at = hit + oldLength;
        } else {
            at += std::char_traits<Char>::length(at) + 1;
        }
    }
    if (found == 0)
        return 0;

    // Texts taken from this very buffer would move under our feet.
    const int32_t capacity = GetHeader()->capacity;
    std::basic_string<Char> oldCopy, newCopy;
    if (PointsInto(oldText, m_text, capacity))
        oldText = (oldCopy = oldText).c_str();
    if (PointsInto(newText, m_text, capacity))
        newText = (newCopy = newText).c_str();
    static constexpr Char kNoText[1] = {0};
    newText = newText ? newText : kNoText;
    const int32_t newLength = TextLength(newText);
    const View needle(oldText, static_cast<size_t>(oldLength));
    const int32_t resultLength = SumLength(length, int64_t{newLength - oldLength} * found);

    CopyBeforeWrite();
    if (GetHeader()->capacity < resultLength) {
        Char* text = MakeBuffer(length, resultLength);
        std::char_traits<Char>::copy(text, m_text, static_cast<size_t>(length));
        TakeBuffer(text);
    }

    int32_t current = length;
    Char* at = m_text;
    for (int32_t done = 0; done < found && at < m_text + current;) {
        Char* hit = FindInPiece(at, needle);
        if (hit == nullptr) {
            at += std::char_traits<Char>::length(at) + 1;
            continue;
        }
        Char* rest = hit + oldLength;
        std::char_traits<Char>::move(hit + newLength, rest, static_cast<size_t>(m_text + current - rest) + 1);
        std::char_traits<Char>::copy(hit, newText, static_cast<size_t>(newLength));
        current += newLength - oldLength;
        at = hit + newLength;
        ++done;
    }
    GetHeader()->length = current;
    m_text[current] = 0;
    return found;
}

template class tSharedText<char, cString::Header>;
template class tSharedText<char16_t, cWString::Header>;
} // namespace TextBuffer

namespace
{
constinit const cString g_emptyString;

int32_t Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }
} // namespace

const cString& cString::GetEmpty() noexcept { return g_emptyString; }

cString::cString(const char* text) : m_text(text, TextLength(text)) {}

cString::cString(const char* chars, int32_t count) : m_text(chars, count) {}

cString::cString(const cWString& wide) : m_text(Text::MakeReserved(wide.GetLength()))
{
    AssignWide(wide);
}

cString cString::InitRepeated(char ch, int32_t count)
{
    cString result = InitReserved(count);
    if (count > 0) {
        std::memset(result.GetWritableText(), ch, static_cast<size_t>(count));
        result.GetHeader()->length = count;
    }
    return result;
}

cString cString::InitFromInt(int32_t value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    return cString(digits, static_cast<int32_t>(end - digits));
}

cString cString::InitReserved(int32_t capacity) { return cString(Text::MakeReserved(capacity)); }
cString cString::InitUnset(int32_t count) { return cString(Text::MakeUnset(count)); }

void cString::AssignText(const char* text) { AssignCopy(text, TextLength(text)); }

void cString::AssignWide(const cWString& wide)
{
    const int32_t length = wide.GetLength();
    if (length == 0) {
        AssignCopy(nullptr, 0);
        return;
    }
    char* text = GetBuffer(length);
    for (int32_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(wide.GetText()[i] & 0xFF);
    GetHeader()->length = length;
    text[length] = 0;
}

namespace
{
cString Concat(const char* a, int32_t aLength, const char* b, int32_t bLength)
{
    cString result = cString::InitReserved(SumLength(aLength, bLength));
    result.AppendChars(a, aLength);
    result.AppendChars(b, bLength);
    return result;
}
} // namespace

cString ConcatStringString(const cString& a, const cString& b)
{
    return Concat(a.GetText(), a.GetLength(), b.GetText(), b.GetLength());
}

cString ConcatStringText(const cString& a, const char* text)
{
    return Concat(a.GetText(), a.GetLength(), text, TextLength(text));
}

cString ConcatTextString(const char* text, const cString& b)
{
    return Concat(text, TextLength(text), b.GetText(), b.GetLength());
}

void cString::AppendText(const char* text) { AppendChars(text, TextLength(text)); }

int32_t cString::Compare(const char* text) const noexcept
{
    if (text == GetText())
        return 0;
    return Sign(std::strcmp(GetText(), text ? text : "")); // strcmp compares as unsigned char
}

int32_t cString::CompareNoCase(const char* text) const noexcept
{
    if (text == GetText())
        return 0;
    const char* a = GetText();
    const char* b = text ? text : "";
    for (;; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(ToLowerAscii(*a));
        const auto cb = static_cast<unsigned char>(ToLowerAscii(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

namespace
{
int32_t IndexOf(const char* hit, const char* text) { return hit ? static_cast<int32_t>(hit - text) : -1; }
} // namespace

int32_t cString::FindChar(char ch) const noexcept { return ch ? IndexOf(std::strchr(GetText(), ch), GetText()) : -1; }

int32_t cString::ReverseFind(char ch) const noexcept
{
    return ch ? IndexOf(std::strrchr(GetText(), ch), GetText()) : -1;
}

int32_t cString::FindOneOf(const char* set) const noexcept
{
    return set ? IndexOf(std::strpbrk(GetText(), set), GetText()) : -1;
}

cString cString::Right(int32_t count) const
{
    count = Clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

cString cString::Mid(int32_t start) const { return Mid(start, GetLength() - (start < 0 ? 0 : start)); }

void cString::MakeUpper()
{
    m_text.CopyBeforeWrite();
    char* text = GetWritableText();
    for (int32_t i = 0, length = GetLength(); i < length; ++i)
        text[i] = ToUpperAscii(text[i]);
}

void cString::MakeLower()
{
    m_text.CopyBeforeWrite();
    char* text = GetWritableText();
    for (int32_t i = 0, length = GetLength(); i < length; ++i)
        text[i] = ToLowerAscii(text[i]);
}

int32_t cString::ReplaceChar(char oldChar, char newChar)
{
    if (oldChar == newChar)
        return 0;
    m_text.CopyBeforeWrite();
    char* text = GetWritableText();
    int32_t replaced = 0;
    for (int32_t i = 0, length = GetLength(); i < length; ++i) {
        if (text[i] == oldChar) {
            text[i] = newChar;
            ++replaced;
        }
    }
    return replaced;
}

void cString::TrimLeft()
{
    const int32_t length = GetLength();
    int32_t skip = 0;
    while (skip < length && IsWhiteSpace(GetText()[skip]))
        ++skip;
    if (skip == 0)
        return;
    m_text.CopyBeforeWrite();
    std::memmove(GetWritableText(), GetText() + skip, static_cast<size_t>(length - skip) + 1);
    GetHeader()->length = length - skip;
}

void cString::TrimRight()
{
    int32_t end = GetLength();
    while (end > 0 && IsWhiteSpace(GetText()[end - 1]))
        --end;
    if (end == GetLength())
        return;
    m_text.CopyBeforeWrite();
    GetHeader()->length = end;
    GetWritableText()[end] = 0;
}

void cString::Trim()
{
    TrimLeft();
    TrimRight();
}

void cString::Empty() noexcept
{
    if (GetLength() != 0)
        Release();
}

void cString::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatV(format, arguments);
    va_end(arguments);
}

void cString::FormatV(const char* format, va_list arguments)
{
    if (format == nullptr)
        format = "";
    // The C library measures the result itself: a walk of the format cannot know the size of
    // every conversion ("%ld", "%lld", "%zu", ...).
    va_list measure;
    va_copy(measure, arguments);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed <= 0) {
        AssignCopy(nullptr, 0); // nothing to write, or a format the C library refuses
        return;
    }
    // Always a fresh buffer: an argument may point into this string's own text.
    cString result = InitReserved(needed);
    char* text = result.GetWritableText();
    std::vsnprintf(text, static_cast<size_t>(needed) + 1, format, arguments);
    result.GetHeader()->length = static_cast<int32_t>(std::strlen(text));
    *this = static_cast<cString&&>(result);
}

char* cString::GetBuffer(int32_t minCapacity)
{
    char* text = m_text.Reserve(minCapacity);
    if (!m_text.IsSharedEmpty())
        GetHeader()->hash = 0;
    return text;
}

void cString::ReleaseBuffer(int32_t newLength)
{
    m_text.CopyBeforeWrite();
    if (m_text.IsSharedEmpty())
        return;
    Header* header = GetHeader();
    char* text = GetWritableText();
    // Never beyond the buffer, whatever the caller wrote into it.
    if (newLength < 0) {
        const void* zero = std::memchr(text, 0, static_cast<size_t>(header->capacity));
        newLength = zero ? static_cast<int32_t>(static_cast<const char*>(zero) - text) : header->capacity;
    }
    newLength = Clamp(newLength, 0, header->capacity);
    header->length = newLength;
    text[newLength] = 0;
}

namespace
{
uint32_t RotateLeft(uint32_t x, int bits) noexcept { return (x << bits) | (x >> (32 - bits)); }

// a + b modulo 2^32 - 1 (the carry out comes back in at the bottom), for b < 2^31.
uint32_t AddEndAround(uint32_t a, uint32_t b) noexcept
{
    const uint32_t sum = a + b;
    return sum + (sum < b ? 1u : 0u);
}

// The eight bytes at p weighted as eight steps weigh them: c1 * 8^7 + c2 * 8^6 + ... + c8, below 2^30.
uint32_t WeighEight(const char* p) noexcept
{
    // One load of eight bytes: the compiler does not always join two of four.
    uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    const uint64_t pairs = ((word & 0x00FF00FF00FF00FFull) << 3) + ((word >> 8) & 0x00FF00FF00FF00FFull);
    const uint64_t quads = ((pairs & 0x0000FFFF0000FFFFull) << 6) + ((pairs >> 16) & 0x0000FFFF0000FFFFull);
    return (uint32_t(quads) << 12) + uint32_t(quads >> 32);
}

// No step of eight from h can carry out of bit 31 in its first three: that needs bits 6..22 of h all set.
bool FirstThreeStepsStayBelow(uint32_t h) noexcept { return (h & 0x007FFFC0u) != 0x007FFFC0u; }
// A carry out in the last five steps leaves a result below 2^21; 2^32 - 1 stands for 0.
bool LastFiveStepsStayedBelow(uint32_t result) noexcept { return result - 0x200000u < 0xFFDFFFFFu; }

// Eight steps from h over the bytes at p, whose weight is given.
uint32_t HashBlock(uint32_t h, const char* p, uint32_t weight) noexcept
{
    const uint32_t next = AddEndAround(RotateLeft(h, 24), weight);
    if (FirstThreeStepsStayBelow(h) && LastFiveStepsStayedBelow(next)) [[likely]]
        return next;
    return cString::HashSerially(h, p, 8);
}

// Sixteen steps are h * 2^48 + (first * 2^24 + second) modulo 2^32 - 1: the pair's weight is made beside
// the chain, and so is the state between the two blocks, which only the tests need. Inlined always: as
// a call it costs more than its work, and the compiler stops inlining it once the long path is laid out.
[[gnu::always_inline]] inline uint32_t HashPair(uint32_t h, const char* p, uint32_t first, uint32_t second) noexcept
{
    const uint32_t middle = AddEndAround(RotateLeft(h, 24), first);
    const uint32_t next = AddEndAround(RotateLeft(h, 16), AddEndAround(RotateLeft(first, 24), second));
    if (FirstThreeStepsStayBelow(h) && LastFiveStepsStayedBelow(middle) && FirstThreeStepsStayBelow(middle) &&
        LastFiveStepsStayedBelow(next)) [[likely]]
        return next;
    return HashBlock(HashBlock(h, p, first), p + 8, second);
}

#if defined(__SSE2__)
// The top bit of each lane flipped: the end-around sums below keep one operand so, which makes the
// unsigned comparison that finds their carry a signed one.
constexpr uint32_t kFlip = 0x80000000u;

// The quads of two blocks from the sixteen bytes at p: lanes c1 * 8^3 + ... + c4, then c5 * 8^3 + ... + c8,
// for each block.
inline __m128i WeighQuads(const char* p) noexcept
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i pairs =
        _mm_add_epi16(_mm_slli_epi16(_mm_and_si128(bytes, _mm_set1_epi16(0x00FF)), 3), _mm_srli_epi16(bytes, 8));
    return _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010040));
}

// Two lanes of a, then two of b, as _mm_shuffle_ps picks them.
template <int Order>
__m128i PickLanes(__m128i a, __m128i b) noexcept
{
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), Order));
}

// WeighEight of the two blocks in each of the quads a and b, in the order a's, then b's.
inline __m128i JoinQuads(__m128i a, __m128i b) noexcept
{
    const __m128i leading = PickLanes<_MM_SHUFFLE(2, 0, 2, 0)>(a, b);
    const __m128i trailing = PickLanes<_MM_SHUFFLE(3, 1, 3, 1)>(a, b);
    return _mm_add_epi32(_mm_slli_epi32(leading, 12), trailing);
}

template <int Bits>
__m128i RotateLanes(__m128i x) noexcept
{
    return _mm_or_si128(_mm_slli_epi32(x, Bits), _mm_srli_epi32(x, 32 - Bits));
}

// a + b modulo 2^32 - 1 in each lane, a and the result with the top bit flipped.
inline __m128i AddEndAroundFlipped(__m128i a, __m128i b) noexcept
{
    const __m128i sum = _mm_add_epi32(a, b);
    return _mm_sub_epi32(sum, _mm_cmpgt_epi32(a, sum));
}

constexpr uint32_t RotateLeftConst(uint32_t x, int bits) noexcept
{
    return bits == 0 ? x : (x << bits) | (x >> (32 - bits));
}

// Lanes of flagged set where a state, held rotated left by the given bits and flipped, fails either
// carry test of HashBlock.
template <int Bits>
__m128i FlagNearCarry(__m128i state, __m128i flagged) noexcept
{
    constexpr uint32_t firstThree = RotateLeftConst(0x007FFFC0u, Bits);
    constexpr uint32_t lastFive = RotateLeftConst(0xFFE00000u, Bits);
    const __m128i allSet = _mm_cmpeq_epi32(_mm_and_si128(state, _mm_set1_epi32(int(firstThree))),
                                           _mm_set1_epi32(int(firstThree ^ (kFlip & firstThree))));
    const __m128i allClear =
        _mm_cmpeq_epi32(_mm_and_si128(state, _mm_set1_epi32(int(lastFive))), _mm_set1_epi32(int(kFlip & lastFive)));
    return _mm_or_si128(flagged, _mm_or_si128(allSet, allClear));
}

// Sixteen blocks from h. Eight steps multiply by 2^24 modulo 2^32 - 1, so with t(k) the state after block
// k rotated left by 8k, t(k) = t(k - 1) + rotate-left(weight k, 8k): the states are a running end-around
// sum. Block 4g + j (j = 1..4) goes in lane g of vector j, so each vector rotates by one amount, the four
// lanes sum their own groups, and one scan across lanes joins the groups. False when a state after a block
// fails a carry test; h is the caller's to test (after a run taken block by block nothing has).
bool HashRun(uint32_t& h, const char* p) noexcept
{
    const __m128i blocks0145 = JoinQuads(WeighQuads(p), WeighQuads(p + 32));
    const __m128i blocks2367 = JoinQuads(WeighQuads(p + 16), WeighQuads(p + 48));
    const __m128i blocks891213 = JoinQuads(WeighQuads(p + 64), WeighQuads(p + 96));
    const __m128i blocks10111415 = JoinQuads(WeighQuads(p + 80), WeighQuads(p + 112));
    const __m128i first = PickLanes<_MM_SHUFFLE(2, 0, 2, 0)>(blocks0145, blocks891213);
    const __m128i second = PickLanes<_MM_SHUFFLE(3, 1, 3, 1)>(blocks0145, blocks891213);
    const __m128i third = PickLanes<_MM_SHUFFLE(2, 0, 2, 0)>(blocks2367, blocks10111415);
    const __m128i fourth = PickLanes<_MM_SHUFFLE(3, 1, 3, 1)>(blocks2367, blocks10111415);
    const __m128i flip = _mm_set1_epi32(int(kFlip));
    // Sums within each group.
    const __m128i within1 = _mm_xor_si128(RotateLanes<8>(first), flip);
    const __m128i within2 = AddEndAroundFlipped(within1, RotateLanes<16>(second));
    const __m128i within3 = AddEndAroundFlipped(within2, RotateLanes<24>(third));
    const __m128i within4 = AddEndAroundFlipped(within3, fourth);
    // The groups before each lane's, and h.
    const __m128i upTo2 = AddEndAroundFlipped(within4, _mm_slli_si128(_mm_xor_si128(within4, flip), 4));
    const __m128i upTo4 = AddEndAroundFlipped(upTo2, _mm_slli_si128(_mm_xor_si128(upTo2, flip), 8));
    const __m128i before = _mm_xor_si128(
        AddEndAroundFlipped(_mm_set1_epi32(int(h ^ kFlip)), _mm_slli_si128(_mm_xor_si128(upTo4, flip), 4)), flip);
    const __m128i state1 = AddEndAroundFlipped(within1, before);
    const __m128i state2 = AddEndAroundFlipped(within2, before);
    const __m128i state3 = AddEndAroundFlipped(within3, before);
    const __m128i state4 = AddEndAroundFlipped(within4, before);
    __m128i flagged = FlagNearCarry<8>(state1, _mm_setzero_si128());
    flagged = FlagNearCarry<16>(state2, flagged);
    flagged = FlagNearCarry<24>(state3, flagged);
    flagged = FlagNearCarry<0>(state4, flagged);
    h = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(state4, _MM_SHUFFLE(3, 3, 3, 3)))) ^ kFlip;
    return _mm_movemask_epi8(flagged) == 0;
}
#endif

// The given number of blocks at p, one at a time.
uint32_t HashBlocks(uint32_t h, const char* p, int32_t blocks) noexcept
{
    for (int32_t k = 0; k < blocks; ++k)
        h = HashBlock(h, p + 8 * k, WeighEight(p + 8 * k));
    return h;
}

#if QV_HASH_AVX2
// The quads of the group of four blocks at p.
[[gnu::target("avx2")]] inline __m256i WeighGroup(const char* p) noexcept
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, _mm256_set1_epi16(0x0108)), _mm256_set1_epi32(0x00010040));
}

// From 64-bit lanes holding quads q1 + q2 * 2^32, the blocks' weights (q1 * 2^12 + q2) times 2^Bits, exactly:
// 2^32 is 1 modulo 2^32 - 1, so the product stands for the weight rotated left by Bits.
template <int Bits>
[[gnu::target("avx2")]] __m256i WeighRotated(__m256i quads) noexcept
{
    const __m256i highQuads = _mm256_and_si256(quads, _mm256_set1_epi64x(int64_t(0xFFFFFFFF00000000ull)));
    return _mm256_srli_epi64(_mm256_add_epi64(_mm256_slli_epi64(quads, 44), highQuads), 32 - Bits);
}

// All lanes of flagged set where a sum of HashRunWide, taken modulo 2^32 - 1 as the state it stands for
// (held rotated left by Bits), fails a carry test of HashBlock. 0 folds to 0 and any other multiple of
// 2^32 - 1 to 2^32 - 1, as the states do.
template <int Bits>
[[gnu::target("avx2")]] __m256i FlagNearCarryWide(__m256i sums, __m256i flagged) noexcept
{
    const __m256i folded =
        _mm256_add_epi64(_mm256_and_si256(sums, _mm256_set1_epi64x(0xFFFFFFFF)), _mm256_srli_epi64(sums, 32));
    // At most 2^32 + 2^27 after the first fold: one more carry of 1 into the low half, which cannot overflow.
    const __m256i state = _mm256_add_epi32(folded, _mm256_srli_epi64(folded, 32));
    constexpr uint32_t firstThree = RotateLeftConst(0x007FFFC0u, Bits);
    constexpr uint32_t lastFive = RotateLeftConst(0xFFE00000u, Bits);
    const __m256i firstThreeMask = _mm256_set1_epi64x(firstThree);
    const __m256i allSet = _mm256_cmpeq_epi64(_mm256_and_si256(state, firstThreeMask), firstThreeMask);
    const __m256i allClear =
        _mm256_cmpeq_epi64(_mm256_and_si256(state, _mm256_set1_epi64x(lastFive)), _mm256_setzero_si256());
    return _mm256_or_si256(flagged, _mm256_or_si256(allSet, allClear));
}

// HashRun in 256-bit registers with a short chain from the loads to the result: the rotated weights are
// exact 64-bit products, so the running sums are plain additions, taken modulo 2^32 - 1 only for the
// tests and the result. Lane g of weights j holds block j of group g.
[[gnu::target("avx2")]] bool HashRunWide(uint32_t& h, const char* p) noexcept
{
    const __m256i group0 = WeighGroup(p), group1 = WeighGroup(p + 32);
    const __m256i group2 = WeighGroup(p + 64), group3 = WeighGroup(p + 96);
    const __m256i odd01 = _mm256_unpacklo_epi64(group0, group1), even01 = _mm256_unpackhi_epi64(group0, group1);
    const __m256i odd23 = _mm256_unpacklo_epi64(group2, group3), even23 = _mm256_unpackhi_epi64(group2, group3);
    const __m256i weights1 = WeighRotated<8>(_mm256_permute2x128_si256(odd01, odd23, 0x20));
    const __m256i weights2 = WeighRotated<16>(_mm256_permute2x128_si256(even01, even23, 0x20));
    const __m256i weights3 = WeighRotated<24>(_mm256_permute2x128_si256(odd01, odd23, 0x31));
    const __m256i weights4 = WeighRotated<0>(_mm256_permute2x128_si256(even01, even23, 0x31));
    // Sums within each group, then the groups before each lane's (an inclusive scan less the group).
    const __m256i upTo2 = _mm256_add_epi64(weights1, weights2);
    const __m256i upTo3 = _mm256_add_epi64(upTo2, weights3);
    const __m256i upTo4 = _mm256_add_epi64(upTo2, _mm256_add_epi64(weights3, weights4));
    const __m256i pairs = _mm256_add_epi64(upTo4, _mm256_slli_si256(upTo4, 8));
    const __m256i scan = _mm256_add_epi64(
        pairs, _mm256_and_si256(_mm256_permute4x64_epi64(pairs, 0x55), _mm256_setr_epi64x(0, 0, -1, -1)));
    const __m256i before = _mm256_add_epi64(_mm256_sub_epi64(scan, upTo4), _mm256_set1_epi64x(int64_t(h)));
    const __m256i states4 = _mm256_add_epi64(upTo4, before);
    __m256i flagged = FlagNearCarryWide<8>(_mm256_add_epi64(weights1, before), _mm256_setzero_si256());
    flagged = FlagNearCarryWide<16>(_mm256_add_epi64(upTo2, before), flagged);
    flagged = FlagNearCarryWide<24>(_mm256_add_epi64(upTo3, before), flagged);
    flagged = FlagNearCarryWide<0>(states4, flagged);
    const auto last = uint64_t(_mm256_extract_epi64(states4, 3));
    const uint64_t folded = (last & 0xFFFFFFFFu) + (last >> 32);
    h = uint32_t(folded) + uint32_t(folded >> 32);
    return _mm256_testz_si256(flagged, flagged) != 0;
}

// The given number of runs of 128 bytes at p from h.
[[gnu::target("avx2")]] uint32_t HashRunsWide(uint32_t h, const char* p, int32_t runs) noexcept
{
    for (int32_t run = 0; run < runs; ++run, p += 128)
    {
        const uint32_t from = h;
        if (!FirstThreeStepsStayBelow(from) || !HashRunWide(h, p)) [[unlikely]]
            h = HashBlocks(from, p, 16);
    }
    return h;
}
#endif

#if QV_HASH_AVX2
// The weights of the eight blocks at p, block k's times 2^(8(k + 1)) modulo 2^32 - 1 and below 2^33, one in
// each 64-bit lane. The bytes' powers of 8 are split between the lane's two halves, 2^21..2^12 in the low
// one (its first pair negated at both steps, since 2^21 is beyond the reach of one signed factor) and
// 2^9..2^0 in the high one; each half is rotated (2^32 is 1 modulo 2^32 - 1), then the halves are added.
[[gnu::target("avx512f,avx512bw")]] inline __m512i WeighEightBlocksRotated(const char* p) noexcept
{
    const __m512i bytes = _mm512_loadu_si512(p);
    const __m512i pairs = _mm512_maddubs_epi16(bytes, _mm512_set1_epi64(0x010801080108F8C0));
    const __m512i halves = _mm512_madd_epi16(pairs, _mm512_set1_epi64(0x0001004010008000));
    const __m512i rotated =
        _mm512_rolv_epi32(halves, _mm512_setr_epi32(8, 8, 16, 16, 24, 24, 0, 0, 8, 8, 16, 16, 24, 24, 0, 0));
    return _mm512_add_epi64(_mm512_and_si512(rotated, _mm512_set1_epi64(0xFFFFFFFF)), _mm512_srli_epi64(rotated, 32));
}

// The sums of each lane and the three before it, the lanes before the first taken from before.
[[gnu::target("avx512f,avx512bw")]] inline __m512i SumFour(__m512i x, __m512i before) noexcept
{
    return _mm512_add_epi64(_mm512_add_epi64(x, _mm512_alignr_epi64(x, before, 7)),
                            _mm512_add_epi64(_mm512_alignr_epi64(x, before, 6), _mm512_alignr_epi64(x, before, 5)));
}

// The mask in the eight lanes, rotated left as the blocks' weights are.
[[gnu::target("avx512f,avx512bw")]] inline __m512i RotatedAsTheWeights(uint32_t mask) noexcept
{
    const uint32_t by8 = RotateLeftConst(mask, 8), by16 = RotateLeftConst(mask, 16), by24 = RotateLeftConst(mask, 24);
    return _mm512_setr_epi64(by8, by16, by24, mask, by8, by16, by24, mask);
}

// Lanes where a sum of HashRunWidest (below 2^38), taken as the state it stands for (held rotated left as
// the blocks' weights are), fails a carry test of HashBlock. One fold: a sum past 2^32 - 1 leaves at most
// 63 in the low half for a state of one more, and for these four rotations the tests flag the low half
// whenever they would flag the state (no state so small has the seventeen bits of the first test, and the
// second flags below 2^5 or always).
[[gnu::target("avx512f,avx512bw")]] inline __mmask8 FlagNearCarryWidest(__m512i sums) noexcept
{
    const __m512i folded =
        _mm512_add_epi64(_mm512_and_si512(sums, _mm512_set1_epi64(0xFFFFFFFF)), _mm512_srli_epi64(sums, 32));
    const __m512i firstThree = RotatedAsTheWeights(0x007FFFC0u);
    return _mm512_cmpeq_epi64_mask(_mm512_and_si512(folded, firstThree), firstThree) |
           _mm512_testn_epi64_mask(folded, RotatedAsTheWeights(0xFFE00000u));
}

// HashRun in 512-bit registers, blocks in order: the states after the blocks (rotated left by 8(k + 1))
// are h plus the running sums of the rotated weights. They are made from sums of four lanes (the second
// half's reaching back into the first), each state the sum of up to four of them, so the second half
// waits for one step of the first instead of all of it. Vector steps take two cycles or more, so a short
// chain from the loads counts most where the text was just written (the loads wait for the store). The
// runs after the first (HashFirstRun): h is added last, and the next h needs only the run's total, so one
// run's vector work does not wait for the run before it.
[[gnu::target("avx512f,avx512bw")]] inline bool HashRunWidest(uint32_t& h, const char* p) noexcept
{
    const __m512i first = WeighEightBlocksRotated(p), second = WeighEightBlocksRotated(p + 64);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i firstFours = SumFour(first, zero), secondFours = SumFour(second, first);
    const __m512i from = _mm512_set1_epi64(int64_t(h));
    const __m512i firstStates = _mm512_add_epi64(firstFours, _mm512_alignr_epi64(firstFours, zero, 4));
    const __m512i secondStates =
        _mm512_add_epi64(_mm512_add_epi64(secondFours, _mm512_alignr_epi64(secondFours, firstFours, 4)), firstStates);
    const auto total =
        uint64_t(_mm_cvtsi128_si64(_mm512_castsi512_si128(_mm512_alignr_epi64(secondStates, secondStates, 7))));
    const uint64_t last = h + total;
    const uint64_t folded = (last & 0xFFFFFFFFu) + (last >> 32);
    h = uint32_t(folded) + uint32_t(folded >> 32);
    return _kortestz_mask16_u8(__mmask16(FlagNearCarryWidest(_mm512_add_epi64(firstStates, from))),
                               __mmask16(FlagNearCarryWidest(_mm512_add_epi64(secondStates, from))));
}
#endif

#if QV_HASH_AVX2
// The first run of a text in quarters of 32 bytes. A text changed just before it is hashed makes the loads
// wait for the store, and then the time is the chain from the loads to the result and to the branch on
// the tests, so everything after the loads stays short: 256-bit shuffles (those across the halves of a
// 512-bit register take half again as long), each quarter's sums beside the totals of the ones before it,
// and the tests' lanes joined by their minimum. Its last-five test rarely fires on text; the later runs
// keep HashBlock's, whose extra work per run cost long texts more than its rarer fallbacks saved.

// The rotated weights of the four blocks at p (as WeighEightBlocksRotated makes them), and for each block
// (8 * b7 + b8) modulo 64 of its last two bytes, moved to where the low six bits of its state sit (rotated
// left as the weights are).
[[gnu::target("avx512f,avx512bw,avx512vl")]] inline __m256i WeighQuarter(const char* p, __m256i& lastTwo) noexcept
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i pairs = _mm256_maddubs_epi16(bytes, _mm256_set1_epi64x(0x010801080108F8C0));
    lastTwo = _mm256_and_si256(_mm256_srlv_epi64(pairs, _mm256_setr_epi64x(40, 32, 24, 48)),
                               _mm256_setr_epi64x(0x3F00, 0x3F0000, 0x3F000000, 0x3F));
    const __m256i halves = _mm256_madd_epi16(pairs, _mm256_set1_epi64x(0x0001004010008000));
    const __m256i rotated = _mm256_rolv_epi32(halves, _mm256_setr_epi32(8, 8, 16, 16, 24, 24, 0, 0));
    return _mm256_add_epi64(_mm256_and_si256(rotated, _mm256_set1_epi64x(0xFFFFFFFF)), _mm256_srli_epi64(rotated, 32));
}

// The sums of each lane and the ones before it.
[[gnu::target("avx512f,avx512bw,avx512vl")]] inline __m256i ScanQuarter(__m256i x) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_add_epi64(_mm256_add_epi64(x, _mm256_alignr_epi64(x, zero, 3)),
                            _mm256_add_epi64(_mm256_alignr_epi64(x, zero, 2), _mm256_alignr_epi64(x, zero, 1)));
}

// The sum of the four lanes in each.
[[gnu::target("avx512f,avx512bw,avx512vl")]] inline __m256i TotalOfQuarter(__m256i x) noexcept
{
    const __m256i pairs = _mm256_add_epi64(x, _mm256_shuffle_epi32(x, 0x4E));
    return _mm256_add_epi64(pairs, _mm256_permute2x128_si256(pairs, pairs, 0x01));
}

[[gnu::target("avx512f,avx512bw,avx512vl")]] inline __m256i RotatedAsTheQuarter(uint32_t mask) noexcept
{
    return _mm256_setr_epi64x(RotateLeftConst(mask, 8), RotateLeftConst(mask, 16), RotateLeftConst(mask, 24), mask);
}

// 0 in the lanes whose state (a sum below 2^38, as in HashRunWidest) may have met a carry, else not 0.
// After a carry at step m of the last five of a block, the sums give its state as (c + 1) * 8^(8 - m)
// plus the weight of the bytes after step m, where c, below the byte of step m, is what the carry left:
// below 2^12 for steps 7 and 8, else below 2^21 with the low six bits of 8 * b7 + b8. Text reaches states
// below 2^21 far more often than chance (runs of letters in order do), and the low bits keep the test
// from firing on most of them. One fold is enough, as for FlagNearCarryWidest: a sum past 2^32 - 1
// leaves x below 63 in the low half for the state x + 1, and for these rotations each test fires on x
// wherever it would on x + 1.
[[gnu::target("avx512f,avx512bw,avx512vl")]] inline __m256i UnlessNearCarry(__m256i sums, __m256i lastTwo) noexcept
{
    const __m256i folded =
        _mm256_add_epi64(_mm256_and_si256(sums, _mm256_set1_epi64x(0xFFFFFFFF)), _mm256_srli_epi64(sums, 32));
    const __m256i firstThree = _mm256_andnot_si256(folded, RotatedAsTheQuarter(0x007FFFC0u));
    const __m256i lastFive = _mm256_and_si256(_mm256_xor_si256(folded, lastTwo), RotatedAsTheQuarter(0xFFE0003Fu));
    const __m256i lastTwoSteps = _mm256_and_si256(folded, RotatedAsTheQuarter(0xFFFFF000u));
    return _mm256_min_epu64(_mm256_min_epu64(firstThree, lastFive), lastTwoSteps);
}

// HashRun from 0 in quarters: each quarter's sums within it, and the totals of the quarters before it.
[[gnu::target("avx512f,avx512bw,avx512vl")]] inline bool HashFirstRun(uint32_t& h, const char* p) noexcept
{
    __m256i last0, last1, last2, last3;
    const __m256i weights0 = WeighQuarter(p, last0), weights1 = WeighQuarter(p + 32, last1);
    const __m256i weights2 = WeighQuarter(p + 64, last2), weights3 = WeighQuarter(p + 96, last3);
    const __m256i total0 = TotalOfQuarter(weights0), total1 = TotalOfQuarter(weights1);
    const __m256i total2 = TotalOfQuarter(weights2), total3 = TotalOfQuarter(weights3);
    const __m256i before2 = _mm256_add_epi64(total0, total1);
    const auto total = uint64_t(
        _mm_cvtsi128_si64(_mm256_castsi256_si128(_mm256_add_epi64(before2, _mm256_add_epi64(total2, total3)))));
    const uint64_t folded = (total & 0xFFFFFFFFu) + (total >> 32);
    h = uint32_t(folded) + uint32_t(folded >> 32);
    const __m256i states0 = ScanQuarter(weights0);
    const __m256i states1 = _mm256_add_epi64(ScanQuarter(weights1), total0);
    const __m256i states2 = _mm256_add_epi64(ScanQuarter(weights2), before2);
    const __m256i states3 = _mm256_add_epi64(_mm256_add_epi64(ScanQuarter(weights3), total2), before2);
    const __m256i least =
        _mm256_min_epu64(_mm256_min_epu64(UnlessNearCarry(states0, last0), UnlessNearCarry(states1, last1)),
                         _mm256_min_epu64(UnlessNearCarry(states2, last2), UnlessNearCarry(states3, last3)));
    // A lane of 0 borrows into its top bit.
    return _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_sub_epi64(least, _mm256_set1_epi64x(1)))) == 0;
}
#endif

bool HasAvx512() noexcept
{
#if QV_HASH_AVX2
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl");
#else
    return false;
#endif
}

// Fewer than 128 bytes (or any number without vector registers) from h: sixteen bytes a step, then a
// block, then byte by byte. Below two blocks setting up costs more than it saves.
inline uint32_t HashBelowARun(uint32_t h, const char* p, int32_t count) noexcept
{
    if (count < 16)
        return cString::HashSerially(h, p, count);
    int32_t done = 0;
    for (; count - done >= 16; done += 16)
        h = HashPair(h, p + done, WeighEight(p + done), WeighEight(p + done + 8));
    if (count - done >= 8)
    {
        h = HashBlock(h, p + done, WeighEight(p + done));
        done += 8;
    }
    return cString::HashSerially(h, p + done, count - done);
}

bool HasAvx2() noexcept
{
#if QV_HASH_AVX2
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Whole texts by each way: the runs of 128 bytes, then the rest sixteen bytes a step. Each run that fails
// a carry test, or starts from a state that would, is taken again block by block.
#if defined(__SSE2__)
uint32_t HashTextSse2(const char* chars, int32_t count) noexcept
{
    uint32_t hash = 0;
    const int32_t end = count & ~127;
    for (int32_t done = 0; done < end; done += 128)
    {
        const uint32_t from = hash;
        if (!FirstThreeStepsStayBelow(from) || !HashRun(hash, chars + done)) [[unlikely]]
            hash = HashBlocks(from, chars + done, 16);
    }
    return HashBelowARun(hash, chars + end, count - end);
}
#endif

#if QV_HASH_AVX2
[[gnu::target("avx2")]] uint32_t HashTextAvx2(const char* chars, int32_t count) noexcept
{
    const int32_t end = count & ~127;
    return HashBelowARun(HashRunsWide(0, chars, count / 128), chars + end, count - end);
}

[[gnu::target("avx512f,avx512bw,avx512vl")]] uint32_t HashTextAvx512(const char* chars, int32_t count) noexcept
{
    uint32_t hash = 0;
    const int32_t end = count & ~127;
    if (end > 0 && !HashFirstRun(hash, chars)) [[unlikely]]
        hash = HashBlocks(0, chars, 16);
    for (int32_t done = 128; done < end; done += 128)
    {
        const uint32_t from = hash;
        if (!FirstThreeStepsStayBelow(from) || !HashRunWidest(hash, chars + done)) [[unlikely]]
            hash = HashBlocks(from, chars + done, 16);
    }
    return HashBelowARun(hash, chars + end, count - end);
}
#endif

uint32_t HashTextBlocks(const char* chars, int32_t count) noexcept { return HashBelowARun(0, chars, count); }

using HashText = uint32_t (*)(const char*, int32_t) noexcept;

// The widest way the processor has, up to the given one.
HashText WidestUpTo(int path) noexcept
{
#if QV_HASH_AVX2
    if (path >= 3 && HasAvx512())
        return HashTextAvx512;
    if (path >= 2 && HasAvx2())
        return HashTextAvx2;
#endif
#if defined(__SSE2__)
    if (path >= 1)
        return HashTextSse2;
#endif
    (void)path;
    return HashTextBlocks;
}

// The way for texts of a run or more, chosen at the first of them rather than asked of the processor
// twice for each text. All threads that race to choose store the same way.
uint32_t HashTextChoosing(const char* chars, int32_t count) noexcept;
std::atomic<HashText> g_hashText{HashTextChoosing};

uint32_t HashTextChoosing(const char* chars, int32_t count) noexcept
{
#if QV_HASH_AVX2
    // Before the processor is asked: this may run from a static initialiser ahead of the one that
    // fills in the answers.
    __builtin_cpu_init();
#endif
    const HashText chosen = WidestUpTo(3);
    g_hashText.store(chosen, std::memory_order_relaxed);
    return chosen(chars, count);
}
} // namespace

// Rotating left by 3 is multiplying by 8 modulo 2^32 - 1, so without a carry out of bit 31 eight steps
// are h * 2^24 + WeighEight modulo 2^32 - 1: rotate h by 24 and add end-around. A carry out only happens
// from a few narrow states, which the two tests above rule out; a block that fails them (about one in
// 2000 for text) takes the eight steps one by one. Runs of 128 bytes make all their states at once
// (HashRun, HashRunWide, HashFirstRun and HashRunWidest by what the processor has); the rest goes sixteen
// bytes a step (HashPair).
uint32_t cString::HashChars(const char* chars, int32_t count) noexcept
{
    // Below a run no way is wider than another.
    if (count < 128)
        return HashBelowARun(0, chars, count);
    return g_hashText.load(std::memory_order_relaxed)(chars, count);
}

uint32_t cString::HashChars(const char* chars, int32_t count, HashPath widest) noexcept
{
    return WidestUpTo(int(widest))(chars, count);
}

uint32_t cString::GetHash() const noexcept
{
    // Every change of the characters clears the stored word, so a stored hash is the text's own.
    // 0 means not stored (a text whose hash is 0 is hashed again each time, with the same result).
    if (const uint32_t stored = GetHeader()->hash; stored != 0)
        return stored;
    const int32_t length = GetLength();
    if (length == 0)
        return 0;
    const uint32_t hash = GetHash(GetText(), length);
    GetHeader()->hash = hash;
    return hash;
}

#undef QV_HASH_AVX2
