/*
 * Checks the INF reader and writer against each other: text is parsed into a tree of sections,
 * entries and values, and the tree is written back or inspected. Text does a full read and write,
 * Describe spells out a tree for comparison, and Messages cuts reports down to their first line.
 * The first tests feed malformed input and pin down what is lost and what is reported. The later
 * ones cover number and quoting forms, lookups in the tree, streaming and the string helpers. A
 * report collector has to exist before the read it watches.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfLexer.h"
#include "Libs/Objects/InfParser.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/tests/InfTestSupport.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/TemporaryDirectory.h"
#include "TestSupport/ExceptionTest.h"

using InfTest::Q;
using InfTest::Std;

namespace
{
std::string Text(const std::string& input)
{
    // The fixed name matters: reports carry it in their first line, and Messages strips a prefix
    // that contains it.
    cInfFile file("parse.inf", Q(input));
    return Std(file.WriteText());
}

// The tree with every length spelled out, so that two trees compare byte for byte.
std::string Describe(const cInfSection& section)
{
    // A section S with the entry Key = 5 becomes "[1:S](3:Key|n5.000000)", and child sections
    // follow in braces. The lengths keep names apart that contain the marks themselves.
    std::string out = "[" + std::to_string(section.Name.GetLength()) + ":" + Std(section.Name) + "]";
    for (const cInfEntry* entry : section.Entries)
    {
        out += "(" + std::to_string(entry->Name.GetLength()) + ":" + Std(entry->Name);
        for (int32_t i = 0; i < entry->GetValueCount(); ++i)
        {
            // The n or t tells a number from a text that looks the same. std::to_string prints six
            // decimals, which is enough here because the trees compared through this function hold
            // 1 as their number.
            const cInfValue& value = entry->GetValue(i);
            out += value.IsNumber ? "|n" + std::to_string(value.Number)
                                  : "|t" + std::to_string(value.Text.GetLength()) + ":" + Std(value.Text);
        }
        out += ")";
    }
    for (const cInfSection* child : section.Sections)
        out += "{" + Describe(*child) + "}";
    return out;
}

// The message that each report of these bytes began with, in order.
std::vector<std::string> Messages(const InfTest::cReports& reports)
{
    std::vector<std::string> messages;
    const std::string prefix = "InfAnalyzer: Error in inf file: parse.inf\n";
    // rfind with position 0 is a test for the beginning of the string. What is kept runs from the
    // end of the prefix to the next line break, or to the end when there is none. A report with
    // another beginning is passed on whole, so that it shows up as a mismatch.
    for (const std::string& error : reports.Errors())
        messages.push_back(error.rfind(prefix, 0) == 0 ? error.substr(prefix.size(), error.find('\n', prefix.size()) - prefix.size())
                                                       : error);
    return messages;
}

// Each syntax error of the format, written from its description: the report names it, only the offending token is
// lost (a header without its block keeps the token after it, a key without '=' reads on as if it were there), and
// what stands behind it is read as it stands.
TEST(InfParser, EachErrorIsReportedAndOnlyTheOffendingTokenIsLost)
{
    // These are the exact first lines of the reports, compared character for character, so a
    // change of wording in the parser has to be made here as well.
    const std::string blockStart = "BlockStart '{' without [SectionName] !!!";
    const std::string noBlock = "SectionName utan '{'-nek kell jonnie";
    const std::string equals = "Egyenlosegjel rossz helyen!";
    const std::string number = "Szam rossz helyen!";
    const std::string comma = "Vesszo rossz helyen!";
    const std::string lastKey = "Valoszinuleg nincs bezarva egy idezojel!";
    const std::string twoTexts = "Ket szoveg resz van egymas mellett, valoszinuleg space-s szoveg nincs idezojelben!";
    const std::string mismatch = "tok->Type mismatch";
    // The writer puts a section's entries before its child sections, so some trees look reordered.
    // For "[Sub] Key = 5" without a block, Sub stays as an empty section and Key goes to the
    // parent, and is therefore written first. In "[A] { [B] }" the brace closes A, not B, so C
    // lands at the top level.
    const struct
    {
        const char* name;
        std::string input;
        std::string tree; // what the writer gives for what was read
        std::vector<std::string> messages;
    } cases[] = {
        {"a '{' without a section name", "A = 1\r\n{\r\nB = 2\r\nC = 3\r\n", "A = 1\r\nB = 2\r\nC = 3\r\n\r\n", {blockStart}},
        {"a section header without its block", "[Sub]\r\nKey = 5\r\n[Next]\r\n{\r\nIn = 1\r\n}\r\n",
         "Key = 5\r\n\r\n[Sub]\r\n{\r\n\r\n}\r\n[Next]\r\n{\r\n\tIn = 1\r\n\r\n}\r\n", {noBlock}},
        {"a header whose block is a section's end", "[A]\r\n{\r\n[B]\r\n}\r\nC = 1\r\n",
         "C = 1\r\n\r\n[A]\r\n{\r\n\r\n\t[B]\r\n\t{\r\n\r\n\t}\r\n}\r\n", {noBlock}},
        {"a header at the end", "A = 1\r\n[Sub]", "A = 1\r\n\r\n[Sub]\r\n{\r\n\r\n}\r\n", {noBlock}},
        {"a stray '='", "A = 1\r\n=\r\nB = 2\r\n", "A = 1\r\nB = 2\r\n\r\n", {equals}},
        {"a stray number", "A = 1\r\n7\r\nB = 2\r\n", "A = 1\r\nB = 2\r\n\r\n", {number}},
        {"a stray ','", ", B = 2\r\n", "B = 2\r\n\r\n", {comma}},
        {"a key at the end", "Key = 5\r\nLast", "Key = 5\r\nLast = \r\n\r\n", {lastKey}},
        {"a key and its values without '='", "\"Key\" 5, 6\r\nOther = 1\r\n", "Key = 5, 6\r\nOther = 1\r\n\r\n", {twoTexts}},
        {"a key without '=' before the next key", "Key\r\nOther = 1\r\n", "Key = \r\nOther = 1\r\n\r\n", {twoTexts}},
        {"a key without '=' before a block end", "[A]\r\n{\r\nKey\r\n}\r\nB = 1\r\n",
         "B = 1\r\n\r\n[A]\r\n{\r\n\tKey = \r\n\r\n}\r\n", {twoTexts}},
        {"a ',' where a value should be", "Key = , 5\r\nOther = 1\r\n", "Key = 5\r\nOther = 1\r\n\r\n", {mismatch}},
        {"a '=' among the values", "Key = 1, = 2\r\n", "Key = 1, 2\r\n\r\n", {mismatch}},
        {"a '{' where a value should be", "Key = {\r\nOther = 1\r\n", "Key = \r\nOther = 1\r\n\r\n", {mismatch}},
        {"more than ten tokens behind a stray one", "=\r\nA = 1\r\nB = 2\r\nC = 3\r\nD = 4\r\nE = 5\r\n",
         "A = 1\r\nB = 2\r\nC = 3\r\nD = 4\r\nE = 5\r\n\r\n", {equals}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new collector for each row keeps the reports of one input from counting towards the
        // next.
        InfTest::cReports reports;
        // The read has to come first: the reports that Messages looks at arise while Text parses
        // the input.
        EXPECT_EQ(Text(c.input), c.tree);
        EXPECT_EQ(Messages(reports), c.messages);
    }
}

// A stray token near a window's end: the tokens shown after it come from beyond the window and are still read.
TEST(InfParser, AStrayTokenAtAnyPlaceLosesOnlyItself)
{
    // Each entry makes three tokens, so every round moves the stray 7 on by three, through several
    // windows. The position where looking ahead needs a refill is thereby reached from different
    // sides.
    for (int32_t before = 0; before < 2 * cInfTokenStream::kWindowSize; ++before)
    {
        SCOPED_TRACE(before);
        std::string input;
        std::string tree;
        for (int32_t i = 0; i < before; ++i)
            input += "K" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
        // The input is already in the writer's own form, so the expected tree is the input without
        // the stray line, plus the blank line that closes the entries.
        tree = input;
        input += "7\r\n";
        // Twelve more entries are 36 tokens, more than the ten that a report shows, so looking
        // ahead does not simply run into the end of the input.
        for (int32_t i = before; i < before + 12; ++i)
        {
            input += "K" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
            tree += "K" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
        }
        InfTest::cReports reports;
        EXPECT_EQ(Text(input), tree + "\r\n");
        EXPECT_EQ(Messages(reports), std::vector<std::string>{"Szam rossz helyen!"});
    }
}

TEST(InfParser, ReportShowsTenTokensEachSideAndReadsOnBehindTheOffendingOne)
{
    InfTest::cReports reports;
    const std::string input = "A = 1, 2, 3, 4, 5\r\n= 6\r\nB = 7\r\nC = 8\r\nD = 9\r\nE = 10\r\n";
    EXPECT_EQ(Text(input), "A = 1, 2, 3, 4, 5\r\nB = 7\r\nC = 8\r\nD = 9\r\nE = 10\r\n\r\n");
    // Only the '=' is dropped as the first offender. The 6 behind it is then read where a key
    // should stand, which makes the second report.
    ASSERT_EQ(reports.Errors().size(), 2u);
    // The first line has eleven tokens, so the A falls out of the ten shown before the error. The
    // following ten begin with the offending '=' itself and end in the middle of the entry D.
    // Numbers are shown with two decimals and texts in single quotes.
    EXPECT_EQ(reports.Errors()[0], "InfAnalyzer: Error in inf file: parse.inf\nEgyenlosegjel rossz helyen!"
                                   "\n\n Previous 10 tokens:\n= 1.00 , 2.00 , 3.00 , 4.00 , 5.00 "
                                   "\n\n Following 10 tokens:\n= 6.00 'B' = 7.00 'C' = 8.00 'D' = ");
    // The number behind the '=' is a stray token of its own.
    EXPECT_EQ(reports.Errors()[1].rfind("InfAnalyzer: Error in inf file: parse.inf\nSzam rossz helyen!", 0), 0u);
}

TEST(InfParser, ANumberWithAnExponentCostsNoSectionBehindIt)
{
    // "2e3" reads as 2 and the word e3, a key without '=' in front of the section's end: the entities after the
    // world stay at the top level.
    InfTest::cReports reports;
    // The log takes the same problems as structured records, with line and section, so it must be
    // alive before the text is read.
    cInfProblemLog log;
    const std::string input = "[World]\r\n{\r\nBorderWidth = 2e3\r\n}\r\n[: cEntity]\r\n{\r\nStringID = \"Camera1\"\r\n"
                              "Pos = 1, 2, 3\r\n}\r\n[: cEntity]\r\n{\r\nStringID = \"tower1\"\r\n}\r\n";
    EXPECT_EQ(Text(input), "\r\n[World]\r\n{\r\n\tBorderWidth = 2\r\n\te3 = \r\n\r\n}\r\n[: cEntity]\r\n{\r\n\t"
                           "StringID = \"Camera1\"\r\n\tPos = 1, 2, 3\r\n\r\n}\r\n[: cEntity]\r\n{\r\n\tStringID = \"tower1\"\r\n\r\n}\r\n");
    ASSERT_EQ(log.GetProblems().size(), 1u);
    EXPECT_EQ(Std(cInfProblemLog::Describe(log.GetProblems()[0])),
              "parse.inf:4: in section [World]: the key e3 is not followed by '=': read as if it were");
}

TEST(InfParser, ReportRendersBlocksAndSectionNames)
{
    InfTest::cReports reports;
    Text("[S]\r\n{\r\n}\r\n=");
    ASSERT_EQ(reports.Errors().size(), 1u);
    // Section names and braces are followed by a line break, other tokens by a space. Just three
    // tokens come before the error, and those three are shown without padding.
    EXPECT_EQ(reports.Errors()[0], "InfAnalyzer: Error in inf file: parse.inf\nEgyenlosegjel rossz helyen!"
                                   "\n\n Previous 10 tokens:\n[S]\n{\n}\n\n\n Following 10 tokens:\n= ");
}

TEST(InfParser, EntriesWithoutValuesReadBackWithoutValues)
{
    // What the writer gives for such entries: in the middle, before a child section, at a block end.
    const std::string text = "Empty = \r\nNext = 1\r\nLast = \r\n\r\n[Sub]\r\n{\r\n\tInner = \r\n\r\n}\r\n";
    InfTest::cReports reports;
    cInfFile file("parse.inf", Q(text));
    // The reader must not take Next as the value of Empty. A text followed by '=' begins a new
    // entry, so the empty value list is kept and the output matches the input exactly.
    EXPECT_EQ(Std(file.WriteText()), text);
    EXPECT_EQ(file.GetRoot().FindEntry("Empty")->GetValueCount(), 0);
    EXPECT_EQ(file.GetRoot().FindEntry("Last")->GetValueCount(), 0);
    EXPECT_TRUE(reports.Errors().empty());
}

TEST(InfParser, DigitsAFloatDoesNotGiveBackAreKeptAsTheNumbersText)
{
    struct tCase
    {
        const char* value;
        float number;
        const char* text;
    };
    // As a float 0123456789 becomes 123456792, so the digits as written are kept beside the
    // number; the leading zeros of 007 would be lost in the same way. The text is also kept for
    // 12345678, which a float holds exactly, but not for the seven digits of 1234567.
    const tCase cases[] = {
        {"0123456789", 123456792.0f, "0123456789"}, {"12345678", 12345678.0f, "12345678"}, {"007", 7.0f, "007"},
        {"1234567", 1234567.0f, ""},                {"0.5", 0.5f, ""},                     {"42", 42.0f, ""},
    };
    for (const tCase& c : cases)
    {
        // The value is given twice because an entry stores its first value apart from the ones
        // after it, and both places have to keep the text.
        cInfFile file("parse.inf", Q(std::string("Key = ") + c.value + ", " + c.value + "\r\n"));
        const cInfEntry* entry = file.GetRoot().FindEntry("Key");
        ASSERT_NE(entry, nullptr);
        for (int32_t i = 0; i < 2; ++i)
        {
            // The kept digits are an extra: the value still counts as a number and gives its
            // float.
            EXPECT_TRUE(entry->GetValue(i).IsNumber) << c.value;
            EXPECT_EQ(entry->GetNumber(i), c.number) << c.value;
            EXPECT_EQ(Std(entry->GetValue(i).Text), c.text) << c.value;
        }
    }
}

TEST(InfParser, TextsWithoutCommaMakeTheSecondTheNextKey)
{
    // Without a comma the value list ends after A. B then stands where a key is expected, and the
    // '=' behind it completes a second entry.
    cInfFile file("parse.inf", Q("Key = \"A\" \"B\" = 2"));
    ASSERT_EQ(file.GetRoot().GetEntryCount(), 2);
    EXPECT_EQ(Std(file.GetRoot().GetEntry(0)->GetValue(0).Text), "A");
    EXPECT_EQ(Std(file.GetRoot().GetEntry(1)->Name), "B");
}

TEST(InfParser, StrayBlockEndEndsTheReadingWithAReport)
{
    InfTest::cReports reports;
    // At the top level there is no block to close, so the brace ends the whole read: B is not in
    // the tree. This differs from the stray tokens above, which cost only themselves.
    EXPECT_EQ(Text("A = 1\r\n}\r\nB = 2\r\n"), "A = 1\r\n\r\n");
    EXPECT_EQ(reports.Errors().size(), 1u);
}

TEST(InfParser, UnclosedBlocksEndAtTheEndOfInputWithOneReport)
{
    InfTest::cReports reports;
    // The end of the input closes both blocks and the tree is kept, so the writer gives each its
    // closing brace. The one report names the innermost open section, B, and A gets none of its
    // own.
    EXPECT_EQ(Text("[A]\r\n{\r\n[B]\r\n{\r\nX = 1"), "\r\n[A]\r\n{\r\n\r\n\t[B]\r\n\t{\r\n\t\tX = 1\r\n\r\n\t}\r\n}\r\n");
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_NE(reports.Errors()[0].find("Section [B] is not closed"), std::string::npos);
}

TEST(InfParser, NestingDeeperThanTheLimitIsSkippedWithAReport)
{
    std::string input;
    // Twenty levels more than the limit, each opened by "[L]{" and closed further down by its own
    // brace.
    const int32_t levels = cInfFile::kMaxSectionDepth + 20;
    for (int32_t i = 0; i < levels; ++i)
        input += "[L]{";
    input += "Deep = 1";
    for (int32_t i = 0; i < levels; ++i)
        input += "}";
    input += "After = 2";
    InfTest::cReports reports;
    cInfFile file("deep.inf", Q(input));
    int32_t depth = 0;
    // Follows the first child from the root down. The root itself is not counted, so the result is
    // the number of nested L sections that were kept.
    for (cInfSection* s = &file.GetRoot(); s->GetSectionCount() > 0; s = s->GetSection(0))
        ++depth;
    EXPECT_EQ(depth, cInfFile::kMaxSectionDepth);
    // After can land in the root only if the braces of the skipped levels were matched as well. If
    // the skip lost count of them, an early brace would close a kept section or end the read.
    EXPECT_NE(file.GetRoot().FindEntry("After"), nullptr);
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_NE(reports.Errors()[0].find("nests deeper than 256 levels: it is skipped"), std::string::npos);
}

TEST(InfParser, EntryValuesAreBoundedAndGrowAsAddValueGrowsThem)
{
    struct Case
    {
        int32_t values;
        int32_t kept;
    };
    // The sizes 5 and 6 lie on both sides of a growth step. The last row goes seven values past
    // the limit and should keep exactly the limit.
    const Case kCases[] = {{1, 1}, {5, 5}, {6, 6}, {200, 200}, {cInfFile::kMaxEntryValues + 7, cInfFile::kMaxEntryValues}};
    for (const Case& c : kCases)
    {
        // The first value is a number and the rest are texts, so the last kept value is a number
        // just when the list has a single one. The check on IsNumber below uses this.
        std::string input = "List = 0";
        for (int32_t i = 1; i < c.values; ++i)
            input += ",x";
        input += "\r\nAfter = 1\r\n";
        InfTest::cReports reports;
        cInfFile file("long.inf", Q(input));
        const cInfEntry* list = file.GetRoot().FindEntry("List");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetValueCount(), c.kept) << c.values;
        EXPECT_EQ(list->GetValue(c.kept - 1).IsNumber, c.kept == 1 ? 1 : 0);
        // The capacity of four-slot steps, as AddValue one by one leaves it.
        EXPECT_EQ(list->More.GetCapacity(), (c.kept - 1 + 3) / 4 * 4) << c.values;
        // The surplus values must be consumed, not left behind as stray tokens, or the entry after
        // the list would not be read cleanly.
        EXPECT_NE(file.GetRoot().FindEntry("After"), nullptr);
        const bool dropped = c.values > c.kept;
        ASSERT_EQ(reports.Errors().size(), dropped ? 1u : 0u) << c.values;
        if (dropped)
        {
            EXPECT_NE(reports.Errors()[0].find("The entry List holds more than 65536 values: the rest are dropped"),
                      std::string::npos);
        }
    }
}

TEST(InfTree, AddValueGrowsTheListFourSlotsAtATime)
{
    cInfEntry entry("List");
    for (int32_t i = 0; i < 10; ++i)
        entry.AddValue(float(i));
    // The first value is stored in the entry itself and the other nine go to More, whose capacity
    // grows 4, 8, 12.
    EXPECT_EQ(entry.More.GetCapacity(), 12);
}

TEST(InfParser, SelfDoublingMacroLoadsInBoundedTimeWithReports)
{
    // Each use of X inserts two more: the expansion budget of a 32-byte file ends it.
    InfTest::cReports reports;
    cInfFile file("macro.inf", Q("#define X X,X\r\nv = X\r\nAfter = 2\r\n"));
    const cInfEntry* v = file.GetRoot().FindEntry("v");
    ASSERT_NE(v, nullptr);
    EXPECT_GT(v->GetValueCount(), 1000);
    // Each expansion spends three bytes and adds one value, so the count stays near a third of the
    // budget, below the half allowed here.
    EXPECT_LE(v->GetValueCount(), file.GetTokens()->GetExpansionBudget() / 2);
    EXPECT_NE(file.GetRoot().FindEntry("After"), nullptr);
    EXPECT_EQ(reports.Errors().size(), 1u);
}

TEST(InfWriter, SmallTreeGivesExactBytes)
{
    cInfFile file;
    file.GetRoot().AddEntry("Speed")->AddValue(5.0f);
    file.GetRoot().AddSection("Sub", &file)->AddEntry("Name")->AddValue("Tank");
    // A blank line follows the entries of each section, the root included, before any child
    // section. The contents of a child are indented by one tab, and the blank line itself holds no
    // tab.
    EXPECT_EQ(Std(file.WriteText()), "Speed = 5\r\n\r\n[Sub]\r\n{\r\n\tName = Tank\r\n\r\n}\r\n");
}

TEST(InfWriter, NumberForms)
{
    struct Case
    {
        float number;
        const char* text;
    };
    // The forms fit a print with seven decimals whose trailing zeros are then removed. A third
    // becomes 0.3333333, and 1e-9 shrinks to 0, while its negative keeps the sign as -0. Large
    // values are written out in full without an exponent, because the lexer would split 1e5 into
    // the number 1 and the word e5.
    const Case cases[] = {
        {5.0f, "5"}, {-3.0f, "-3"}, {2.0f, "2"}, {0.1f, "0.1"}, {100000.0f, "100000"}, {0.25f, "0.25"},
        {1.5f, "1.5"}, {-0.5f, "-0.5"}, {1.0f / 3.0f, "0.3333333"}, {123456.789f, "123456.7890625"},
        {1e-9f, "0"}, {-1e-9f, "-0"}, {-0.0f, "-0"}, {3e9f, "3000000000"}, {-2147483648.0f, "-2147483648"},
        {16777216.0f, "16777216"}, {0.0000123f, "0.0000123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Std(FormatInfNumber(c.number)), c.text) << c.text;
}

TEST(InfWriter, NumberFormsAreStableThroughReading)
{
    // Printing, reading and printing again gives the same text for any float.
    uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i)
    {
        // Unsigned arithmetic wraps around by definition, so the sequence is the same on each
        // platform and each run.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and give a value from 0 up to, but not including,
        // 1. The exponent below spreads it from 2 to the power of -20 up to 19, and the lowest bit
        // of the state picks the sign.
        const float magnitude = float(state >> 8) / float(1 << 24);
        const int exponent = int(state % 40) - 20;
        const float number = std::ldexp(magnitude, exponent) * ((state & 1) ? -1.0f : 1.0f);
        const cString text = FormatInfNumber(number);
        const cString again = FormatInfNumber(ParseInfNumber(text.GetText(), text.GetLength()));
        // The texts are compared, not the floats. The first print may drop digits, as with 1e-9
        // printed as 0, but the second must not change anything more.
        ASSERT_EQ(Std(again), Std(text)) << number;
    }
}

// A saved game's numbers read back as the very floats written; those the short form gives back keep it.
TEST(InfWriter, ExactNumbersReadBackAsTheSameFloat)
{
    struct Case
    {
        float number;
        const char* text;
    };
    // The short form of a third would read back as a different float, so an eighth decimal is
    // added. 1e-9 is written out with all its zeros, since the format has no exponent. Values that
    // already survive, such as 0.1, keep the short form.
    const Case cases[] = {
        {0.1f, "0.1"}, {2.75f, "2.75"}, {123456.789f, "123456.7890625"}, {5.0f, "5"}, {-0.0f, "-0"},
        {1.0f / 3.0f, "0.33333334"}, {1e-9f, "0.000000001"}, {-0.0000123f, "-0.0000123"},
    };
    // Creating this object is what switches FormatInfNumber to the exact form. It is named so that
    // it lives to the end of the test; a temporary would be gone before the first check.
    const cExactInfNumbers exact;
    for (const Case& c : cases)
        EXPECT_EQ(Std(FormatInfNumber(c.number)), c.text) << c.text;
    uint32_t state = 99;
    for (int i = 0; i < 20000; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const float magnitude = float(state >> 8) / float(1 << 24);
        // The scale goes from 2 to the power of -140 up to 19, so the values reach into the
        // subnormal floats and down to zeros of either sign.
        const float number = std::ldexp(magnitude, int(state % 160) - 140) * ((state & 1) ? -1.0f : 1.0f);
        const cString text = FormatInfNumber(number);
        // The bits are compared because == would take 0 and -0 as equal and hide a lost sign.
        ASSERT_EQ(std::bit_cast<uint32_t>(ParseInfNumber(text.GetText(), text.GetLength())),
                  std::bit_cast<uint32_t>(number))
            << Std(text);
    }
}

TEST(InfWriter, ExactNumbersLastOnlyWhileAsked)
{
    {
        const cExactInfNumbers outer;
        {
            // The inner object ends first, and its end must not switch off the exact form that the
            // outer one still asks for. The short form comes back after the outer block.
            const cExactInfNumbers inner;
        }
        EXPECT_EQ(Std(FormatInfNumber(1.0f / 3.0f)), "0.33333334");
    }
    EXPECT_EQ(Std(FormatInfNumber(1.0f / 3.0f)), "0.3333333");
}

TEST(InfWriter, QuotingRules)
{
    struct Case
    {
        std::string text;
        std::string written;
    };
    // A text goes bare only if it reads back as the same single word. Tank2 gets quotes as a
    // value, although keys with digits such as K0 are written bare. An empty text needs quotes to
    // differ from having no value. The quoted form cannot hold a quote character: say"it stays
    // bare and keeps it, while say "it" must be quoted for its space and loses the inner ones.
    const Case cases[] = {
        {"Tank", "Tank"}, {"Tank2", "\"Tank2\""}, {"Big Tank", "\"Big Tank\""}, {"", "\"\""},
        {"_x", "_x"}, {"-x", "\"-x\""}, {"\xE9t", "\"\xE9t\""}, {"a;b", "\"a;b\""}, {"a#b", "\"a#b\""},
        {"a=b", "\"a=b\""}, {"a,b", "\"a,b\""}, {"a]", "\"a]\""}, {"a\tb", "\"a\tb\""}, {"a\rb", "\"a\rb\""},
        {"say\"it", "say\"it"}, {"say \"it\"", "\"say it\""},
    };
    for (const Case& c : cases)
    {
        cInfValue value;
        value.Text = Q(c.text);
        std::string out;
        value.Write(out);
        EXPECT_EQ(out, c.written) << c.text;
    }
}

TEST(InfWriter, WrittenTextReadsBackByteForByte)
{
    cInfFile file;
    cInfSection& root = file.GetRoot();
    cInfEntry* list = root.AddEntry("List");
    list->AddValue(1.0f);
    list->AddValue("Two Words");
    list->AddValue(-0.125f);
    list->AddValue("Bare");
    // An empty text next to an entry with no values at all: the two must stay different through
    // writing and reading.
    list->AddValue("");
    root.AddEntry("Empty");
    root.AddEntry("Speed")->AddValue(0.1f);
    cInfSection* unit = root.AddSection("Unit", &file);
    unit->AddEntry("Lines")->AddValue("one\rtwo");
    unit->AddEntry("Nothing");
    cInfSection* inner = unit->AddSection("Inner", &file);
    inner->AddEntry("Deep")->AddValue(1e10f);
    unit->AddSection("Empty Section", &file);
    // A second section with the same name must remain a section of its own and not be merged into
    // the first.
    root.AddSection("Unit", &file)->AddEntry("Dup")->AddValue(2.0f);

    const std::string text = Std(file.WriteText());
    InfTest::cReports reports;
    cInfFile reread("reread.inf", Q(text));
    EXPECT_EQ(Std(reread.WriteText()), text);
    EXPECT_TRUE(reports.Errors().empty());
}

TEST(InfWriter, KeysAndLineFeedsReadBackToTheSameTree)
{
    cInfFile file;
    cInfSection& root = file.GetRoot();
    // Keys that a bare word cannot carry are quoted.
    const char* const kKeys[] = {"", "a=b", "a,b", "a[b", "a{b", "a}b", "a;b", "a#b", "a\tb", "a\rb", "9 lives",
                                 "-x", ".x", "[x", "{x", "}x", "=x", ",x", ";x", "#x", "\xE9t", "x ", "x\v"};
    // Each of these would be cut, trimmed or split as a bare word: the comma ends it, a leading
    // digit or minus starts a number, '#' starts a directive, and a trailing blank is dropped.
    for (const char* key : kKeys)
        root.AddEntry(Q(key))->AddValue(1.0f);
    // A line feed survives in a bare word, never between quotes; keys and texts alike.
    root.AddEntry(Q("two\nlines"))->AddValue(Q("Tank\nBig one"));
    // The spaces in some of these texts would normally call for quotes, but a line feed between
    // quotes is read as a CR. So "c d\ne" has to go out bare, spaces included.
    root.AddEntry("List")->AddValue(Q("a\nb"));
    root.FindEntry("List")->AddValue(Q("c d\ne"));
    root.AddSection("Unit", &file)->AddEntry("Name")->AddValue(Q("x\ny"));
    std::string text;
    try
    {
        text = Std(file.WriteText());
    }
    catch (cFileException* exception)
    {
        // File exceptions are thrown as pointers. Catching one here turns a refused tree into a
        // test failure that shows its message.
        FAIL() << Std(exception->GetText());
    }
    InfTest::cReports reports;
    cInfFile reread("reread.inf", Q(text));
    // The trees are compared before the texts: a change that reads and writes the same way each
    // time would pass a text comparison alone.
    EXPECT_EQ(Describe(reread.GetRoot()), Describe(root)) << text;
    EXPECT_EQ(Std(reread.WriteText()), text);
    EXPECT_TRUE(reports.Errors().empty());
    EXPECT_NE(text.find("\"a=b\" = 1\r\n"), std::string::npos);
    EXPECT_NE(text.find("Name = x\ny\r\n"), std::string::npos);
}

TEST(InfWriter, RefusesWhatNoFormReadsBack)
{
    struct Case
    {
        const char* key;
        const char* text;
        const char* section;
    };
    // A line feed where a bare word cannot stand, and section names the brackets cannot hold (the reader
    // drops a section name's quotes).
    const Case kCases[] = {
        {"Key", "9\nx", "S"}, {"Key", "x\n", "S"}, {"\n", "x", "S"}, {"a\n b,", "x", "S"},
        {"Key", "x", "a]b"}, {"Key", "x", "\x01a"}, {"Key", "x", "a\t"}, {"Key", "x", ".\"A\""},
    };
    Platform::TemporaryDirectory folder;
    const cString path = Q(folder.GetPath() + "/refused.inf");
    for (const Case& c : kCases)
    {
        cInfFile file;
        cInfSection* section = file.GetRoot().AddSection("S", &file);
        // The name is set on the section directly because AddSection trims it, and the trailing
        // tab of "a\t" would be gone before the writer saw it.
        section->Name = Q(c.section);
        section->AddEntry(Q(c.key))->AddValue(Q(c.text));
        EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { file.WriteText(); }, "FileException",
                                                             "cannot be written in the text form",
                                                             QvTest::TextMatch::Contains))
            << c.key << "/" << c.text << "/" << c.section;
        EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { file.WriteFile(path); }, "FileException",
                                                             "refused.inf", QvTest::TextMatch::Contains));
        // The refusal must come before anything reaches the disk, so that no empty or partial file
        // is left at the path.
        EXPECT_FALSE(FileExists(path));
    }
}

TEST(InfWriter, WritesAndReadsAFile)
{
    cInfFile file;
    file.GetRoot().AddEntry("Speed")->AddValue(5.0f);
    Platform::TemporaryDirectory folder;
    file.WriteFile(Q(folder.GetPath() + "/InfWriterTest.inf"));
    // The name is in capitals, unlike the one written, so opening a file has to ignore case even
    // on a file system that does not.
    cInfFile reread(Q(folder.GetPath() + "/INFWRITERTEST.INF"));
    ASSERT_NE(reread.GetRoot().FindEntry("speed"), nullptr);
    EXPECT_EQ(reread.GetRoot().FindEntry("speed")->GetValueAsInt(0), 5);
    // A folder that does not exist is not created: the write throws the same exception type as a
    // failed read.
    EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { file.WriteFile(Q(folder.GetPath() + "/no/such/folder/x.inf")); },
                                                         "FileException", "Cannot open file",
                                                         QvTest::TextMatch::Contains));
}

TEST(InfTree, LookupsIgnoreCaseAndReturnTheFirst)
{
    cInfFile file("tree.inf", Q("ObjectName = A\r\nSpeed = 1\r\nSpeed = 2\r\n[Sub]\r\n{\r\n}\r\n"));
    cInfSection& root = file.GetRoot();
    ASSERT_NE(root.FindEntry("objectname"), nullptr);
    EXPECT_EQ(root.GetEntryCount(), 3);
    // Both Speed entries stay in the tree and count towards the three, but a lookup by name gives
    // the first.
    EXPECT_EQ(root.FindEntry("SPEED")->GetNumber(0), 1.0f);
    EXPECT_TRUE(root.HasEntry("speed"));
    EXPECT_FALSE(root.HasEntry("Missing"));
    EXPECT_NE(root.FindSection("SUB"), nullptr);
    // Added after the index was built, and found through it.
    cInfSection* added = root.AddSection("  Late\t", &file);
    EXPECT_EQ(Std(added->Name), "Late");
    EXPECT_EQ(root.FindSection("late"), added);
    // The reader sets Parent on the sections it builds. A section added by hand keeps a null
    // Parent, so code that walks upwards has to allow for that.
    EXPECT_EQ(root.FindSection("Sub")->Parent, &root);
    EXPECT_EQ(added->Parent, nullptr);
    root.AddEntry("Extra");
    EXPECT_TRUE(root.HasEntry("EXTRA"));
}

TEST(InfTree, ValuesPastTheCountGiveTheDefault)
{
    cInfEntry entry("Key");
    EXPECT_EQ(entry.GetValueCount(), 0);
    EXPECT_EQ(entry.GetNumber(0), 0.0f);
    EXPECT_TRUE(entry.GetValue(0).Text.IsEmpty());
    entry.AddValue(2.75f);
    entry.AddValue("x");
    EXPECT_EQ(entry.GetValueCount(), 2);
    EXPECT_EQ(entry.GetValueAsInt(0), 2);
    EXPECT_EQ(Std(entry.GetValue(1).Text), "x");
    EXPECT_EQ(entry.GetNumber(2), 0.0f);
    // A negative index counts as out of range too and gives the same default as one past the end.
    EXPECT_EQ(entry.GetNumber(-1), 0.0f);
    entry.AddValue(-2.75f);
    entry.AddValue(1e20f);
    // Conversion to int cuts towards zero, so 2.75 gives 2 and -2.75 gives -2, not -3. A value
    // beyond the int range, like 1e20, has a fixed result of INT32_MIN.
    EXPECT_EQ(entry.GetValueAsInt(2), -2);
    EXPECT_EQ(entry.GetValueAsInt(3), INT32_MIN);
}

TEST(InfTree, StreamingKeepsOneTopLevelSection)
{
    // The last argument turns on streaming: the constructor leaves the tree empty, and each call
    // of GetNextSection reads on by one top-level section.
    cInfFile file("stream.inf", Q("A = 1\r\n[First]\r\n{\r\nX = 1\r\n}\r\nB = 2\r\n[Second]\r\n{\r\n}\r\n"), true);
    cInfSection& root = file.GetRoot();
    EXPECT_EQ(root.GetEntryCount(), 0);
    cInfSection* first = root.GetNextSection();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Std(first->Name), "First");
    // The entries up to the next section header are read with it.
    EXPECT_EQ(root.GetEntryCount(), 2);
    // After this call the root holds Second alone, so the pointer to the first section is not used
    // again. The root's own entries are kept, and B is still found afterwards.
    cInfSection* second = root.GetNextSection();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Std(second->Name), "Second");
    EXPECT_EQ(root.GetSectionCount(), 1);
    EXPECT_NE(root.FindEntry("B"), nullptr);
    EXPECT_EQ(root.GetNextSection(), nullptr);
}

TEST(InfTree, WalkingAReadDocumentUsesTheCursor)
{
    // Without streaming the sections are all in the tree already. The same call then steps through
    // them by a position kept between calls and returns null after the last.
    cInfFile file("walk.inf", Q("[A]{}[B]{}"));
    EXPECT_EQ(Std(file.GetRoot().GetNextSection()->Name), "A");
    EXPECT_EQ(Std(file.GetRoot().GetNextSection()->Name), "B");
    EXPECT_EQ(file.GetRoot().GetNextSection(), nullptr);
}

TEST(InfTree, EmptyAndTinyFilesGiveAnEmptyRoot)
{
    // The third content is made of high bytes only. The lexer skips those between tokens, so it
    // yields no token and no error, like an empty file.
    for (const char* content : {"", " \r\n", "\xAD\xA5\xFF"})
    {
        cInfFile file("tiny.inf", Q(content));
        EXPECT_EQ(file.GetRoot().GetEntryCount(), 0);
        EXPECT_EQ(file.GetRoot().GetSectionCount(), 0);
        EXPECT_EQ(Std(file.GetRoot().Name), "Root");
    }
}

TEST(InfTree, MissingFileThrowsAndReports)
{
    InfTest::cReports reports;
    // No match mode is given here, and the expected text is the complete message rather than a
    // part of it.
    EXPECT_TRUE(QvTest::ThrowsException<cFileException>([] { cInfFile file("no_such_file.inf"); }, "FileException",
                                                         "File Error: no_such_file.inf\nDetail: Cannot open file"));
    bool reported = false;
    for (const std::string& record : reports.Records)
        reported = reported || record == "File Error: no_such_file.inf\nDetail: Cannot open file";
    EXPECT_TRUE(reported);
}

TEST(InfStrings, Helpers)
{
    int32_t pos = 0;
    const cString text("a,,b");
    EXPECT_EQ(Std(GetNextField(text, ",", pos)), "a");
    // The empty field between the two commas is skipped, so the second call already gives b. The
    // end shows as an empty result with the position at -1, which is the value to test for in a
    // loop.
    EXPECT_EQ(Std(GetNextField(text, ",", pos)), "b");
    EXPECT_EQ(Std(GetNextField(text, ",", pos)), "");
    EXPECT_EQ(pos, -1);
    pos = 0;
    // With no separators the whole text comes back and the position stays at 0, so a loop that
    // waits for -1 would not end.
    EXPECT_EQ(Std(GetNextField(text, "", pos)), "a,,b");
    EXPECT_EQ(pos, 0);

    EXPECT_EQ(Std(StripTrailingZeros("2.5000000")), "2.5");
    // The point goes too when nothing is left behind it. The function looks at characters only: a
    // text of zeros is stripped to nothing, so it is meant for numbers printed with decimals.
    EXPECT_EQ(Std(StripTrailingZeros("3.0000000")), "3");
    EXPECT_EQ(Std(StripTrailingZeros("000")), "");
    // A prefix must be shorter than the text, so equal strings do not count, while the empty
    // prefix fits any text that is not empty.
    EXPECT_FALSE(HasProperPrefix("abc", "abc"));
    EXPECT_TRUE(HasProperPrefix("abcd", "abc"));
    EXPECT_TRUE(HasProperPrefix("a", ""));
    // Control characters count as blanks at both ends, not just spaces and tabs. The space inside
    // the text stays.
    EXPECT_EQ(Std(TrimBlanks(Q("\x01 x y\t\x1F"))), "x y");
    // Only ASCII letters change case. The byte \xE9 passes through unchanged, whatever letter a
    // code page assigns to it.
    EXPECT_EQ(Std(ToUpper(Q("ab\xE9z"))), "AB\xE9Z");
    EXPECT_EQ(Std(ToLower("AbC")), "abc");
}
} // namespace
