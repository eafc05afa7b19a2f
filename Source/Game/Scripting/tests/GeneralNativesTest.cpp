// The general table's natives for objects, properties, modifiers, texts, events and groups, called as a
// script calls them.
#include <gtest/gtest.h>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Missions/Modifiers.h"
#include "Source/Game/Scripting/ScriptEvents.h"
#include "Source/Game/Scripting/tests/ScriptNativeCaller.h"
#include "Source/Game/Scripting/tests/ScriptingTestSupport.h"

using namespace ScriptingTest;
using Platform::Amx::Cell;

// A reflected object with one property of each kind the tests need.
class cNativeProbe : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cNativeProbe)

    int32_t GetLocked() const { return m_Locked; }
    virtual void SetLocked(int32_t value) { m_Locked = value; }
    int32_t GetCount() const { return m_Count; }
    virtual void SetCount(int32_t value) { m_Count = value; }
    bool GetReady() const { return m_Ready; }
    virtual void SetReady(bool value) { m_Ready = value; }
    uint32_t GetTint() const { return m_Tint; }
    virtual void SetTint(uint32_t value) { m_Tint = value; }
    cString GetLabel() const { return m_Label; }
    virtual void SetLabel(cString value) { m_Label = value; }

private:
    // The names given here are what the property natives look up, so renaming one breaks the tests
    // that pass it as text.
    static void DescribeClass(cClassDescriptor& descriptor)
    {
        using P = cNativeProbe;
        // Locked has a working setter, so when a write is refused it is the read-only attribute
        // that refuses it.
        descriptor.AddProperty(cProperty::InitInt<&P::GetLocked, &P::SetLocked>("Locked"))
            ->SetAttribute(kAttributeReadOnly, new cAttribute);
        descriptor.AddProperty(cProperty::InitInt<&P::GetCount, &P::SetCount>("Count"));
        descriptor.AddProperty(cProperty::InitBool<&P::GetReady, &P::SetReady>("Ready"));
        descriptor.AddProperty(cProperty::InitColor<&P::GetTint, &P::SetTint>("Tint"));
        descriptor.AddProperty(cProperty::InitString<&P::GetLabel, &P::SetLabel>("Label"));
    }

    // The tests rely on these starting values: Count is read as 3, Locked must still be 7 after a
    // refused write, and the label is longer than the buffer it is cut to.
    int32_t m_Locked = 7;
    int32_t m_Count = 3;
    bool m_Ready = true;
    uint32_t m_Tint = 0;
    cString m_Label{"Longer text"};
};

QV_DEFINE_DESCRIPTOR(cNativeProbe, cReferencedObject, Creatable, &cNativeProbe::DescribeClass)

namespace
{
// Each test gets a loaded script, a caller that places arguments in that script's memory, and one
// probe object with its handle. Call and Text only pass on to the caller.
class GeneralNatives : public cScriptingTest
{
protected:
    void SetUp() override
    {
        cScriptingTest::SetUp();
        // The script comes first because the caller is built on it and works in its machine.
        m_Script = Loaded(kRecordingProgram);
        ASSERT_NE(m_Script, nullptr);
        m_Caller = std::make_unique<cNativeCaller>(*m_Script);
        m_Probe = new cNativeProbe;
        m_ProbeHandle = cScriptObjectHandles::GetInstance()->GetHandle(m_Probe);
    }
    void TearDown() override
    {
        delete m_Probe;
        // The caller holds on to the script it was made with, so it goes first.
        m_Caller.reset();
        m_Script.reset();
        cScriptingTest::TearDown();
    }
    Cell Call(const char* name, std::initializer_list<Cell> arguments) { return m_Caller->Call(name, arguments); }
    Cell Text(const std::string& text, int32_t cells = 0) { return m_Caller->Text(text, cells); }

    std::unique_ptr<cGameScript> m_Script;
    std::unique_ptr<cNativeCaller> m_Caller;
    cNativeProbe* m_Probe = nullptr;
    Cell m_ProbeHandle = 0;
};
} // namespace

