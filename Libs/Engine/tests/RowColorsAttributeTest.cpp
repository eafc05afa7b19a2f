// The rows' colour pairs (fixed, or read from the settings under prefix + "Fore"/"Back", the switching
// form's second pair under "Fore2"/"Back2" while its bool property is false) and the template chooser of a
// generator line, which writes the picker's answer through the property and nothing on a cancel.
#include <gtest/gtest.h>

#include <string>

#include "Libs/Engine/Entities/Generator.h"
#include "Libs/Engine/Entities/RowColorsAttribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Settings.h"

namespace
{
// Gives the switching attribute something to look up by name: "On" is the bool it reads, while
// "Level" is an int, there so that a switch naming a property of the wrong type can be tried.
class cRowColorsSample : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cRowColorsSample)
    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cRowColorsSample;
        d.AddProperty(cProperty::InitBool<&T::GetOn, &T::SetOn>("On"));
        d.AddProperty(cProperty::InitInt<&T::GetLevel, &T::SetLevel>("Level"));
    }
    bool GetOn() const { return m_On; }
    virtual void SetOn(bool on) { m_On = on; }
    int32_t GetLevel() const { return m_Level; }
    virtual void SetLevel(int32_t level) { m_Level = level; }
    bool m_On = true;
    int32_t m_Level = 0;
};
} // namespace
QV_DEFINE_DESCRIPTOR(cRowColorsSample, cObject, Creatable, &cRowColorsSample::DescribeClass)

namespace
{
constexpr const char* kSection = "Test\\RowColors";

class RowColorsAttributeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The four colours differ in their components, so a mixed-up key shows in the result.
        // MineBack2 alone has alpha 255, which the table expects back unchanged.
        GetSettings()->AddColorSetting(kSection, "MineFore", MakeArgb(0, 1, 2, 3), 0, 0);
        GetSettings()->AddColorSetting(kSection, "MineBack", MakeArgb(0, 4, 5, 6), 0, 0);
        GetSettings()->AddColorSetting(kSection, "MineFore2", MakeArgb(0, 7, 8, 9), 0, 0);
        GetSettings()->AddColorSetting(kSection, "MineBack2", MakeArgb(255, 10, 11, 12), 0, 0);
        // A number under a colour's key is no colour.
        GetSettings()->AddNumberSetting(kSection, "OddBack", 5.0f, 0, 0);
    }
    // The settings are reached through a global accessor and are not the fixture's own, so the
    // entries would stay behind for later tests if the section were not dropped.
    void TearDown() override { GetSettings()->DeleteSection(kSection); }
};

TEST_F(RowColorsAttributeTest, EachFormGivesItsPairForTheObject)
{
    const uint32_t a = MakeArgb(0, 123, 0, 0);
    const uint32_t b = MakeArgb(0, 0, 0, 0);
    const uint32_t c = MakeArgb(0, 0, 123, 130);
    const uint32_t d = MakeArgb(255, 1, 1, 1);
    const cRowColorsAttribute fixed(a, b);
    const cRowColorsAttribute read(kSection, "Mine");
    // Covers two ways for a colour to be missing: "OddBack" holds a number and "OddFore" was not
    // added at all. Both come back as 0.
    const cRowColorsAttribute odd(kSection, "Odd");
    const cSwitchRowColorsAttribute fixedSwitch("On", a, b, c, d);
    const cSwitchRowColorsAttribute readSwitch("On", kSection, "Mine");
    // Level stays at 0 in the sample. If the int were taken for a false bool, this attribute would
    // give c and d; the table expects a and b, so a property of another type does not switch.
    const cSwitchRowColorsAttribute notBool("Level", a, b, c, d);
    const cSwitchRowColorsAttribute missing("Nothing", a, b, c, d);
    const struct
    {
        const char* name;
        // Held as a reference to the base class, so the fixed, settings and switching forms all go
        // through the same GetColors call.
        const cRowColorsAttribute& attribute;
        bool on;
        uint32_t fore;
        uint32_t back;
    } cases[] = {
        {"fixed", fixed, false, a, b},
        {"from the settings", read, true, MakeArgb(0, 1, 2, 3), MakeArgb(0, 4, 5, 6)},
        {"missing settings give the store's 0", odd, true, 0, 0},
        {"switch on: first pair", fixedSwitch, true, a, b},
        {"switch off: second pair", fixedSwitch, false, c, d},
        {"switch on, settings: Fore and Back", readSwitch, true, MakeArgb(0, 1, 2, 3), MakeArgb(0, 4, 5, 6)},
        {"switch off, settings: Fore2 and Back2", readSwitch, false, MakeArgb(0, 7, 8, 9), MakeArgb(255, 10, 11, 12)},
        {"a switch that is no bool: first pair", notBool, false, a, b},
        {"a switch the class lacks: first pair", missing, false, a, b},
    };
    cRowColorsSample sample;
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        sample.m_On = k.on;
        // Both outputs start at a value that no row expects. A GetColors that left one unwritten
        // would then fail even in the row that expects 0.
        uint32_t fore = 0xDEADBEEFu;
        uint32_t back = 0xDEADBEEFu;
        k.attribute.GetColors(&sample, nullptr, fore, back);
        EXPECT_EQ(fore, k.fore);
        EXPECT_EQ(back, k.back);
    }
    // Without an object the switch has nothing to read: the first pair.
    uint32_t fore = 0;
    uint32_t back = 0;
    fixedSwitch.GetColors(nullptr, nullptr, fore, back);
    EXPECT_EQ(fore, a);
    // The switching form answers the row-colours class.
    EXPECT_EQ(fixedSwitch.GetDescriptor(), cRowColorsAttribute::GetClassDescriptor());
}

