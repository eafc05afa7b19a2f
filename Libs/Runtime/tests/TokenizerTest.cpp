/*
 * Checks the two tokenizers and the two number readers against tables of input and expected
 * result. TextTokens drains a cTextTokenizer, which drops delimiters and honours quotes, while
 * cDelimiterTokenizer hands delimiters back as tokens of their own. The number tests pin down
 * where reading stops, what unreadable text gives and how values out of range are limited, and the
 * last one repeats a reading under a locale with a decimal comma.
 */
#include "Libs/Runtime/Tokenizer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::string> TextTokens(const char* text, const char* delimiters) {
    cTextTokenizer tokenizer(text, delimiters);
    std::vector<std::string> tokens;
    cString token;
    // The return value marks the end, not an empty token: a quoted empty string is a valid token,
    // as the case with "" before x shows.
    while (tokenizer.NextToken(token)) {
        tokens.emplace_back(token.GetText(), static_cast<size_t>(token.GetLength()));
    }
    EXPECT_TRUE(token.IsEmpty());
    EXPECT_FALSE(tokenizer.NextToken(token));  // stays at the end
    return tokens;
}

TEST(Tokenizer, TextTokenizerCases) {
    using List = std::vector<std::string>;
    struct Case {
        const char* text;
        const char* delimiters;
        List tokens;
    };
    // Runs of delimiters give no empty tokens, and quotes shield delimiters up to the closing
    // quote or the end of the text. With no delimiters nothing is skipped, so " rest" keeps its
    // leading space.
    const Case cases[] = {
        {"a,,b", ",", {"a", "b"}},
        {",,a,", ",", {"a"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"run \"hello world\" x=1", " =<>", {"run", "hello world", "x", "1"}},
        {"\"a,b\",c", ",", {"a,b", "c"}},
        {"\"unclosed, runs on", ",", {"unclosed, runs on"}},
        {"\"\",x", ",", {"", "x"}},
        {"one two", "", {"one two"}},
        {"\"quoted\" rest", "", {"quoted", " rest"}},
        {"A|B;C", "|;", {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextTokens(c.text, c.delimiters), c.tokens) << c.text;
    }
}

TEST(Tokenizer, TextTokenizerRecordsLastDelimiter) {
    cTextTokenizer tokenizer("a=b c", " =");
    cString token;
    ASSERT_TRUE(tokenizer.NextToken(token));
    EXPECT_EQ(tokenizer.GetLastDelimiter(), '=');  // ended the token, not consumed
    ASSERT_TRUE(tokenizer.NextToken(token));
    EXPECT_EQ(token, "b");
    EXPECT_EQ(tokenizer.GetLastDelimiter(), ' ');
    ASSERT_TRUE(tokenizer.NextToken(token));
    EXPECT_EQ(token, "c");
    EXPECT_EQ(tokenizer.GetLastDelimiter(), ' ');  // skipped in front of it; nothing ended it
    EXPECT_FALSE(tokenizer.NextToken(token));
    EXPECT_EQ(tokenizer.GetLastDelimiter(), 0);
}

TEST(Tokenizer, DelimiterTokenizerCases) {
    struct Step {
        int32_t kind;
        const char* token;
    };
    struct Case {
        const char* text;
        std::vector<Step> steps;
    };
    // Kind 1 is text, 2 a single delimiter and 3 the end, which repeats on further calls. In
    // "Units[2].Name" the neighbours ] and . come as two tokens with no empty text between them.
    const Case cases[] = {
        {"a.b", {{1, "a"}, {2, "."}, {1, "b"}, {3, ""}, {3, ""}}},
        {"Units[2].Name", {{1, "Units"}, {2, "["}, {1, "2"}, {2, "]"}, {2, "."}, {1, "Name"}, {3, ""}}},
        {"].", {{2, "]"}, {2, "."}, {3, ""}}},
        {"", {{3, ""}, {3, ""}}},
    };
    for (const Case& c : cases) {
        cDelimiterTokenizer tokenizer(c.text, "[],.");
        for (const Step& step : c.steps) {
            // Starts with other text so that a call which leaves the token untouched fails, also
            // at the end.
            cString token("junk");
            EXPECT_EQ(tokenizer.NextToken(token), step.kind) << c.text;
            EXPECT_EQ(token, step.token) << c.text;
        }
    }
}

TEST(Tokenizer, TextToFloatReadsLikeAtof) {
    struct Case {
        const char* text;
        double value;
    };
    // Reading keeps the longest valid decimal prefix, so "1e" gives 1 and "1,5" stops at the
    // comma. Unlike the standard atof, the words inf and nan and hexadecimal give 0.
    const Case cases[] = {
        {"1.5", 1.5}, {"  -2.25xyz", -2.25}, {"+3", 3.0}, {".5", 0.5}, {"5.", 5.0}, {"1e3", 1000.0},
        {"2E-2,", 0.02}, {"", 0.0}, {"abc", 0.0}, {"--1", 0.0}, {"+-1", 0.0}, {"-", 0.0}, {".", 0.0},
        {"inf", 0.0}, {"nan", 0.0}, {"0x10", 0.0}, {"1e", 1.0}, {"\t\n7", 7.0}, {"1e-400", 0.0},
        {"1,5", 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToFloat(c.text), c.value) << c.text;
    }
    EXPECT_EQ(TextToFloat(nullptr), 0.0);
    EXPECT_EQ(TextToFloat("1e400"), HUGE_VAL);
    EXPECT_EQ(TextToFloat("-1e400"), -HUGE_VAL);
    EXPECT_EQ(TextToFloat(("1" + std::string(400, '0')).c_str()), HUGE_VAL);
    // This is 1e-401 times 1e50, or 1e-351, which is below the smallest double; the positive
    // exponent must not be taken for an overflow.
    EXPECT_EQ(TextToFloat(("0." + std::string(400, '0') + "1e+50").c_str()), 0.0);
}

TEST(Tokenizer, TextToIntReadsLikeAtoi) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Values outside the range are clamped: 2147483648 is one too many and gives INT32_MAX.
    const Case cases[] = {
        {"42", 42}, {" -7 ", -7}, {"+300", 300}, {"12.9", 12}, {"", 0}, {"x1", 0}, {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX}, {"-2147483648", INT32_MIN}, {"-99999999999999999999", INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
    }
    EXPECT_EQ(TextToInt(nullptr), 0);
}

TEST(Tokenizer, NumbersIgnoreTheProcessLocale) {
    const char* kCommaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
    // Copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    for (const char* name : kCommaLocales) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            switched = true;
            break;
        }
    }
    if (!switched) {
        GTEST_SKIP() << "no comma-decimal locale installed";
    }
    // Both texts are read while the comma locale is active, and the saved one is restored before
    // anything is checked. A reader that followed the locale would give 1 and 1.5 here.
    const double value = TextToFloat("1.5");
    const double comma = TextToFloat("1,5");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(comma, 1.0);
}

}  // namespace