TEST_F(GeneralNatives, PropertyNativesAnswerByWhatTheNameFindsAndRefuseWhatTheyMayNotTouch)
{
    struct sCase
    {
        const char* what;
        const char* native;
        bool object;
        const char* property;
        Cell value;
        Cell expected;
    };
    // The rows share one probe and run in order, so the write of 5 is the value checked
    // afterwards. Natives that answer a status give 19 for an unknown name, a missing object or a
    // property of another kind, while those that answer a value give 0. The bool getter answers -1
    // for a missing object, which keeps it apart from false.
    const sCase cases[] = {
        {"read", "GetPropertyInt", true, "Count", 0, 3},
        {"write", "SetPropertyInt", true, "Count", 5, 0},
        {"read-only (kind 7)", "SetPropertyInt", true, "Locked", 9, 0},
        {"unknown name, status", "SetPropertyInt", true, "Nope", 1, 19},
        {"unknown name, value", "GetPropertyInt", true, "Nope", 0, 0},
        {"object 0, int", "GetPropertyInt", false, "Count", 0, 0},
        {"object 0, bool", "GetPropertyBool", false, "Ready", 0, -1},
        {"object 0, setter", "SetPropertyInt", false, "Count", 1, 19},
        {"another kind, value", "GetPropertyFloat", true, "Count", 0, 0},
        {"another kind, status", "SetPropertyFloat", true, "Count", 0, 19},
        {"bool", "GetPropertyBool", true, "Ready", 0, 1},
        {"empty name", "SetPropertyInt", true, "", 1, 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Call(c.native, {c.object ? m_ProbeHandle : 0, Text(c.property), c.value}), c.expected);
    }
    // The later refused setters must not have changed the 5.
    EXPECT_EQ(m_Probe->GetCount(), 5);
    // The setter answered 0 for the read-only property as if it had worked, so only the value
    // shows that nothing was written.
    EXPECT_EQ(m_Probe->GetLocked(), 7);
    // A number below the first handle or of a dead object is no object.
    EXPECT_EQ(Call("GetPropertyBool", {511, Text("Ready")}), -1);
}

TEST_F(GeneralNatives, ColoursGoAsFourChannelsRedFirstAndTextsStopAtTheEndOfTheirMemory)
{
    // Channels are cut down to whole numbers, so 128.9 becomes 128, or 0x80. The packed value has
    // alpha in the top byte, then red, green and blue: 0x40, 0xFF, 0x80, 0x00.
    EXPECT_EQ(Call("SetPropertyRGBA", {m_ProbeHandle, Text("Tint"), m_Caller->Floats({255.0f, 128.9f, 0.0f, 64.0f})}), 0);
    EXPECT_EQ(m_Probe->GetTint(), 0x40FF8000u);
    const Cell channels = m_Caller->Cells(4);
    // The getter fills the cells with whole numbers, although the setter takes floats, so a script
    // cannot hand the same array back unconverted.
    EXPECT_EQ(Call("GetPropertyRGBA", {m_ProbeHandle, Text("Tint"), channels}), 0);
    const Cell expected[4] = {255, 128, 0, 64};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(m_Caller->At(channels, i), expected[i]) << i;

    // The last four cells of the heap: the label is cut to three characters and terminated.
    const Cell name = Text("Label");
    // This must be the last allocation before the call. Any text placed after it would add memory
    // behind the four cells, and the label would no longer meet the end.
    const Cell last = m_Caller->Cells(4);
    EXPECT_EQ(Call("GetPropertyString", {m_ProbeHandle, name, 0, last}), 0);
    EXPECT_EQ(m_Caller->TextAt(last), "Lon");
}

