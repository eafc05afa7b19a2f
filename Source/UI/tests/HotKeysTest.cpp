// The hot keys' own readers of outside text: the language file's speed format and the quick load's save
// descriptions; and the speed text as the widget shows it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Libs/Interface/TextServer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelText.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/HotKeys.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/tests/HudLayoutFixture.h"

namespace
{
// The length is passed along with the pointer, so the copy does not stop at a zero character.
std::u16string Wide(const cWString& text) { return std::u16string(text.GetText(), size_t(text.GetLength())); }

TEST(SpeedTextFormat, OnlyTheFirstFloatConversionTakesTheSpeedAndTheRestStaysAsWritten)
{
    struct Case
    {
        const char16_t* format;
        float speed;
        // A null pointer marks a result too long to write out here; the loop then checks only its
        // length and its last character.
        const char16_t* shown;
    };
    // Two rows traced: "%5.1f%%" pads 4.0 with two spaces to a width of five and turns the doubled
    // percent sign into one, and "%%%g" gives one percent sign followed by the converted 0.5.
    const Case kCases[] = {
        {u"Speed x%.2g", 2.0f, u"Speed x2"},
        {u"x%.2f", 0.25f, u"x0.25"},
        {u"%5.1f%%", 4.0f, u"  4.0%"},
        {u"%f then %f", 8.0f, u"8.000000 then %f"},
        // Conversions that would read what was never passed stay as text.
        {u"%s %d %n %x %p %.2f", 0.5f, u"%s %d %n %x %p 0.50"},
        {u"%*f %f", 2.0f, u"%*f 2.000000"},
        {u"100%", 2.0f, u"100%"},
        {u"%", 2.0f, u"%"},
        {u"%%%g", 0.5f, u"%0.5"},
        // Width and precision are bounded: a huge one is no conversion.
        {u"%99999.2f", 2.0f, u"%99999.2f"},
        {u"%999.99f|", 2.0f, nullptr},
        {u"Geschwindigkeit \u00d7%g", 2.0f, u"Geschwindigkeit \u00d72"},
        {u"", 2.0f, u""},
    };
    for (const Case& c : kCases)
    {
        const std::u16string shown = Wide(FormatSpeedText(cWString(c.format), c.speed));
        if (c.shown != nullptr)
            EXPECT_EQ(shown, c.shown) << std::string(cString(cWString(c.format)).GetText());
        else
        {
            // Wide but whole: the number fills its width and the text after it is kept.
            EXPECT_EQ(shown.size(), size_t(999 + 1));
            EXPECT_EQ(shown.back(), u'|');
        }
    }
}

sQuickSaveCandidate Desc(const char* name, const std::string& info)
{
    sQuickSaveCandidate candidate;
    candidate.FileName = cString(name);
    candidate.Text = cString(info.c_str());
    return candidate;
}

// Type and number are pasted in as text, so a case can pass what an integer parameter could not
// hold: 2.9, a value beyond 32 bits, or a word that brings its own quotes.
std::string Info(const char* type, const char* number)
{
    return std::string("[Info]\r\n{\r\nType = ") + type + "\r\nNumber = " + number + "\r\nSaveName = \"q\"\r\n}\r\n";
}

TEST(QuickSaveChoice, TheLargestNumberOfTheReadableQuickSavesIsChosen)
{
    struct Case
    {
        const char* name;
        std::vector<sQuickSaveCandidate> saves;
        // Index into the saves of the case, or -1 when none of them qualifies.
        int32_t chosen;
    };
    // Type 2 marks a quick save in these rows. 4294967298 is 2 to the 32nd plus 2, so a reader
    // that dropped the upper bits would take it for type 2. In "cut short" the second save has the
    // higher number, 8, but lacks its closing brace, so the first is chosen.
    const Case kCases[] = {
        {"quick saves 3 and 7", {Desc("a", Info("2", "3")), Desc("b", Info("2", "7"))}, 1},
        {"7 first", {Desc("a", Info("2", "7")), Desc("b", Info("2", "3"))}, 0},
        {"no quick save", {Desc("a", Info("0", "3")), Desc("b", Info("1", "7"))}, -1},
        {"other kinds higher", {Desc("a", Info("0", "30")), Desc("b", Info("2", "4")), Desc("c", Info("1", "99"))}, 1},
        {"an equal number: the later", {Desc("a", Info("2", "5")), Desc("b", Info("2", "5"))}, 1},
        {"a Type of 2.9 is 2", {Desc("a", Info("2.9", "1"))}, 0},
        {"negative never", {Desc("a", Info("2", "-1"))}, -1},
        {"zero is a number", {Desc("a", Info("2", "0"))}, 0},
        // Beyond 32 bits is no number: never read as 0 or as the newest.
        {"a Number beyond 32 bits", {Desc("a", Info("2", "2")), Desc("b", Info("2", "3000000000"))}, 0},
        {"only a Number beyond 32 bits", {Desc("a", Info("2", "3000000000"))}, -1},
        {"a Number far below", {Desc("a", Info("2", "-3000000000000"))}, -1},
        {"a Type beyond 32 bits", {Desc("a", Info("4294967298", "9"))}, -1},
        {"a text Number", {Desc("a", Info("2", "\"seven\""))}, -1},
        {"no Number", {Desc("a", "[Info]\r\n{\r\nType = 2\r\n}\r\n")}, -1},
        {"no Info", {Desc("a", "[Other]\r\n{\r\nType = 2\r\nNumber = 3\r\n}\r\n")}, -1},
        {"cut short", {Desc("a", Info("2", "1")), Desc("b", "[Info]\r\n{\r\nType = 2\r\nNumber = 8\r\n")}, 0},
        {"nothing", {}, -1},
    };
    for (const Case& c : kCases)
    {
        tArray<sQuickSaveCandidate> saves{1};
        for (const sQuickSaveCandidate& save : c.saves)
            saves.Add(save);
        EXPECT_EQ(ChooseQuickSave(saves), c.chosen) << c.name;
    }
}

class SpeedTextTest : public HudTest::HudLayoutFixture
{
protected:
    // The base SetUp writes this text to the layout file and asserts that the screen "InGameUI2"
    // exists, so that section has to stay.
    std::string Layout() override
    {
        return "[InGameUI2]\n{\n[SpeedText]\n{\ntype = Text\nTwoDArea = 0, 0, 200, 20\n}\n}\n[Pointer]\n{\n}\n";
    }
    // The game speed sits in a singleton that outlives the test, so it goes back to 1 for the
    // tests that follow.
    void TearDown() override
    {
        cQVGame::GetInstance()->SetGameSpeed(1.0f);
        HudLayoutFixture::TearDown();
    }
};

TEST_F(SpeedTextTest, TheWidgetIsEmptyAtOneAndShowsTheLanguagesFormatOtherwise)
{
    GetTextServer()->LoadTexts(cString(QV_SAMPLE_DATA "/Local/English"));
    auto ui = std::make_unique<cIngameUI>();
    ui->Init();
    // The cast gives null for a missing widget as well as for one of another type, and the
    // assertion then ends the test before the pointer is used.
    auto* text = dynamic_cast<cVitrelText*>(GetInterfaceRoot()->FindWidget("InGameUI2", "SpeedText"));
    ASSERT_NE(text, nullptr);
    // Speed 1 comes second on purpose of the check: the widget already shows "Speed x2" by then,
    // so an empty text proves that the old one was removed. The pairs decay their literals to
    // pointers, which gives all three the same type despite the different lengths.
    for (const auto& [speed, shown] : {std::pair{2.0f, u"Speed x2"}, std::pair{1.0f, u""}, std::pair{0.25f, u"Speed x0.25"}})
    {
        cQVGame::GetInstance()->SetGameSpeed(speed);
        ui->ShowSpeedText();
        EXPECT_EQ(Wide(text->GetText()), shown) << speed;
    }
}
} // namespace
