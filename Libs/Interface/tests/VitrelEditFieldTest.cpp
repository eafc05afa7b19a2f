/*
 * Drives an edit field with typed characters, editing keys and changes of focus, and checks the
 * text, the cursor and the order of the events it fires. Make builds a screen holding one field
 * from layout text and notes six of the field's events in m_Events; Focus, Type and Key then feed
 * the field its input. The field belongs to m_Screen, so a further Make leaves the earlier pointer
 * dangling. Tests clear m_Events just before the step they judge, so that events of the
 * preparation do not count.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/InterfaceClassRegistration.h"
#include "Libs/Interface/VitrelEditField.h"
#include "Libs/Interface/tests/VitrelFontFixture.h"

namespace
{
class VitrelEditFieldTest : public VitrelTest::cFontFixture
{
protected:
    // Each line of keys must bring its own newline, as the closing brace follows directly. The
    // listeners are added after MakeScreen has activated the screen, so events of that activation
    // are not noted.
    cVitrelEditField* Make(const std::string& keys)
    {
        MakeScreen("[Field]\n{\ntype = EditField\nTwoDArea = 10, 10, 100, 20\n" + keys + "}\n");
        auto* field = dynamic_cast<cVitrelEditField*>(m_Screen->FindWidget("Field"));
        // The number is captured by value because the loop variable is gone when the event fires;
        // m_Events thus records the order across all six.
        for (int32_t event : {20, 30, 31, 33, 34, 36})
            field->GetEvents().AddListener(event, -1, new cVitrelCall(this, [this, event] { m_Events.push_back(event); }));
        return field;
    }
    // The root gives the field the focus as a press on it would.
    void Focus(cVitrelEditField& field) { m_Root->SetInputFocus(&field); }
    static void Type(cVitrelEditField& field, const std::string& text)
    {
        for (char c : text)
        {
            cVitrelInputEvent event;
            // Codes below 32, such as the backspace (8), go in as control characters. The cast to
            // uint8_t keeps a char above 127 from turning into a negative number.
            event.Kind = uint8_t(c) < 32 ? kVitrelControlCharacter : kVitrelCharacter;
            event.Key = uint8_t(c);
            field.OnMouseEvent(event);
        }
    }
    // Sends a press alone, without a character or a release. Key codes and event numbers are
    // separate sets: key 36 moves the cursor to the start, while event 36 is one the field fires
    // on Escape.
    static void Key(cVitrelEditField& field, int32_t key)
    {
        cVitrelInputEvent event;
        event.Kind = kVitrelKeyPressed;
        event.Key = key;
        field.OnMouseEvent(event);
    }
    std::vector<int32_t> m_Events;
};

struct tTypeCase
{
    const char* name;
    const char* keys;
    std::string typed;
    std::string text;
};

TEST_F(VitrelEditFieldTest, TypedCharactersAreTakenWithinTheLimitsAndTheValidOnes)
{
    cInterfaceViewport viewport;
    const float one = viewport.GetTextRenderer().MeasurePlainText(cWString(u"a"), 1);
    // A width of zero would make the division below infinite, which cannot be converted to an
    // integer.
    ASSERT_GT(one, 0.0f);
    // Were one 8, 100 / 8 = 12.5 rounds up to 13 and gives 12 characters, 96 wide. Were it 10, the
    // exact 10 gives 9, since ten would take the full 100; rounding down would get that case
    // wrong.
    const int32_t fit = int32_t(std::ceil(100.0f / one)) - 1; // n characters fit while n x one < 100
    const tTypeCase cases[] = {
        {"width-limited", "", std::string(40, 'a'), std::string(size_t(fit), 'a')},
        {"length-limited", "MaxLength = 8\n", "abcdefghij", "abcdefgh"},
        {"refused characters", "MaxLength = 20\n", "a#b\"c", "abc"},
        {"valid characters", "MaxLength = 20\nValidChars = \"0123456789\"\n", "1a2b3", "123"},
        // Unquoted digits read as a number are still the list of characters, leading zero and all.
        {"valid digits unquoted", "MaxLength = 20\nValidChars = 0123456789\n", "1a0b9", "109"},
        {"few valid digits unquoted", "MaxLength = 20\nValidChars = 135\n", "12345", "135"},
        {"backspace", "MaxLength = 20\n", std::string("ab\bc"), "ac"},
    };
    for (const tTypeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cVitrelEditField* field = Make(c.keys);
        ASSERT_NE(field, nullptr);
        Focus(*field);
        ASSERT_TRUE(field->IsEditing());
        m_Events.clear();
        Type(*field, c.typed);
        EXPECT_EQ(std::string(field->GetText().GetText()), c.text);
        // Refused characters must not move the cursor either, so it stands right behind the last
        // one taken.
        EXPECT_EQ(field->GetCursor(), int32_t(c.text.size()));
    }
    // A code above one byte is refused (its low byte would be "#"), event 20 still fires.
    cVitrelEditField* field = Make("MaxLength = 20\n");
    Focus(*field);
    m_Events.clear();
    cVitrelInputEvent wide;
    wide.Kind = kVitrelCharacter;
    wide.Key = 0x123;
    field->OnMouseEvent(wide);
    EXPECT_TRUE(field->GetText().IsEmpty());
    EXPECT_EQ(m_Events, std::vector<int32_t>{20});
}

// Traced: the default text puts the cursor at 3, key 36 at 0, where backspace finds nothing to
// take. Key 39 steps to 1 and key 46 removes the "b" after the cursor. Key 35 goes to the end of
// "ac", where delete does nothing; key 37 steps back to 1, so "x" lands between the two letters.
TEST_F(VitrelEditFieldTest, TheKeysMoveTheCursorAndEdit)
{
    cVitrelEditField* field = Make("MaxLength = 20\nDefaultText = abc\n");
    EXPECT_EQ(field->GetCursor(), 3);
    Focus(*field);
    Key(*field, 36);
    EXPECT_EQ(field->GetCursor(), 0);
    EXPECT_FLOAT_EQ(field->GetCursorX(), 0.0f);
    Type(*field, "\b");
    EXPECT_EQ(std::string(field->GetText().GetText()), "abc") << "backspace at the start";
    Key(*field, 39);
    Key(*field, 46);
    EXPECT_EQ(std::string(field->GetText().GetText()), "ac");
    Key(*field, 35);
    Key(*field, 46);
    EXPECT_EQ(std::string(field->GetText().GetText()), "ac") << "delete at the end";
    Key(*field, 37);
    Type(*field, "x");
    EXPECT_EQ(std::string(field->GetText().GetText()), "axc");
    EXPECT_GT(field->GetCursorX(), 0.0f);
}

TEST_F(VitrelEditFieldTest, EnterKeepsAHistoryThatTheUpArrowWalksAndEscapeRestores)
{
    // With RetainsInputFocus the field goes on editing after Enter, so one Focus serves all the
    // confirmations and no 31 appears among their events.
    cVitrelEditField* field = Make("MaxLength = 20\nRetainsInputFocus = 1\n");
    Focus(*field);
    for (const char* text : {"a", "a", "b", "a"})
    {
        field->SetWidgetText(cString(text));
        m_Events.clear();
        Key(*field, 13);
        EXPECT_EQ(m_Events, (std::vector<int32_t>{33, 20})) << "kept editing";
    }
    // Confirming the same text twice in a row stores it once, but an older equal entry stays: a,
    // a, b, a is kept as a, b, a.
    ASSERT_EQ(field->GetHistory().size(), 3u);
    field->SetWidgetText(cString("c"));
    Key(*field, 13);
    std::vector<std::string> recalled;
    for (int32_t i = 0; i < 5; ++i)
    {
        Key(*field, 38);
        recalled.emplace_back(field->GetText().GetText());
    }
    // The history is now a, b, a, c. The up arrow walks it from the newest entry back, and the
    // fifth press wraps round from the oldest to "c".
    EXPECT_EQ(recalled, (std::vector<std::string>{"c", "a", "b", "a", "c"}));
    // Escape returns to the last confirmed text and gives up the focus: 36, 31, 20.
    Type(*field, "zz");
    m_Events.clear();
    Key(*field, 27);
    EXPECT_EQ(std::string(field->GetText().GetText()), "c");
    EXPECT_EQ(m_Events, (std::vector<int32_t>{36, 31, 20}));
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(m_Root->GetFocus(), nullptr);
}

TEST_F(VitrelEditFieldTest, LosingTheFocusCommitsAChangedTextAndEnterReleasesTheFocus)
{
    cVitrelEditField* field = Make("MaxLength = 20\n");
    m_Events.clear();
    Focus(*field);
    EXPECT_EQ(m_Root->GetFocus(), field);
    Type(*field, "ok");
    m_Root->SetInputFocus(nullptr);
    // 30 comes from gaining the focus and one 20 from each letter. Losing the focus then saves the
    // changed text (34) before the field reports leaving (31).
    EXPECT_EQ(m_Events, (std::vector<int32_t>{30, 20, 20, 34, 31}));
    EXPECT_EQ(field->GetHistory().size(), 1u);
    Focus(*field);
    m_Events.clear();
    Key(*field, 13);
    EXPECT_EQ(m_Events, (std::vector<int32_t>{33, 31, 20})) << "no 34: the text was just saved";
    EXPECT_EQ(m_Root->GetFocus(), nullptr);
}

TEST_F(VitrelEditFieldTest, TheCursorBlinksElevenTicksOfThirtyThreeAndTheClassIsRegistered)
{
    cVitrelEditField* field = Make("");
    // The counter runs from 0 to 32: 32 ticks bring it to 32 and the 33rd back to 0.
    for (int32_t i = 0; i < 32; ++i)
        field->BlinkTick(0.02f);
    EXPECT_EQ(field->GetBlinkCounter(), 32);
    field->BlinkTick(0.02f);
    EXPECT_EQ(field->GetBlinkCounter(), 0);
    EXPECT_EQ(field->GetTextRect(), 1) << "the text's rectangle follows the area";
    RegisterInterfaceClasses();
    EXPECT_EQ(cVitrelEditField::GetClassDescriptor()->GetClassId(), cVitrel::GetClassDescriptor()->GetClassId() + 1);
}
} // namespace