// Stands in for the editor's dialogs as long as it lives: the constructor installs it and keeps
// the one it replaced, and the destructor puts that one back. Nested instances must therefore end
// in reverse order.
class cTemplatePicks : public cEditorDialogsSeam
{
public:
    cTemplatePicks() : m_Previous(SetEditorDialogs(this)) {}
    ~cTemplatePicks() override { SetEditorDialogs(m_Previous); }
    bool PickTemplate(const cString& title, bool multiple, cString& result) override
    {
        asked = std::string(title.GetText()) + (multiple ? " (several)" : " (one)");
        // The answer is handed out even when ok is false, so the cancel case shows that the caller
        // goes by the return value and not by the text it got.
        result = answer;
        return ok;
    }
    std::string asked;
    cString answer;
    bool ok = true;

private:
    cEditorDialogsSeam* m_Previous;
};

TEST(BaseSelectorAttribute, TheBaseNameTakesThePickersChoiceAndACancelChangesNothing)
{
    const cProperty* baseName = cGenInfo::GetClassDescriptor()->FindProperty("BaseName");
    ASSERT_NE(baseName, nullptr);
    // The attribute is fetched by its kind, so the cast checks that the editor attached to
    // BaseName really is the template chooser.
    auto* selector = dynamic_cast<cBaseSelectorAttribute*>(baseName->GetAttribute(kAttributeEditor));
    ASSERT_NE(selector, nullptr);
    EXPECT_FALSE(selector->IsMultiple());
    cGenInfo line;
    line.SetBaseName("Tree");
    {
        // Without the editor's picker nothing is chosen.
        EXPECT_FALSE(selector->Edit(&line, baseName));
        EXPECT_EQ(line.GetBaseName(), cString("Tree"));
    }
    cTemplatePicks picks;
    picks.answer = "Bush";
    EXPECT_TRUE(selector->Edit(&line, baseName));
    EXPECT_EQ(picks.asked, "Base Selector (one)");
    EXPECT_EQ(line.GetBaseName(), cString("Bush"));
    // The answer changes along with the cancel: had Edit written it anyway, the name would now be
    // "Rock" and not still "Bush".
    picks.ok = false;
    picks.answer = "Rock";
    EXPECT_FALSE(selector->Edit(&line, baseName));
    EXPECT_EQ(line.GetBaseName(), cString("Bush"));
    // A chooser of several names passes its flag and writes the joined names.
    cBaseSelectorAttribute several(true);
    picks.ok = true;
    picks.answer = "Bush|Rock";
    // This chooser is not attached to BaseName. Edit works on the object and property passed to
    // it, so a free-standing attribute can write the name too.
    EXPECT_TRUE(several.Edit(&line, baseName));
    EXPECT_EQ(picks.asked, "Base Selector (several)");
    EXPECT_EQ(line.GetBaseName(), cString("Bush|Rock"));
}
} // namespace
