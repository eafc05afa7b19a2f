// cString: the program's string of 8-bit characters. A value type whose copies share one
// reference-counted buffer until one of them changes it (copy on write). It knows its length,
// may hold any byte including zero, is always zero-terminated, and gives the hash by which the
// string-keyed hash maps place their keys. Buffers come from CustomAllocate/CustomFree.
// Reference counts are plain integers: a string and every copy sharing its buffer stay on one
// thread, or the caller guards them with its own lock. Lengths, indexes and counts are int32_t;
// a null text counts as empty wherever one is accepted.
#pragma once

#include <compare>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class cWString;

namespace TextBuffer
{
// The buffer behind cString and cWString: one CustomAllocate block holding a header of 32-bit
// words that starts with count, length and capacity, then the characters and a terminating zero.
// Copies share it (count + 1); a string changes characters only in a buffer whose count is 1. The
// shared empty buffer (count -1) is static, never counted and never freed. New buffers are exact
// size unless room is asked for. Not for direct use: the strings' own interfaces describe it.
template <typename Char, typename Header>
class tSharedText
{
public:
    constexpr tSharedText() noexcept : m_text(s_empty.text) {}
    tSharedText(const Char* chars, int32_t count); // exact-size copy; empty for count <= 0
    // Copying and releasing are inline: a tree or a table makes millions of them.
    tSharedText(const tSharedText& other) noexcept : m_text(other.m_text)
    {
        if (Header* header = GetHeader(); header->count >= 0)
            ++header->count;
    }
    tSharedText(tSharedText&& other) noexcept : m_text(other.m_text) { other.m_text = s_empty.text; }
    ~tSharedText() { ReleaseText(m_text); }
    tSharedText& operator=(const tSharedText& other) = delete; // see Share
    tSharedText& operator=(tSharedText&& other) noexcept
    {
        if (this != &other)
        {
            ReleaseText(m_text);
            m_text = other.m_text;
            other.m_text = s_empty.text;
        }
        return *this;
    }

    // An empty text in an own buffer with room for capacity characters (empty for 0).
    static tSharedText MakeReserved(int32_t capacity);
    // A text of count characters that are not set (empty for 0).
    static tSharedText MakeUnset(int32_t count);

    Char* GetText() const noexcept { return m_text; }
    Header* GetHeader() const noexcept
    {
        return reinterpret_cast<Header*>(reinterpret_cast<char*>(m_text) - sizeof(Header));
    }
    int32_t GetLength() const noexcept { return GetHeader()->length; }
    bool IsSharedEmpty() const noexcept { return m_text == s_empty.text; }

    void Release() noexcept
    {
        ReleaseText(m_text);
        m_text = s_empty.text;
    }
    // Shares other's buffer; other's empty string empties this one as AssignChars with 0 does.
    void Share(const tSharedText& other) noexcept
    {
        if (m_text == other.m_text)
            return;
        Header* otherHeader = other.GetHeader();
        if (otherHeader->count < 0)
        {
            AssignChars(nullptr, 0);
            return;
        }
        ++otherHeader->count;
        ReleaseText(m_text);
        m_text = other.m_text;
    }
    void AssignChars(const Char* chars, int32_t count); // chars may lie in this buffer
    void AppendChars(const Char* chars, int32_t count); // likewise
    // Makes the buffer unshared (count 2 or more: an exact-size copy) and clears a hash word.
    void CopyBeforeWrite();
    // Unshared room for minCapacity characters, holding the text; the shared empty string stays
    // for minCapacity 0.
    Char* Reserve(int32_t minCapacity);
    void SetAt(int32_t index, Char ch); // nothing outside 0 .. length - 1
    tSharedText Mid(int32_t start, int32_t count) const;
    int32_t Find(const Char* text, int32_t start) const noexcept;
    int32_t Replace(const Char* oldText, const Char* newText);

private:
    struct EmptyBuffer
    {
        Header header;
        Char text[1];
    };
    static EmptyBuffer s_empty;

