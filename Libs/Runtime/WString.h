// cWString: the program's string of 16-bit (UTF-16 code unit) characters, the wide twin of
// cString: copies share one reference-counted buffer until one of them changes it, buffers come
// from CustomAllocate/CustomFree, and there is no hash. The user interface builds its texts in it,
// mostly from narrow texts (each byte becomes the character of the same value). Conversion to
// narrow is cString's (each character keeps its low 8 bits). Same thread rule as cString: counts
// are plain integers, so a string and its sharing copies stay on one thread.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "Libs/Runtime/String.h"

class cWString
{
public:
    constexpr cWString() noexcept = default;
    cWString(const char* text); // widens each byte (zero-extended)
    explicit cWString(const char16_t* text) { AssignText(text); }
    cWString(const cWString& other) noexcept = default; // InitCopy: shares the buffer
    cWString(cWString&& other) noexcept = default;
    ~cWString() = default;

    static cWString InitEmpty() noexcept { return cWString(); }
    static cWString InitCopy(const cWString& other) noexcept { return cWString(other); }
    // The static empty wide string object; never counted, never freed.
    static const cWString& GetEmpty() noexcept;

    // A new buffer for count characters (length = capacity = count); the shared empty string for 0.
    void AllocBuffer(int32_t count);
    // Drops the buffer and becomes the shared empty string.
    void Release() noexcept { m_text.Release(); }

    void AssignString(const cWString& other) noexcept { m_text.Share(other.m_text); }
    void AssignText(const char16_t* text);
    cWString& operator=(const cWString& other) noexcept { AssignString(other); return *this; }
    cWString& operator=(cWString&& other) noexcept = default;
    cWString& operator=(const char16_t* text) { AssignText(text); return *this; }

    void AppendChars(const char16_t* chars, int32_t count) { m_text.AppendChars(chars, count); }
    void AppendChar(char16_t ch) { AppendChars(&ch, 1); }
    void AppendString(const cWString& other) { AppendChars(other.GetText(), other.GetLength()); }
    cWString& operator+=(const cWString& other) { AppendString(other); return *this; }
    cWString& operator+=(char16_t ch) { AppendChar(ch); return *this; }

    // Makes the buffer unshared with room for count characters, sets the length to count,
    // terminates it there and returns the characters for writing.
    char16_t* GetBufferSetLength(int32_t count);
    void SetAt(int32_t index, char16_t ch) { m_text.SetAt(index, ch); } // index within 0 .. length - 1

    cWString Left(int32_t count) const { return Mid(0, count); }
    cWString Right(int32_t count) const;
    cWString Mid(int32_t start, int32_t count) const { return cWString(m_text.Mid(start, count)); }
    // First occurrence at or after start within the text up to its first zero, or -1.
    int32_t Find(const char16_t* text, int32_t start = 0) const noexcept { return m_text.Find(text, start); }
    int32_t Replace(const char16_t* oldText, const char16_t* newText) { return m_text.Replace(oldText, newText); }

    // printf-style formatting of a wide format with the Windows meanings: "%s" and "%ls" take a
    // wide text (const char16_t*), "%S" and "%hs" a narrow one; "%c" a wide character, "%C" and
    // "%hc" a narrow one. Numbers as printf, in the "C" conventions.
    void Format(const char16_t* format, ...);
    void FormatV(const char16_t* format, va_list arguments);

    const char16_t* GetText() const noexcept { return m_text.GetText(); }
    int32_t GetLength() const noexcept { return m_text.GetLength(); }
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    char16_t operator[](int32_t index) const noexcept { return GetText()[index]; }

private:
    struct Header
    {
        int32_t count;    // sharing strings; -1 for the shared empty buffer
        int32_t length;   // characters, terminator not counted
        int32_t capacity; // characters that fit, terminator not counted
    };
    static_assert(sizeof(Header) == 12);
    using Text = TextBuffer::tSharedText<char16_t, Header>;

    explicit cWString(Text&& text) noexcept : m_text(static_cast<Text&&>(text)) {}
    Header* GetHeader() const noexcept { return m_text.GetHeader(); }

    friend struct cWStringTestAccess;

    Text m_text;
};

// a's characters followed by b's in a new exact-size buffer (the shared empty string when both are empty).
cWString ConcatWStrings(const cWString& a, const cWString& b);
inline cWString operator+(const cWString& a, const cWString& b) { return ConcatWStrings(a, b); }

extern template class TextBuffer::tSharedText<char16_t, cWString::Header>;
