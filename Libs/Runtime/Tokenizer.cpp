#include "Libs/Runtime/Tokenizer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

bool IsDelimiter(const cString& delimiters, char ch) {
    return std::memchr(delimiters.GetText(), ch, static_cast<size_t>(delimiters.GetLength())) != nullptr;
}

// White space of the C locale.
bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Past leading white space and one sign; null when the text is null.
const char* SkipSpaceAndSign(const char* text, bool& negative) {
    negative = false;
    if (text == nullptr) {
        return nullptr;
    }
    while (IsSpace(*text)) {
        ++text;
    }
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    return text;
}

// For a number that from_chars found out of range: whether it overflows (else it underflows), from the
// decimal position of its first non-zero digit plus its exponent.
bool Overflows(const char* p) {
    bool found = false;
    int64_t magnitude = 0;
    int64_t digits = 0;
    for (; IsDigit(*p); ++p, ++digits) {
        if (!found && *p != '0') {
            found = true;
            magnitude = -digits;
        }
    }
    magnitude += digits;
    if (*p == '.') {
        ++p;
        for (int64_t place = 0; IsDigit(*p); ++p) {
            ++place;
            if (!found && *p != '0') {
                found = true;
                magnitude = 1 - place;
            }
        }
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') {
            ++p;
        }
        int64_t exponent = 0;
        for (; IsDigit(*p); ++p) {
            if (exponent < 1000000) {
                exponent = exponent * 10 + (*p - '0');
            }
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

}  // namespace

cTextTokenizer::cTextTokenizer(const cString& text, const cString& delimiters)
    : m_delimiters(delimiters), m_text(text) {}

bool cTextTokenizer::NextToken(cString& token) {
    const int32_t length = m_text.GetLength();
    const char* text = m_text.GetText();
    m_lastDelimiter = 0;
    while (m_position < length && IsDelimiter(m_delimiters, text[m_position])) {
        m_lastDelimiter = text[m_position];
        ++m_position;
    }
    if (m_position >= length) {
        token.Empty();
        return false;
    }
    if (text[m_position] == '"') {
        const int32_t start = ++m_position;
        while (m_position < length && text[m_position] != '"') {
            ++m_position;
        }
        token = cString(text + start, m_position - start);
        if (m_position < length) {
            ++m_position;  // the closing quote
        }
        return true;
    }
    const int32_t start = m_position;
    while (m_position < length && !IsDelimiter(m_delimiters, text[m_position])) {
        ++m_position;
    }
    if (m_position < length) {
        m_lastDelimiter = text[m_position];  // left for the next call to skip
    }
    token = cString(text + start, m_position - start);
    return true;
}

cDelimiterTokenizer::cDelimiterTokenizer(const cString& text, const cString& delimiters)
    : m_delimiters(delimiters), m_text(text) {}

int32_t cDelimiterTokenizer::NextToken(cString& token) {
    const int32_t length = m_text.GetLength();
    const char* text = m_text.GetText();
    // Calls after the end stay at the end instead of counting on.
    if (m_position < length) {
        ++m_position;
    }
    const int32_t start = m_position;
    m_lastDelimiter = 0;
    while (m_position < length && !IsDelimiter(m_delimiters, text[m_position])) {
        ++m_position;
    }
    if (m_position < length) {
        m_lastDelimiter = text[m_position];
    }
    if (m_position == start) {
        if (m_position < length) {
            token = cString(text + m_position, 1);
            return kDelimiter;
        }
        token.Empty();
        return kEnd;
    }
    token = cString(text + start, m_position - start);
    --m_position;  // the next call starts on the delimiter
    return kWord;
}

double TextToFloat(const char* text) {
    bool negative = false;
    const char* p = SkipSpaceAndSign(text, negative);
    // from_chars would take a second sign and "inf" or "nan"; atof's numbers start with a digit or '.'.
    if (p == nullptr || !(IsDigit(*p) || (*p == '.' && IsDigit(p[1])))) {
        return 0.0;
    }
    double value = 0.0;
    const auto result = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        value = Overflows(p) ? HUGE_VAL : 0.0;
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

int32_t TextToInt(const char* text) {
    bool negative = false;
    const char* p = SkipSpaceAndSign(text, negative);
    if (p == nullptr) {
        return 0;
    }
    int64_t value = 0;
    for (; IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > int64_t{INT32_MAX} + 1) {
            value = int64_t{INT32_MAX} + 1;  // saturated; more digits change nothing
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}
