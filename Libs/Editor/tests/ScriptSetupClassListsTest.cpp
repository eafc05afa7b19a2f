/*
 * Checks the texts that feed the drop-down lists of the script setup grid. Each list is one string
 * of entries, "#value;label|", which the first helper cuts into its values. The class list is held
 * against the class registry, the message types against one known class, and the senders against a
 * live world.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Libs/Editor/ScriptSetup/ScriptSetupLists.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"

namespace
{
// Takes what stands between the mark and the semicolon of each entry. From
// "#gateb;gateb|#gatea;gatea|" the first round finds the semicolon at 6 and the bar at 12, keeps
// "gateb" and goes on at 13. Every entry must end in a bar, or the walk does not advance past it.
std::vector<std::string> SetupListValues(const cString& list)
{
    std::vector<std::string> values;
    const std::string text = list.GetText();
    for (size_t at = 0; at < text.size();)
    {
        const size_t semicolon = text.find(';', at);
        const size_t bar = text.find('|', at);
        values.push_back(text.substr(at + 1, semicolon - at - 1));
        at = bar + 1;
    }
    return values;
}

TEST(ScriptSetupClassListsTest, MessageClassesAreThoseWithAMessageTypeInIdOrder)
{
    const std::vector<std::string> classes = SetupListValues(GetMessageClassList());
    ASSERT_FALSE(classes.empty());
    // Starting from 0 lets the first class pass whatever its id is.
    uint32_t lastId = 0;
    for (const std::string& name : classes)
    {
        SCOPED_TRACE(name);
        const cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(name.c_str()));
        ASSERT_NE(descriptor, nullptr);
        EXPECT_NE(descriptor->FindProperty(cString("MessageType")), nullptr);
        EXPECT_GE(descriptor->GetClassId(), lastId);
        lastId = descriptor->GetClassId();
    }
    const struct
    {
        const char* name;
        bool listed;
    } cases[] = {{"cWorld", true}, {"cCompositeArea", true}, {"cScript", false}, {"cEditorCtrl", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::find(classes.begin(), classes.end(), c.name) != classes.end(), c.listed);
    }
}

TEST(ScriptSetupClassListsTest, MessageTypesComeFromTheClassesOwnList)
{
    EXPECT_STREQ(GetMessageTypeList(cString("cWorld"), nullptr).GetText(), "#0;0 - \"PostGameStart\"|");
    // An unknown class, a class without message types and an empty name give an empty list, not an
    // error.
    EXPECT_STREQ(GetMessageTypeList(cString("cNoSuchClass"), nullptr).GetText(), "");
    EXPECT_STREQ(GetMessageTypeList(cString("cScript"), nullptr).GetText(), "");
    EXPECT_STREQ(GetMessageTypeList(cString(), nullptr).GetText(), "");
}
} // namespace

namespace
{
// Entities keep their StringIDs in lower case.
class ScriptSetupSenderListTest : public EditorTest::WorldFixture
{
};

TEST_F(ScriptSetupSenderListTest, SendersAreTheWorldsEntitiesInTheOrderTheyCame)
{
    EXPECT_STREQ(GetSenderList().GetText(), "");
    cEntity* gateB = Make("GateB");
    cEntity* gateA = Make("GateA");
    EXPECT_STREQ(GetSenderList().GetText(), "#gateb;gateb|#gatea;gatea|");
    gateB->Release();
    EXPECT_STREQ(GetSenderList().GetText(), "#gatea;gatea|");
    gateA->Release();
    // Both gates are released by now, so this asks for the list when there is no world at all.
    m_Game->DestroyWorld();
    EXPECT_STREQ(GetSenderList().GetText(), "");
}
} // namespace