TEST_F(GeneralNatives, TextNativesCutToTheirSizeAndRefuseFormatsOfOtherConversions)
{
    const Cell out = m_Caller->Cells(16);
    // The size counts the terminator and the answer counts the characters written. Size 3 holds
    // "42" and answers 2; size 2 leaves room for "4" only and answers 1.
    EXPECT_EQ(Call("Int2Str", {42, out, 3, Text("")}), 2);
    EXPECT_EQ(m_Caller->TextAt(out), "42");
    EXPECT_EQ(Call("Int2Str", {42, out, 2, Text("")}), 1);
    EXPECT_EQ(m_Caller->TextAt(out), "4");
    // A format must have exactly one conversion and it must suit the value. "%s" would take the
    // number for an address, and a second "%d" would have no value to print.
    EXPECT_EQ(Call("Int2Str", {7, out, 16, Text("%s")}), 0);
    EXPECT_EQ(Call("Int2Str", {7, out, 16, Text("%d%d")}), 0);
    // A doubled percent sign prints one and does not count as a conversion, so this format is
    // accepted. "100% 007" has eight characters.
    EXPECT_EQ(Call("Int2Str", {7, out, 16, Text("100%% %03d")}), 8);
    EXPECT_EQ(m_Caller->TextAt(out), "100% 007");
    EXPECT_EQ(Call("Float2Str", {cNativeCaller::Bits(1.5f), out, 16, Text("%.2f")}), 4);
    EXPECT_EQ(m_Caller->TextAt(out), "1.50");
    // The same check for floats: a whole-number conversion is refused.
    EXPECT_EQ(Call("Float2Str", {cNativeCaller::Bits(1.5f), out, 16, Text("%d")}), 0);

    const Cell text = Text("abaca");
    // The answer is the number of replacements, and the text is changed in place: the three
    // letters taken out of "abaca" leave "bc".
    EXPECT_EQ(Call("StrReplace", {text, Text("a"), Text("")}), 3);
    EXPECT_EQ(m_Caller->TextAt(text), "bc");
    const Cell twice = Text("xyxyz");
    EXPECT_EQ(Call("StrReplace", {twice, Text("y"), Text("")}), 2);
    EXPECT_EQ(m_Caller->TextAt(twice), "xxz");
    EXPECT_EQ(Call("StrReplace", {twice, Text(""), Text("q")}), 0);
    // Ten characters are asked for from index 4, but only two are left, so the result ends with
    // the source text.
    EXPECT_EQ(Call("StrMid", {out, Text("abcdef"), 4, 10}), 1);
    EXPECT_EQ(m_Caller->TextAt(out), "ef");
    EXPECT_EQ(Call("CompareString", {Text("abc"), Text("abd")}), -1);
    EXPECT_EQ(Call("StrFind", {Text("xxabc"), Text("ab")}), 2);
    EXPECT_EQ(Call("StrFind", {Text("xxabc"), Text("q")}), -1);
    // Four cells hold three characters and the terminator, so "abcd" loses its last letter and the
    // answer is 3.
    EXPECT_EQ(Call("ConcatString", {out, 4, Text("ab"), Text("cd")}), 3);
    EXPECT_EQ(m_Caller->TextAt(out), "abc");
}

// A text the script did not push is empty: never the text that happens to sit at address 0.
TEST_F(GeneralNatives, ATextArgumentLeftOutReadsEmpty)
{
    // The added data section puts "abc" at address 0, the place a left-out argument would point to
    // if it were read as 0.
    std::unique_ptr<cGameScript> script = Loaded(std::string(kRecordingProgram) + ".data\nfirst: .string \"abc\"\n");
    ASSERT_NE(script, nullptr);
    cNativeCaller caller(*script);
    // Confirms the layout first; without a text at address 0 the rows below would pass for the
    // wrong reason.
    ASSERT_EQ(caller.TextAt(0), "abc");
    struct sCase
    {
        const char* native;
        std::vector<Cell> arguments;
        Cell expected;
    };
    // Read from address 0, the missing text would be "abc": the comparison would answer 0 instead
    // of 1, and the search would find it at index 2 instead of 0.
    const sCase cases[] = {
        {"CompareString", {caller.Text("abc")}, 1},
        {"StrFind", {caller.Text("xxabc")}, 0},
    };
    for (const sCase& c : cases)
    {
        Platform::Amx::Cell result = 0;
        ASSERT_EQ(caller.Machine().CallNative(cNativeCaller::Find(c.native), c.arguments, result),
                  Platform::Amx::Error::None)
            << c.native;
        EXPECT_EQ(result, c.expected) << c.native;
    }
}

