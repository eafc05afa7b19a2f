/*
 * Takes entities with a script component through activation and deactivation and checks what the
 * component draws from the shared holder of setups. The first activation looks a setup up by name,
 * makes a copy owned by the entity, loads its program, runs main and hands the script to the
 * copy's elements. Deactivation takes the script from the elements but keeps the copy, so a later
 * activation picks it up again. Loads, runs and calls land in one log, which tests clear before
 * the step they look at. The holder's own rules on names, duplicates and removal by position are
 * checked as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Editor/tests/ScriptSetupTestSupport.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

using namespace SetupTest;

namespace
{
// Gives DoorA and DoorB one plain element each behind the timer element they already hold:
// position -1 appends, so the timer stays at 0 and the count is 2.
class ScriptComponentTest : public SetupFixture
{
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        AddSetup("DoorA")->InsertElement(new cScriptSetupElement(), -1);
        AddSetup("DoorB")->InsertElement(new cScriptSetupElement(), -1);
    }
};

TEST_F(ScriptComponentTest, StartMakesABoundCopyWithItsScriptAndSwitchesTheElements)
{
    cEntity* entity = MakeScripted("DoorA");
    auto* component = entity->GetComponent<cCpScript>();
    ASSERT_NE(component, nullptr);
    // Before the first activation there is no copy, only the name to look for.
    EXPECT_EQ(component->GetScriptSetup(), nullptr);

    entity->Activate();
    cScriptSetup* copy = InstanceOf(entity);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, Holder().FindSetup("DoorA"));
    EXPECT_EQ(copy->GetStringID(), cString("DoorA"));
    EXPECT_EQ(copy->GetOwner(), entity);
    // The whole log is compared, so this also fixes the order, the load before main, and that
    // nothing else was logged. Main receives the entity's handle.
    EXPECT_EQ(Log(), (std::vector<std::string>{"load Bins\\DoorA_SETUP.amx", "run main " + std::to_string(Handle(entity))}));
    cScript* script = copy->GetScript();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetSelf(), entity);
    ASSERT_EQ(copy->GetElementCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(copy->GetElementAt(i)->GetScript(), script);
    // The original stays untouched.
    EXPECT_EQ(Holder().FindSetup("DoorA")->GetElementAt(0)->GetScript(), nullptr);

    Log().clear();
    // A static_cast checks nothing at run time: it relies on the timer being element 0.
    auto* timer = static_cast<cScriptSetupElementTimer*>(copy->GetElementAt(0));
    timer->OnTimer(0.1f);
    timer->OnTimer(0.1f);
    // Two ticks of 0.1 make one call between them, not one each.
    EXPECT_EQ(Log(), std::vector<std::string>{"exec 1 0 -1"});

    entity->Deactivate();
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(copy->GetElementAt(i)->GetScript(), nullptr);

    // Running again: the same copy and script, loaded once.
    Log().clear();
    entity->Activate();
    EXPECT_EQ(InstanceOf(entity), copy);
    EXPECT_EQ(copy->GetScript(), script);
    EXPECT_EQ(copy->GetElementAt(0)->GetScript(), script);
    // An empty log means that main is not run a second time either.
    EXPECT_TRUE(Log().empty());
    entity->Release();
}

TEST_F(ScriptComponentTest, TheOverrideNameWinsOverTheTemplateName)
{
    struct Case
    {
        const char* templateName;
        const char* overrideName;
        const char* used; // empty: no copy
    };
    // An empty override falls back to the template name, but an override that finds no setup does
    // not: DoorA with "Missing" gives no copy.
    const Case cases[] = {
        {"DoorA", "DoorB", "DoorB"},
        {"DoorA", "", "DoorA"},
        // The copy takes the setup's own name, whatever letter case found it: a reload matches it by that.
        {"doora", "", "DoorA"},
        {"DoorA", "Missing", ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.templateName) + "/" + c.overrideName);
        cEntity* entity = MakeScripted(c.templateName, c.overrideName);
        entity->Activate();
        cScriptSetup* copy = InstanceOf(entity);
        if (*c.used == 0)
            EXPECT_EQ(copy, nullptr);
        else
        {
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->GetStringID(), cString(c.used));
        }
        entity->Release();
    }
}

// The failed lookup is remembered across Deactivate, so the second activation neither makes a copy
// nor loads anything.
TEST_F(ScriptComponentTest, AMissingSetupLeavesTheComponentIdleForGood)
{
    cEntity* entity = MakeScripted("Missing");
    entity->Activate();
    entity->Deactivate();
    // Added later, it is still not taken: the component looked once.
    AddSetup("Missing");
    entity->Activate();
    EXPECT_EQ(entity->GetComponent<cCpScript>()->GetScriptSetup(), nullptr);
    EXPECT_TRUE(Log().empty());
    entity->Release();
}

TEST_F(ScriptComponentTest, SetupNamesAreOfferedInTheHoldersOrder)
{
    const cProperty* property = cCpScriptBase::GetClassDescriptor()->FindProperty("ScriptSetupName");
    ASSERT_NE(property, nullptr);
    // The cast gives null for an attribute of another type, which the next assertion catches.
    auto* enumeration = dynamic_cast<cEnumAttribute*>(property->GetAttribute(kAttributeEnumeration));
    ASSERT_NE(enumeration, nullptr);
    // Each entry is "#value;label|", with the setup's name as both, in the order SetUp added them.
    EXPECT_EQ(enumeration->GetEnumText(nullptr), cString("#DoorA;DoorA|#DoorB;DoorB|"));
    EXPECT_NE(cCpScript::GetClassDescriptor()->FindProperty("OverideScriptSetupName"), nullptr);
    EXPECT_FALSE(Holder().AddSetup(nullptr));
    auto* duplicate = new cScriptSetup();
    // Names that differ just in letter case count as the same, so DOORA is refused beside DoorA.
    duplicate->SetStringID("DOORA");
    EXPECT_FALSE(Holder().AddSetup(duplicate));
    // A refused setup still belongs to the caller, who has to delete it.
    duplicate->Delete();
}

TEST_F(ScriptComponentTest, ACopyWhoseSetupLeftTheHolderStartsNothingAndIsToldOnce)
{
    cEntity* entity = MakeScripted("DoorA");
    entity->Activate();
    cScriptSetup* copy = InstanceOf(entity);
    ASSERT_NE(copy, nullptr);
    entity->Deactivate();
    // The entity keeps its copy when the holder drops the setup, so the pointer is still used
    // below.
    ASSERT_TRUE(Holder().RemoveSetup("DoorA"));
    Log().clear();

    // The capture spans both activations, so that a message repeated by the second would show.
    testing::internal::CaptureStderr();
    entity->Activate();
    entity->Deactivate();
    entity->Activate();
    const std::string told = testing::internal::GetCapturedStderr();
    for (int32_t i = 0; i < copy->GetElementCount(); ++i)
        EXPECT_EQ(copy->GetElementAt(i)->GetScript(), nullptr);
    // Two ticks, because that is what produced a call in the first test; without a script on the
    // element they log nothing.
    static_cast<cScriptSetupElementTimer*>(copy->GetElementAt(0))->OnTimer(0.1f);
    static_cast<cScriptSetupElementTimer*>(copy->GetElementAt(0))->OnTimer(0.1f);
    EXPECT_TRUE(Log().empty());
    const std::string line = "Qv: the script setup \"DoorA\" is not there: its entity runs none\n";
    // Compared as a whole: the same line told twice would fail here.
    EXPECT_EQ(told, line);
    entity->Release();
}

TEST_F(ScriptComponentTest, RemovingAListPositionTakesOnlyASetupThatIsThere)
{
    struct Case
    {
        int32_t index;
        const char* left; // the holder's names afterwards
    };
    // With two setups the valid positions are 0 and 1; the other three indices must change
    // nothing.
    const Case cases[] = {{-1, "DoorA,DoorB"}, {2, "DoorA,DoorB"}, {100, "DoorA,DoorB"}, {0, "DoorB"}, {1, "DoorA"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        // The list is rebuilt for each case, as an earlier one may have removed a setup.
        Holder().Clear();
        AddSetup("DoorA");
        AddSetup("DoorB");
        Holder().RemoveSetupAt(c.index);
        std::string names;
        for (int32_t i = 0; i < Holder().GetSetupCount(); ++i)
            names += (i > 0 ? "," : "") + std::string(Holder().GetSetupAt(i)->GetStringID().GetText());
        EXPECT_EQ(names, c.left);
        // Two opposites are compared, so lookup and list must agree. After removing position 0,
        // the lookup gives false and "missing from the names" gives true, which passes.
        EXPECT_NE(Holder().FindSetup("DoorA") != nullptr, names.find("DoorA") == std::string::npos);
        EXPECT_NE(Holder().FindSetup("DoorB") != nullptr, names.find("DoorB") == std::string::npos);
    }
    // A setup renamed after it was entered leaves no stale name behind when its position is removed.
    Holder().Clear();
    AddSetup("DoorA");
    AddSetup("DoorB");
    // The rename happens on the setup itself, while the holder entered it as DoorA. Removal has to
    // drop that old entry too, or FindSetup would still answer for DoorA.
    Holder().GetSetupAt(0)->SetStringID("Renamed");
    Holder().RemoveSetupAt(0);
    EXPECT_EQ(Holder().GetSetupCount(), 1);
    EXPECT_EQ(Holder().FindSetup("DoorA"), nullptr);
    EXPECT_NE(Holder().FindSetup("DoorB"), nullptr);
}
} // namespace