    static Char* MakeBuffer(int32_t length, int32_t capacity);
    // The shared empty buffer (count -1) is never counted.
    static void ReleaseText(Char* text) noexcept
    {
        Header* header = reinterpret_cast<Header*>(reinterpret_cast<char*>(text) - sizeof(Header));
        if (header->count >= 0 && --header->count <= 0)
            FreeBuffer(header);
    }
    static void FreeBuffer(Header* header) noexcept;
    void TakeBuffer(Char* text) noexcept;
    // A change of the characters invalidates a stored hash (narrow strings store one).
    static void ForgetHash(Header* header) noexcept
    {
        if constexpr (requires(Header h) { h.hash; })
            header->hash = 0;
    }

    Char* m_text; // first character of the buffer; never null
};
} // namespace TextBuffer

class cString
{
public:
    // Construction. The default string is the shared empty string and is constant-initialised,
    // so strings may be used from static initialisers of any translation unit.
    constexpr cString() noexcept = default;
    cString(const char* text);                 // exact-size copy of a zero-terminated text
    cString(const char* chars, int32_t count); // InitFromChars
    cString(const cString& other) noexcept = default; // InitCopy: shares the buffer
    cString(cString&& other) noexcept = default;      // takes the buffer, leaves other empty
    explicit cString(const cWString& wide);    // InitFromWide: low 8 bits of each character
    ~cString() = default;

    static cString InitEmpty() noexcept { return cString(); }
    static cString InitCopy(const cString& other) noexcept { return cString(other); }
    static cString InitFromChars(const char* chars, int32_t count) { return cString(chars, count); }
    static cString InitRepeated(char ch, int32_t count);
    static cString InitFromInt(int32_t value);
    static cString InitReserved(int32_t capacity);
    // count characters left unset, for a caller that writes every one of them (through GetBuffer)
    // before anything reads them, as a file read into a string of its size does.
    static cString InitUnset(int32_t count);
    static cString InitFromWide(const cWString& wide) { return cString(wide); }
    // The static empty string object; never counted, never freed.
    static const cString& GetEmpty() noexcept;

    // Assignment.
    void AssignString(const cString& other) noexcept { m_text.Share(other.m_text); }
    void AssignCopy(const char* chars, int32_t count) { m_text.AssignChars(chars, count); }
    void AssignText(const char* text);
    void AssignWide(const cWString& wide);
    cString& operator=(const cString& other) noexcept { AssignString(other); return *this; }
    cString& operator=(cString&& other) noexcept = default;
    cString& operator=(const char* text) { AssignText(text); return *this; }

    // Appending in place.
    void AppendChars(const char* chars, int32_t count) { m_text.AppendChars(chars, count); }
    void AppendText(const char* text);
    void AppendChar(char ch) { AppendChars(&ch, 1); }
    void AppendString(const cString& other) { AppendChars(other.GetText(), other.GetLength()); }
    cString& operator+=(const cString& other) { AppendString(other); return *this; }
    cString& operator+=(const char* text) { AppendText(text); return *this; }
    cString& operator+=(char ch) { AppendChar(ch); return *this; }

    // Comparison of the texts up to their first zero, bytes taken as unsigned: -1, 0 or 1.
    int32_t Compare(const cString& other) const noexcept { return Compare(other.GetText()); }
    int32_t Compare(const char* text) const noexcept;
    // Ignores the case of A to Z only (no locale); only the sign counts.
    int32_t CompareNoCase(const cString& other) const noexcept { return CompareNoCase(other.GetText()); }
    int32_t CompareNoCase(const char* text) const noexcept;

    // Searches over the text up to its first zero; each gives an index from 0, or -1.
    int32_t FindChar(char ch) const noexcept;
    int32_t ReverseFind(char ch) const noexcept;
    int32_t FindOneOf(const char* set) const noexcept;
    int32_t Find(const char* text, int32_t start = 0) const noexcept { return m_text.Find(text, start); }

    // Sub-strings; indexes and counts are clamped to the text.
    cString Left(int32_t count) const { return Mid(0, count); }
    cString Right(int32_t count) const;
    cString Mid(int32_t start, int32_t count) const { return cString(m_text.Mid(start, count)); }
    cString Mid(int32_t start) const;

