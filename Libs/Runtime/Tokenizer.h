// Splitting a text into tokens at a set of delimiter characters, and reading numbers from the tokens.
// cTextTokenizer skips runs of delimiters and keeps double-quoted tokens whole (the command line, the
// vector and colour readers, enumeration lists); cDelimiterTokenizer hands back each delimiter as a token
// of its own (the editor's property paths: Units[2].Name gives Units, [, 2, ], ., Name).
// Both copy their strings at construction; a tokenizer belongs to one thread.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

class cTextTokenizer {
public:
    cTextTokenizer(const cString& text, const cString& delimiters);

    // True and the next token, or false and an empty token at the end of the text.
    bool NextToken(cString& token);
    // The delimiter that ended the last token or was skipped last; 0 when none.
    char GetLastDelimiter() const { return m_lastDelimiter; }

private:
    cString m_delimiters;
    cString m_text;
    int32_t m_position = 0;
    char m_lastDelimiter = 0;
};

class cDelimiterTokenizer {
public:
    enum : int32_t { kWord = 1, kDelimiter = 2, kEnd = 3 };

    cDelimiterTokenizer(const cString& text, const cString& delimiters);

    // kWord with a word, kDelimiter with the one delimiter character, kEnd with an empty token.
    int32_t NextToken(cString& token);
    char GetLastDelimiter() const { return m_lastDelimiter; }

private:
    cString m_delimiters;
    cString m_text;
    int32_t m_position = -1;  // the last character consumed
    char m_lastDelimiter = 0;
};

// atof of the C locale: leading white space, an optional sign, then the longest decimal number
// (digits, '.', exponent); 0 when there is none. Infinities and NaN are not read (0), as the
// program's data never held them. Out of range: +-HUGE_VAL or 0.
double TextToFloat(const char* text);
// atoi of the C locale: leading white space, an optional sign, decimal digits; 0 when there are none.
// Values beyond 32 bits saturate at INT32_MIN / INT32_MAX.
int32_t TextToInt(const char* text);
