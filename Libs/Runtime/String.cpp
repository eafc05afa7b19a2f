#include "Libs/Runtime/String.h"

#include <algorithm>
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
    const uint64_t word = uint64_t(Platform::LoadU32(p)) | uint64_t(Platform::LoadU32(p + 4)) << 32;
    const uint64_t pairs = ((word & 0x00FF00FF00FF00FFull) << 3) + ((word >> 8) & 0x00FF00FF00FF00FFull);
    const uint64_t quads = ((pairs & 0x0000FFFF0000FFFFull) << 6) + ((pairs >> 16) & 0x0000FFFF0000FFFFull);
    return (uint32_t(quads) << 12) + uint32_t(quads >> 32);
}

// WeighEight of each of the given number (a multiple of four) of blocks at p. With SSE2, four blocks a
// step: the bytes widened to 16 bits, pairs and then quads weighed by multiply-add, each block's two
// quads joined by a shift.
void WeighBlocks(const char* p, int32_t blocks, uint32_t* weights) noexcept
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i pairWeights = _mm_set1_epi32(0x00010008);
    const __m128i quadWeights = _mm_set1_epi32(0x00010040);
    const auto quads = [&](const char* at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), pairWeights);
        const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), pairWeights);
        // A pair is below 2^12, so packing keeps it.
        return _mm_madd_epi16(_mm_packs_epi32(low, high), quadWeights);
    };
    for (int32_t k = 0; k < blocks; k += 4)
    {
        const __m128 first = _mm_castsi128_ps(quads(p + 8 * k));
        const __m128 second = _mm_castsi128_ps(quads(p + 8 * k + 16));
        const __m128i leading = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i trailing = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128i sums = _mm_add_epi32(_mm_slli_epi32(leading, 12), trailing);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(weights + k), sums);
    }
#else
    for (int32_t k = 0; k < blocks; ++k)
        weights[k] = WeighEight(p + 8 * k);
#endif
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

// HashPair over the given number (even) of blocks at p, weighed beforehand.
uint32_t HashPairs(uint32_t h, const char* p, const uint32_t* weights, int32_t blocks) noexcept
{
    for (int32_t k = 0; k < blocks; k += 2)
        h = HashPair(h, p + 8 * k, weights[k], weights[k + 1]);
    return h;
}
} // namespace

// Rotating left by 3 is multiplying by 8 modulo 2^32 - 1, so without a carry out of bit 31 eight steps
// are h * 2^24 + WeighEight modulo 2^32 - 1: rotate h by 24 and add end-around. A carry out only happens
// from a few narrow states, which the two tests above rule out; a block that fails them (about one in
// 2000 for text) takes the eight steps one by one. The serial chain of two operations a byte becomes
// three per sixteen bytes (HashPair), with the weighing of the next blocks done beside it; in runs of 32
// blocks the states are all made first and tested together.
uint32_t cString::HashChars(const char* chars, int32_t count) noexcept
{
    // Below two blocks setting up costs more than it saves.
    if (count < 16)
        return HashSerially(0, chars, count);
    // Short texts weigh each block where it is chained: the vector code that weighs many at once costs
    // more to set up than it saves on a few.
    if (count < 64)
    {
        int32_t done = 0;
        uint32_t hash = 0;
        for (; count - done >= 16; done += 16)
            hash = HashPair(hash, chars + done, WeighEight(chars + done), WeighEight(chars + done + 8));
        if (count - done >= 8)
        {
            hash = HashBlock(hash, chars + done, WeighEight(chars + done));
            done += 8;
        }
        return HashSerially(hash, chars + done, count - done);
    }
    constexpr int32_t kBlocks = 32;
    uint32_t weights[kBlocks];
    uint32_t states[kBlocks + 1];
    uint32_t hash = 0;
    int32_t done = 0;
    while (count - done >= 32)
    {
        const int32_t blocks = std::min((count - done) / 32, kBlocks / 4) * 4;
        const char* run = chars + done;
        WeighBlocks(run, blocks, weights);
        // Below a whole run, testing all states at once costs more to set up than testing each pair.
        if (blocks < kBlocks)
        {
            hash = HashPairs(hash, run, weights, blocks);
            done += 8 * blocks;
            continue;
        }
        // Every state of the run is a rotation and an end-around addition away from the one two blocks
        // back, so the chain is one such step per pair; the carry tests then go over all states at once,
        // in vector lanes, and a run near a carry is taken again pair by pair.
        states[0] = hash;
        for (int32_t k = 0; k < blocks; k += 2)
        {
            const uint32_t pair = AddEndAround(RotateLeft(weights[k], 24), weights[k + 1]);
            states[k + 1] = AddEndAround(RotateLeft(states[k], 24), weights[k]);
            states[k + 2] = AddEndAround(RotateLeft(states[k], 16), pair);
        }
        uint32_t nearCarry = 0;
        for (int32_t k = 0; k < blocks; ++k)
            nearCarry |=
                uint32_t(!FirstThreeStepsStayBelow(states[k])) | uint32_t(!LastFiveStepsStayedBelow(states[k + 1]));
        if (nearCarry == 0) [[likely]]
            hash = states[blocks];
        else
            hash = HashPairs(hash, run, weights, blocks);
        done += 8 * blocks;
    }
    for (; count - done >= 8; done += 8)
        hash = HashBlock(hash, chars + done, WeighEight(chars + done));
    return HashSerially(hash, chars + done, count - done);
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