    // Editing in place (each makes the buffer private first).
    void SetAt(int32_t index, char ch) { m_text.SetAt(index, ch); } // index within 0 .. length - 1
    void MakeUpper();
    void MakeLower();
    int32_t ReplaceChar(char oldChar, char newChar);
    int32_t Replace(const char* oldText, const char* newText) { return m_text.Replace(oldText, newText); }
    void TrimLeft();
    void TrimRight();
    void Trim();
    void Empty() noexcept;
    // Drops the buffer and becomes the shared empty string.
    void Release() noexcept { m_text.Release(); }

    // printf-style formatting; replaces the text.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));

    // Buffer access.
    const char* GetText() const noexcept { return m_text.GetText(); }
    int32_t GetLength() const noexcept { return m_text.GetLength(); }
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    char operator[](int32_t index) const noexcept { return GetText()[index]; }
    // A writable, unshared buffer with room for at least minCapacity characters, still holding
    // the text. For the shared empty string and minCapacity 0 it is the shared empty characters,
    // which must not be written.
    char* GetBuffer(int32_t minCapacity);
    // Ends direct writing: the length becomes newLength, or for -1 the characters before the first zero.
    void ReleaseBuffer(int32_t newLength = -1);

    // The 32-bit hash of the whole length: h = rotate-left(h, 3) + byte, from 0. Stored in the buffer,
    // so copies sharing it hash once.
    uint32_t GetHash() const noexcept;
    static constexpr uint32_t GetHash(const char* chars, int32_t count) noexcept
    {
        if (!std::is_constant_evaluated())
            return HashChars(chars, count);
        return HashSerially(0, chars, count);
    }
    // The definition, one byte after the other from the given hash.
    static constexpr uint32_t HashSerially(uint32_t hash, const char* chars, int32_t count) noexcept
    {
        for (int32_t i = 0; i < count; ++i)
            hash = ((hash << 3) | (hash >> 29)) + static_cast<unsigned char>(chars[i]);
        return hash;
    }

private:
    // The same values as HashSerially, many bytes a step (String.cpp says how), by the widest way the
    // processor has.
    static uint32_t HashChars(const char* chars, int32_t count) noexcept;
    // The ways to it, narrowest first; each takes any narrower one where the processor lacks it.
    enum class HashPath
    {
        Blocks,
        Sse2,
        Avx2,
        Avx512,
    };
    static uint32_t HashChars(const char* chars, int32_t count, HashPath widest) noexcept;

    // The buffer header directly in front of the characters: four 32-bit words.
    struct Header
    {
        int32_t count;    // sharing strings; -1 for the shared empty buffer
        int32_t length;   // characters, terminator not counted
        int32_t capacity; // characters that fit, terminator not counted
        uint32_t hash;    // last value of GetHash, read back by it; set to 0 by every change of the text
    };
    static_assert(sizeof(Header) == 16);
    using Text = TextBuffer::tSharedText<char, Header>;

    explicit cString(Text&& text) noexcept : m_text(static_cast<Text&&>(text)) {}
    Header* GetHeader() const noexcept { return m_text.GetHeader(); }
    char* GetWritableText() noexcept { return m_text.GetText(); }

    friend struct cStringTestAccess;

    Text m_text;
};

// Concatenation into a new exact-size buffer (the shared empty string when the sum is 0).
cString ConcatStringString(const cString& a, const cString& b);
cString ConcatStringText(const cString& a, const char* text);
cString ConcatTextString(const char* text, const cString& b);
inline cString operator+(const cString& a, const cString& b) { return ConcatStringString(a, b); }
inline cString operator+(const cString& a, const char* text) { return ConcatStringText(a, text); }
inline cString operator+(const char* text, const cString& b) { return ConcatTextString(text, b); }

inline bool operator==(const cString& a, const cString& b) noexcept { return a.Compare(b) == 0; }
inline bool operator==(const cString& a, const char* text) noexcept { return a.Compare(text) == 0; }
inline std::strong_ordering operator<=>(const cString& a, const cString& b) noexcept { return a.Compare(b) <=> 0; }
inline std::strong_ordering operator<=>(const cString& a, const char* text) noexcept { return a.Compare(text) <=> 0; }

extern template class TextBuffer::tSharedText<char, cString::Header>;