TEST_F(GeneralNatives, ModifiersAddedByScriptsAreFoundAndTheirIdIsThenTaken)
{
    // The 3 becomes the priority and "tank1" the scope. Of the three floats, the second is the
    // normal maximum, and the third is used for both the hard minimum and the hard maximum.
    const auto add = [&](const char* id, Cell type) {
        return Call("AddModifier", {Text(id), Text("cEntity"), Text("HP"), 3, type, 1, Text("tank1"), 1,
                                    cNativeCaller::Bits(1.0f), cNativeCaller::Bits(2.0f), cNativeCaller::Bits(3.0f)});
    };
    EXPECT_EQ(add("ScriptMod", 7), 0);
    const Cell handle = Call("GetModifier", {Text("ScriptMod")});
    auto* modifier = cScriptObjectHandles::GetInstance()->ResolveAs<cModifier>(handle);
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->GetType(), kModifierAddend); // 7 is no type: the default stays
    EXPECT_EQ(modifier->GetPriority(), 3);
    EXPECT_EQ(modifier->GetScope(), cString("tank1"));
    EXPECT_EQ(modifier->GetValue4HardMin(), 3.0f);
    EXPECT_EQ(modifier->GetValue4HardMax(), 3.0f);
    // The type is valid this time, so the -1 comes from the id alone, which the first modifier
    // still holds.
    EXPECT_EQ(add("ScriptMod", 0), -1);
    // Floats travel to the script as their bits in a cell, so the comparison is between bit
    // patterns and not rounded values.
    EXPECT_EQ(Call("GetPropertyFloat", {handle, Text("Value4NormalMax")}), cNativeCaller::Bits(2.0f));
    // Deleting the modifier also takes it out of the lookup by id, as the next line shows. It also
    // keeps the id from staying taken for other tests.
    delete modifier;
    EXPECT_EQ(Call("GetModifier", {Text("ScriptMod")}), 0);
}

TEST_F(GeneralNatives, SmallNativesAnswerAsTheirTableSays)
{
    // A lower bound above the upper one draws nothing and is returned as it is. In a proper range
    // both ends can come up.
    EXPECT_EQ(Call("Rnd", {5, 3}), 5);
    const Cell drawn = Call("Rnd", {1, 3});
    EXPECT_GE(drawn, 1);
    EXPECT_LE(drawn, 3);
    EXPECT_EQ(Call("GetDifficult", {}), 1);
    EXPECT_EQ(Call("EndProfiler", {}), 1);
    // The sides 3 and 4 give the distance 5.
    EXPECT_FLOAT_EQ(cNativeCaller::Float(Call("Distance", {m_Caller->Floats({0, 0, 0}), m_Caller->Floats({3, 4, 0})})), 5.0f);
    const Cell cls = Call("GetClassID", {Text("cReferencedObject")});
    EXPECT_NE(cls, 0);
    // The probe's own class is derived from the one asked about, and that is enough for
    // Instanceof.
    EXPECT_EQ(Call("Instanceof", {m_ProbeHandle, cls}), 1);
    EXPECT_EQ(Call("Instanceof", {m_ProbeHandle, Call("GetClassID", {Text("cModifier")})}), 0);
    EXPECT_EQ(Call("GetClassID", {0}), 0);
    EXPECT_EQ(Call("GetEntity", {Text("")}), 0);
    EXPECT_EQ(Call("GetEntity", {Text("self")}), 0); // no self object yet
}

