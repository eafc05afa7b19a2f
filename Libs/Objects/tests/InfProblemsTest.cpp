// The problem log of a document read from outside: each fault the lexer, the parser and the archive meet
// comes with the document's name and the line it stands on; the faults that lose the document's end are
// fatal.
#include <gtest/gtest.h>

#include <string>

#include "InfTestSupport.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/ReferencedObject.h"

using InfTest::Q;
using InfTest::Std;

namespace
{
class InfProblems : public ::testing::Test
{
protected:
    // The second test reads an object through the archive, so the object classes are registered
    // before each test body runs.
    void SetUp() override { RegisterObjectsClasses(); }
};

TEST_F(InfProblems, EachFaultNamesTheDocumentAndItsLineAndTheOnesThatLoseTheEndAreFatal)
{
    const struct
    {
        const char* name;
        const char* text;
        int32_t line;
        const char* says;
        bool fatal;
    } cases[] = {
        {"a stray '='", "[A]\n{\nKey = 1\n\n=\n}\n", 5, "'=' without a key is skipped", false},
        {"a number without a key", "[A]\n{\n\t7\n}\n[B]\n{\n}\n", 3, "a number without a key is skipped", false},
        {"a section without its block", "[A]\n{\n}\n[B]\nKey = 1\n[C]\n{\n}\n", 5, "[B] is not followed by '{'", false},
        {"cut off", "[A]\n{\n[B]\n{\nKey = 1\n", 5, "is not closed", true},
        {"a '}' too many at the top", "[A]\n{\n}\n}\n[B]\n{\n}\n", 4, "without a section at the top level", true},
        {"an unclosed quote", "[A]\n{\nKey = \"open\n}\n", 3, "Missing closing double quote", true},
        {"CR LF lines", "[A]\r\n{\r\n\r\n,\r\n}\r\n", 4, "',' without a key is skipped", false},
        {"a key without '='", "[A]\n{\nKey\n}\n", 4, "the key Key is not followed by '='", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log must be open before the file is constructed, because parsing happens in the
        // constructor and the log is not passed to it.
        cInfProblemLog log;
        cInfFile file("levels/Damaged.lvl", Q(c.text));
        // One fault may lead to further problems, so only the first is compared. The assertion
        // also keeps front() from being called on an empty list.
        ASSERT_FALSE(log.GetProblems().empty());
        const sInfProblem& first = log.GetProblems().front();
        EXPECT_EQ(Std(first.File), "levels/Damaged.lvl");
        EXPECT_EQ(first.Line, c.line);
        EXPECT_NE(Std(first.Message).find(c.says), std::string::npos) << Std(first.Message);
        EXPECT_EQ(log.HasFatal(), c.fatal);
        // rfind with position 0 can match only at the start, so this is a prefix test, for example
        // for "levels/Damaged.lvl:5: ".
        EXPECT_EQ(Std(cInfProblemLog::Describe(first)).rfind("levels/Damaged.lvl:" + std::to_string(c.line) + ": ", 0), 0u);
    }
}

TEST_F(InfProblems, AnUnknownClassIsReportedAtItsSectionsLineOnlyWhileALogIsOpenAndTheInnerLogHearsFirst)
{
    const std::string text = "[: cReferencedObject]\n{\n\n[Nothing : cNoSuchClass]\n{\n}\n}\n";
    {
        // With no log open, the same fault has nowhere to be kept and the read must still return
        // normally.
        cInfFile file("plain.inf", Q(text));
        cReferencedObject object;
        cInfArchive archive;
        cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
        archive.ReadObject(context, &object);
    }
    // Opened after the first read and before the inner log, so its staying empty shows both that
    // nothing is carried over from the earlier read and that the inner log does not pass its
    // problems on.
    cInfProblemLog outer;
    {
        cInfProblemLog inner;
        cInfFile file("level.lvl", Q(text));
        cReferencedObject object;
        cInfArchive archive;
        cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
        archive.ReadObject(context, &object);
        ASSERT_EQ(inner.GetProblems().size(), 1u);
        EXPECT_EQ(inner.GetProblems()[0].Line, 4);
        EXPECT_NE(Std(inner.GetProblems()[0].Message).find("cNoSuchClass"), std::string::npos);
        EXPECT_FALSE(inner.HasFatal());
        // A setter's complaint while the archive reads names the section being read.
        EXPECT_EQ(file.GetRoot().GetSection(0)->GetLine(), 1);
    }
    EXPECT_TRUE(outer.GetProblems().empty());
    cInfProblemLog::ReportAtReadPlace(Q("outside any read"));
    ASSERT_EQ(outer.GetProblems().size(), 1u);
    EXPECT_EQ(outer.GetProblems()[0].Line, 0);
}

TEST_F(InfProblems, ALogOpenedForASavedGameNamesItForTheProblemsThatComeWithoutAFile)
{
    cInfProblemLog log(Q("Save/Save01.save"));
    cInfProblemLog::Report(cString(), 0, Q("the saved fog of war pass cannot be read"));
    cInfFile file("levels/Damaged.lvl", Q("[A]\n{\n=\n}\n"));
    cInfProblemLog::ReportAtReadPlace(Q("outside any read"));
    ASSERT_EQ(log.GetProblems().size(), 3u);
    EXPECT_EQ(Std(cInfProblemLog::Describe(log.GetProblems()[0])),
              "Save/Save01.save: the saved fog of war pass cannot be read");
    // A problem that has a document of its own keeps that name; the log's name only fills the gap.
    EXPECT_EQ(Std(log.GetProblems()[1].File), "levels/Damaged.lvl");
    EXPECT_EQ(Std(log.GetProblems()[2].File), "Save/Save01.save");
}

TEST_F(InfProblems, AFileFullOfFaultsKeepsTheFirstOnesAndCountsTheRest)
{
    std::string text = "[A]\n{\n";
    for (size_t i = 0; i < cInfProblemLog::kMaxKept * 2; ++i)
        text += "=\n";
    text += "}\n";
    cInfProblemLog log;
    cInfFile file("many.inf", Q(text));
    EXPECT_EQ(log.GetProblems().size(), cInfProblemLog::kMaxKept);
    EXPECT_GT(log.GetDroppedCount(), 0);
    // Rising line numbers show that the problems are kept in the order they were met.
    EXPECT_GT(log.GetProblems()[1].Line, log.GetProblems()[0].Line);
}
} // namespace
