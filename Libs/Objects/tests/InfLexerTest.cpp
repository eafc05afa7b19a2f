/*
 * Checks how INF text becomes tokens and how macros, includes and odd input are bounded on the
 * way. Small inputs go through Lex, which drains a cInfTokenStream and flattens each token to a
 * short string, so that a test compares plain lists. Larger cases load a whole cInfFile and look
 * at the tree, at the expansion bytes spent, or at the reports. A cReports object has to be
 * declared before the read whose reports it is to collect. The include tests take their files from
 * the test data or write them to a temporary folder.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Libs/Objects/InfLexer.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Libs/Objects/InfParser.h"
#include "Libs/Objects/tests/InfTestSupport.h"
#include "Libs/Runtime/File.h"
#include "TestSupport/ExceptionTest.h"

using InfTest::Q;
using InfTest::Std;

namespace
{
// Tokens as "{", "}", "=", ",", "T:text", "S:name", "N:number" (shortest form of the number).
std::vector<std::string> Lex(const std::string& input, const char* fileName = "test.inf")
{
    cInfTokenStream tokens(fileName, Q(input));
    std::vector<std::string> out;
    // A null token marks the end of the input. Text and number are turned into strings at once, so
    // the result does not depend on how long the stream keeps a token.
    while (cInfToken* token = tokens.NextToken())
    {
        switch (token->Type)
        {
        case eInfToken::BlockStart: out.push_back("{"); break;
        case eInfToken::BlockEnd: out.push_back("}"); break;
        case eInfToken::Equals: out.push_back("="); break;
        case eInfToken::Comma: out.push_back(","); break;
        case eInfToken::Text: out.push_back("T:" + Std(token->Text)); break;
        case eInfToken::SectionName: out.push_back("S:" + Std(token->Text)); break;
        case eInfToken::Number:
        {
            // to_chars, not printf: the locale test runs this helper under a comma-decimal locale.
            char number[64];
            // to_chars writes no terminating zero, so the returned end pointer bounds the string.
            // The sign of a negative zero is kept, which is how the table below can expect N:-0
            // for a lone minus.
            const auto end = std::to_chars(number, number + sizeof(number), token->Number).ptr;
            out.push_back("N:" + std::string(number, end));
            break;
        }
        }
    }
    return out;
}

using Tokens = std::vector<std::string>;

TEST(InfLexer, TokenTable)
{
    struct Case
    {
        const char* name;
        std::string input;
        Tokens expected;
    };
    // Some rows show rules that are easy to break. A number takes in the whole run of digits and
    // points but converts only up to the second point: 1.2.3 gives the one token 1.2, not 1.2 and
    // .3. A word ends at a carriage return or at punctuation such as '=', not at a line feed, so
    // in "A = b\nC = d" the text runs on to the second '=' and loses its trailing space.
    const Case cases[] = {
        {"number", "Speed = 12.5\r\n", {"T:Speed", "=", "N:12.5"}},
        {"quoted digits stay text", "Speed = \"12.5\"\r\n", {"T:Speed", "=", "T:12.5"}},
        {"word with inner spaces", "Name = Big Tank\r\n", {"T:Name", "=", "T:Big Tank"}},
        {"second point ends the number", "1.2.3", {"N:1.2"}},
        {"minus point", "-.5", {"N:-0.5"}},
        {"digits then word", "7abc", {"N:7", "T:abc"}},
        {"no exponent", "1e5", {"N:1", "T:e5"}},
        {"plus is a word", "+5", {"T:+5"}},
        {"lone minus and point", "- .", {"N:-0", "N:0"}},
        {"comment after value", "A = 5 ; comment\r\nB = 1", {"T:A", "=", "N:5", "T:B", "=", "N:1"}},
        {"semicolon inside quotes", "A = \"x;y\"", {"T:A", "=", "T:x;y"}},
        {"CRLF inside quotes is one CR", "A = \"one\r\ntwo\"", {"T:A", "=", "T:one\rtwo"}},
        {"bare LF inside quotes is a CR", "\"one\ntwo\"", {"T:one\rtwo"}},
        {"section name trimmed", "[ Sub ]\r\n{\r\n}\r\n", {"S:Sub", "{", "}"}},
        {"punctuation", "{}=,", {"{", "}", "=", ","}},
        {"LF does not end a word", "A = b\nC = d\r\n", {"T:A", "=", "T:b\nC", "=", "T:d"}},
        {"high bytes skipped between tokens", "\xE9 A", {"T:A"}},
        {"high bytes kept inside words", "A\xE9 b", {"T:A\xE9 b"}},
        {"word keeps quote and bracket", "a\"b]c", {"T:a\"b]c"}},
        {"unknown directive dropped", "#pragma once\r\nA = 1", {"T:once", "T:A", "=", "N:1"}},
        {"define replaces ignoring case", "#define SPEED 10\r\nA = SPEED, Speed, speed, \"SPEED\"",
         {"T:A", "=", "N:10", ",", "N:10", ",", "N:10", ",", "T:SPEED"}},
        {"macro value holds several tokens", "#define PAIR 1, 2\r\nA = PAIR", {"T:A", "=", "N:1", ",", "N:2"}},
        {"macro redefined", "#define X 1\r\n#define X 2\r\nX", {"N:2"}},
        {"section names are not expanded", "#define S 1\r\n[S]", {"S:S"}},
        {"empty input", "", {}},
        {"only a comment", "; nothing", {}},
    };
    // The check does not abort the loop, so one run lists each failing row by its name.
    for (const Case& c : cases)
        EXPECT_EQ(Lex(c.input), c.expected) << c.name;
}

TEST(InfLexer, UnterminatedQuoteRunsToTheEndWithAReport)
{
    InfTest::cReports reports;
    // The text still gets the line-end treatment of a quoted string: the CRLF after "open text"
    // comes out as one CR, and the second line is swallowed instead of becoming tokens of its own.
    EXPECT_EQ(Lex("A = \"open text\r\nB = 1"), (Tokens{"T:A", "=", "T:open text\rB = 1"}));
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_NE(reports.Errors()[0].find("Missing closing double quote"), std::string::npos);
}

TEST(InfLexer, UnterminatedSectionNameRunsToTheEndWithAReport)
{
    InfTest::cReports reports;
    // Unlike quoted text, a section name keeps its CRLF as two characters, so the expected token
    // holds \r\n as it stands in the input. The braces and the entry behind the name become part
    // of it too.
    EXPECT_EQ(Lex("[Sub\r\n{ A = 1 }"), (Tokens{"S:Sub\r\n{ A = 1 }"}));
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_NE(reports.Errors()[0].find("Missing ']'"), std::string::npos);
}

TEST(InfLexer, GivesBackOneTokenAcrossWindows)
{
    std::string input;
    // Each round adds one word and one comma, such as "K7 ,", so 100 rounds make the 200 tokens
    // counted at the end. The space before the comma belongs to neither token.
    for (int i = 0; i < 100; ++i)
    {
        // Appended piece by piece: GCC 12 at -O3 warns falsely about the temporary of "K" + ... .
        input += 'K';
        input += std::to_string(i);
        input += " ,";
    }
    cInfTokenStream tokens("many.inf", Q(input));
    int count = 0;
    while (cInfToken* token = tokens.NextToken())
    {
        // Type and text are copied before the token is given back, so the comparison does not rely
        // on the first pointer staying valid while the stream steps back and forth.
        const eInfToken type = token->Type;
        const std::string text = Std(token->Text);
        tokens.UngetToken();
        cInfToken* again = tokens.NextToken();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Type, type);
        EXPECT_EQ(Std(again->Text), text);
        ++count;
    }
    EXPECT_EQ(count, 200);
    EXPECT_EQ(tokens.NextToken(), nullptr);
    // Giving back after the end must not bring the last comma to life again: the next call still
    // returns null.
    tokens.UngetToken();
    EXPECT_EQ(tokens.NextToken(), nullptr);
}

TEST(InfLexer, SelfReferentialMacroStopsWithOneReport)
{
    InfTest::cReports reports;
    // LOOP is replaced by LOOP again and again until the depth limit of 32 stops it. The word then
    // stays in the stream as plain text, which is why the list ends with T:LOOP instead of losing
    // the value.
    const Tokens tokens = Lex("#define LOOP LOOP\r\nA = LOOP\r\n");
    EXPECT_EQ(tokens, (Tokens{"T:A", "=", "T:LOOP"}));
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_NE(reports.Errors()[0].find("Macro LOOP is expanded more than 32 deep"), std::string::npos);
}

TEST(InfLexer, DoublingMacroIsBoundedByTheExpansionBudget)
{
    InfTest::cReports reports;
    // Here the number of uses grows rather than the text of one use: each X becomes X , X, which
    // is one more X to expand. The byte budget has to end this.
    cInfTokenStream tokens("bomb.inf", Q("#define X X,X\r\nA = X\r\n"));
    int64_t count = 0;
    while (tokens.NextToken())
        ++count;
    // Each expansion inserts 3 bytes and yields at most 2 tokens.
    EXPECT_GT(count, 1000);
    EXPECT_LE(tokens.GetExpandedBytes(), tokens.GetExpansionBudget());
    // Each three inserted bytes turn one token into three, a gain of two, so the count comes to
    // about two thirds of the budget and stays below it.
    EXPECT_LT(count, tokens.GetExpansionBudget());
    EXPECT_EQ(reports.Errors().size(), 1u);
}

// Ten macros, each using the one before four times, would insert a million words for one use of the
// last. The text they may insert grows with the file, so the load stops at a bound set by its size.
TEST(InfLexer, MultiplyingMacrosStopAtABudgetThatGrowsWithTheFile)
{
    std::string input = "#define M0 x\r\n";
    for (int i = 1; i <= 10; ++i)
    {
        const std::string previous = "M" + std::to_string(i - 1);
        input += "#define M" + std::to_string(i) + " " + previous + "," + previous + "," + previous + "," + previous + "\r\n";
    }
    // M10 stands for 4 to the power of 10, that is 1048576, words. The section behind it uses a
    // macro as well, to show what happens to macro words once the budget is spent.
    input += "A = M10\r\n[Later]\r\n{\r\nB = M3\r\n}\r\n";
    InfTest::cReports reports;
    cInfFile file("multiply.inf", Q(input));
    // The stream is still reachable through the file after the load, so the bytes it spent can be
    // compared with its limit.
    const cInfTokenStream& tokens = *file.GetTokens();
    const int64_t budget = tokens.GetExpansionBudget();
    // The input is 287 bytes long. With the factor of 16 that the report below names, it adds 4592
    // bytes to the fixed minimum.
    EXPECT_EQ(budget, cInfTokenStream::kMinExpansionBudget + cInfTokenStream::kExpansionPerInputByte * int64_t(input.size()));
    EXPECT_LE(tokens.GetExpandedBytes(), budget);
    // The longest replacement text here is 11 bytes, such as "M9,M9,M9,M9", so expansion that
    // stops close to the limit leaves a gap well under 64 bytes. A larger gap would mean that it
    // gave up too early.
    EXPECT_GT(tokens.GetExpandedBytes(), budget - 64);
    // Every value of A took at least its own two bytes ("x" and its count) of the budget.
    const cInfEntry* a = file.GetRoot().FindEntry("A");
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->GetValueCount(), 1000);
    EXPECT_LE(a->GetValueCount(), budget / 2);
    // Past the budget the macro words stay text: the section after the entry is still read.
    const cInfSection* later = file.GetRoot().FindSection("Later");
    ASSERT_NE(later, nullptr);
    ASSERT_NE(later->GetEntry(0), nullptr);
    EXPECT_EQ(Std(later->GetEntry(0)->GetValue(0).Text), "M3");
    // Many macro words are left unexpanded, among them the M3 of the later section, yet the limit
    // is reported once.
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_NE(reports.Errors()[0].find("InfAnalyzer: Error in inf file: multiply.inf\nMacros insert more than 68 KB of text, "
                                       "16 times what the file holds: macro M"),
              std::string::npos)
        << reports.Errors()[0];
}

TEST(InfLexer, NumbersIgnoreTheProcessLocale)
{
    // A null locale argument asks for the current setting without changing it. The returned string
    // may be overwritten by the next setlocale call, so it is copied before the switch.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // Needs a comma-decimal locale: installed, or made with localedef and found through LOCPATH.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") ||
                          std::setlocale(LC_NUMERIC, "de_DE");
    // These checks run even when no comma-decimal locale was found. They then prove nothing about
    // the locale, and the test is marked as skipped at the end.
    EXPECT_EQ(Lex("A = 2.75"), (Tokens{"T:A", "=", "N:2.75"}));
    EXPECT_FLOAT_EQ(ParseInfNumber("-3.5", 4), -3.5f);
    EXPECT_EQ(Std(FormatInfNumber(2.75f)), "2.75");
    InfTest::cReports reports;
    // A number where a key is expected is an error, and the report prints it with two decimals.
    // That makes the report's own number formatting visible: it has to show 1.50, not 1,50.
    cInfFile file("locale.inf", Q("1.5"));
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_NE(reports.Errors()[0].find("1.50 "), std::string::npos);
    // The old locale comes back before the skip below, because GTEST_SKIP returns from the test
    // body, and later tests in the same process share this setting.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_SKIP() << "no comma-decimal locale installed";
}

TEST(InfLexer, NumberConversionMatchesAtof)
{
    struct Case
    {
        const char* text;
        float expected;
    };
    // 16777217 is 2 to the power of 24 plus one, which a float cannot hold, so it rounds to the
    // even neighbour 16777216. The row of nines lies beyond the largest float and gives infinity.
    // A lone point or minus counts as zero, and the comparison takes 0 and -0 as equal.
    const Case cases[] = {
        {"0", 0.0f}, {"12.5", 12.5f}, {"-.5", -0.5f}, {".", 0.0f}, {"-", 0.0f}, {"1.", 1.0f}, {"1.2.3", 1.2f},
        {"0.1", 0.1f}, {"16777217", 16777216.0f}, {"3000000000", 3e9f},
        {"99999999999999999999999999999999999999999", std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInfNumber(c.text, int32_t(std::strlen(c.text))), c.expected) << c.text;
}

// Short numbers take a quicker route than long ones: both round as the decimal converted to double and
// then to float.
TEST(InfLexer, NumbersOfEveryLengthRoundAsTheFullConversion)
{
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i)
    {
        const int digits = 1 + int(random() % 20);
        const bool negative = random() % 2 != 0;
        // The point may fall before any digit, from 0 to the digit count. At 0 the text starts
        // with the point, as in ".57". At the digit count the loop below ends before writing it,
        // and the number has no point at all.
        const int point = int(random() % uint32_t(digits + 1));
        // The longest text is a sign, 20 digits and a point, 22 characters in all. No terminating
        // zero is written, so the length goes along wherever the text is used.
        char text[32];
        int length = 0;
        if (negative)
            text[length++] = '-';
        for (int d = 0; d < digits; ++d)
        {
            if (d == point)
                text[length++] = '.';
            text[length++] = char('0' + random() % 10);
        }
        double reference = 0.0;
        // The reference is read without its sign, which the next line puts back. The step through
        // double is deliberate: rounding straight to float can differ in the last bit.
        std::from_chars(text + (negative ? 1 : 0), text + length, reference, std::chars_format::fixed);
        const float expected = static_cast<float>(negative ? -reference : reference);
        ASSERT_EQ(ParseInfNumber(text, length), expected) << std::string(text, size_t(length));
    }
}

// Holds no state and has no setup. It only gives the include tests one way to name their data
// files.
class InfIncludes : public ::testing::Test
{
protected:
    static cString Path(const char* name) { return Q(InfTest::DataPath(name)); }
};

TEST_F(InfIncludes, NestedIncludesResolveAgainstTheTopLevelFolder)
{
    InfTest::cReports reports;
    cInfFile file(Path("inf/Game.inf"));
    // Game.inf includes Units.inf, which includes Weapons.inf: both are found in inf\.
    cInfSection* tank = file.GetRoot().FindSection("Tank");
    ASSERT_NE(tank, nullptr);
    // Each lookup is asserted before its result is used, since a missing entry comes back as null
    // and would crash the whole test program.
    ASSERT_NE(tank->FindEntry("Gun"), nullptr);
    EXPECT_EQ(Std(tank->FindEntry("Gun")->GetValue(0).Text), "Cannon");
    ASSERT_NE(file.GetRoot().FindEntry("Calibre"), nullptr);
    EXPECT_EQ(file.GetRoot().FindEntry("Calibre")->GetNumber(0), 120.0f);
    ASSERT_NE(file.GetRoot().FindEntry("After"), nullptr);
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(InfIncludes, FileIncludingItselfIsReadOnceWithAReport)
{
    InfTest::cReports reports;
    cInfFile file(Path("inf/Self.inf"));
    // A second pass through the file would add its entries again, so the exact count shows that
    // the inner include was dropped.
    ASSERT_EQ(file.GetRoot().GetEntryCount(), 2);
    EXPECT_EQ(Std(file.GetRoot().GetEntry(0)->Name), "Before");
    EXPECT_EQ(Std(file.GetRoot().GetEntry(1)->Name), "After");
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_NE(reports.Errors()[0].find("includes a file that is being read"), std::string::npos);
}

TEST_F(InfIncludes, CycleOfTwoFilesIsStopped)
{
    InfTest::cReports reports;
    cInfFile file(Path("inf/PingA.inf"));
    EXPECT_NE(file.GetRoot().FindEntry("FromA"), nullptr);
    EXPECT_NE(file.GetRoot().FindEntry("FromB"), nullptr);
    // One entry from each file: the include that would reopen the first file is refused, and
    // reading goes on without an exception.
    EXPECT_EQ(file.GetRoot().GetEntryCount(), 2);
    EXPECT_EQ(reports.Errors().size(), 1u);
}

TEST_F(InfIncludes, MissingIncludeThrowsTheFileException)
{
    InfTest::cReports reports;
    const std::string name = InfTest::DataPath("inf/Missing.inf");
    // The expected path joins the including file's folder and the missing name with a backslash,
    // whatever separator the data path uses. It is matched as a part of the message because more
    // text may follow it.
    const std::string expected = "File Error: " + Std(GetDirectory(Q(name))) + "\\nowhere.inf";
    EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { cInfFile file(Q(name)); }, "FileException", expected,
                                                         QvTest::TextMatch::Contains));
    bool reported = false;
    for (const std::string& record : reports.Records)
        reported = reported || record.find(expected) != std::string::npos;
    EXPECT_TRUE(reported);
}

// The nodes read before the failing include belong to the tree when the exception leaves, so that
// nothing is left behind (the leak checker sees it otherwise). The tokens are made a window ahead of
// the reading: the include comes after more than a window of them.
TEST(InfLexer, IncludeThatCannotBeOpenedInANestedSectionLeavesNothingBehind)
{
    InfTest::cReports reports;
    // Sections A and B are both still open when the include fails, and A already holds an entry
    // with a text and a number. Together they cover partly built nodes at two levels.
    std::string text = "X = 1\r\n[A]\r\n{\r\nY = a, 2\r\n[B]\r\n{\r\n";
    for (int i = 0; i < 2 * cInfTokenStream::kWindowSize; ++i)
        text += "Z = b, 3\r\n";
    text += "#include \"nowhere.inf\"\r\n}\r\n}\r\n";
    const cString content = Q(text);
    EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { cInfFile file("Nested.inf", content); }, "FileException",
                                                         "nowhere.inf", QvTest::TextMatch::Contains));
}

TEST(InfLexer, IncludeNestingIsBoundedByDepth)
{
    // A chain of distinct files, one more than the limit allows.
    Platform::TemporaryDirectory folder;
    const std::string deep = folder.GetPath() + "/";
    // Each file writes its Level entry before it includes the next, so the number of entries
    // equals the number of files opened. The chain is longer than the limit, so the bound is met
    // before the last file, whose include names a file that does not exist and would throw.
    for (int32_t i = 0; i <= cInfTokenStream::kMaxIncludeDepth + 2; ++i)
    {
        const std::string text = "Level = " + std::to_string(i) + "\r\n#include \"D" + std::to_string(i + 1) + ".inf\"\r\n";
        cFile out(Q(deep + "D" + std::to_string(i) + ".inf"), cFile::kAccessWrite);
        out.Write(text.data(), int32_t(text.size()));
    }
    InfTest::cReports reports;
    cInfFile file(Q(deep + "D0.inf"));
    // The top file does not count as nested. With the limit of 16 from the report, D0 to D16 are
    // read, which gives 17 entries, and D17 is refused.
    EXPECT_EQ(file.GetRoot().GetEntryCount(), cInfTokenStream::kMaxIncludeDepth + 1);
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_NE(reports.Errors()[0].find("nested more than 16 files deep"), std::string::npos);
}
} // namespace