TEST_F(GeneralNatives, EventNativesNeedThePublicAndATimerNeedsAnInterval)
{
    // The fixture's script may already have listeners, so the test compares with this count
    // instead of a fixed number.
    const int32_t listeners = m_Script->GetScriptListenerCount();
    EXPECT_EQ(Call("AddUserEvent", {Text("missing"), 4}), 19);
    EXPECT_EQ(Call("AddEntityEvent", {Text("on"), 0, Text("NoSuchClass"), 1}), 19);
    // The number is a rate per unit of time, not an interval. Zero or a negative rate gives no
    // interval and is refused with 25, an error of its own beside the 19 for a missing public.
    EXPECT_EQ(Call("AddTimerEvent", {Text("on"), cNativeCaller::Bits(0.0f), Text(""), 0}), 25);
    EXPECT_EQ(Call("AddTimerEvent", {Text("on"), cNativeCaller::Bits(-1.0f), Text(""), 0}), 25);
    // A refused call must not leave a listener behind that was only half set up.
    EXPECT_EQ(m_Script->GetScriptListenerCount(), listeners);
    EXPECT_EQ(Call("AddTimerEvent", {Text("on"), cNativeCaller::Bits(0.5f), Text(""), 0}), 0);
    ASSERT_EQ(m_Script->GetScriptListenerCount(), listeners + 1);
    // New listeners go to the end, so the old count is the index of the one just added.
    auto* timer = static_cast<cScriptEvent*>(m_Script->GetScriptListener(listeners).Get());
    // A rate of 0.5 means an interval of 1 / 0.5 = 2.
    EXPECT_FLOAT_EQ(timer->GetTimerInterval(), 2.0f);
    EXPECT_EQ(timer->GetTimeDomain(), cString("GameLogic"));
    // Without a current event the message natives answer 0.
    EXPECT_EQ(Call("GetMsgParamInt", {}), 0);

    // A user event reaches the public with its value.
    EXPECT_EQ(Call("AddUserEvent", {Text("on"), 4}), 0);
    // The call runs the public before it returns, so the recorded value can be read straight away.
    // The last record is the one checked, because earlier ones may be there.
    EXPECT_EQ(Call("CallUserEvent", {4, 77}), 0);
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().back().second, 77);
    EXPECT_EQ(Call("RemoveEvent", {Text("missing")}), 19);
}

TEST_F(GeneralNatives, IterateEntitiesCountsTheVisitedAndStopsWhenThePublicSaysZero)
{
    // "visit" answers 1 until its counter (the second cell) reaches 3.
    m_Script = Loaded(R"(
.public visit
visit:
    proc
    load.s.pri 16
    const.alt 3
    neq
    retn
)");
    // The fixture's caller still refers to the script that was just replaced, so it has to be
    // rebuilt before the next Call or Text.
    m_Caller = std::make_unique<cNativeCaller>(*m_Script);
    std::vector<cNativeProbe*> members;
    for (int32_t i = 0; i < 5; ++i)
    {
        members.push_back(new cNativeProbe);
        cObjectGroups::GetInstance()->Add(cString("walked"), members.back());
    }
    // The group has five members, so the answer 3 shows that the walk ended early and did not
    // merely count the group.
    EXPECT_EQ(Call("IterateEntities", {Text("visit"), Text("walked"), Text("")}), 3);
    // An unknown class or a missing public is reported as 19. A script has to tell that from a
    // real count, since a walk over 19 members would give the same number.
    EXPECT_EQ(Call("IterateEntities", {Text("visit"), Text("walked"), Text("NoSuchClass")}), 19);
    EXPECT_EQ(Call("IterateEntities", {Text("nothing"), Text("walked"), Text("")}), 19);
    EXPECT_EQ(Call("GetListLen", {Text("walked")}), 5);
    EXPECT_EQ(Call("GetListLen", {Text("fresh")}), 0);
    // Asking for a list's id is enough to have the group exist afterwards, although nothing was
    // ever added to it.
    const Cell list = Call("GetListID", {Text("fresh")});
    EXPECT_NE(cObjectGroups::GetInstance()->FindGroup(cString("fresh")), nullptr);
    const Cell name = m_Caller->Cells(8);
    // The size includes the terminator here too: four cells keep "fre" and the answer is 3.
    EXPECT_EQ(Call("GetListName", {list, name, 4}), 3);
    EXPECT_EQ(m_Caller->TextAt(name), "fre");
    // These probes were made by the test itself, and TearDown deletes only m_Probe.
    for (cNativeProbe* member : members)
        delete member;
}
