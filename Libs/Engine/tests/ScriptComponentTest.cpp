/*
 * Checks how an entity's script component turns a setup name into a running script. The fixture
 * enters two setups in the game's holder, and a recording script host notes loads and runs in
 * place of a real machine. MakeScripted puts the names on the template and the entity; the first
 * Activate then looks the setup up and makes the entity's own copy, whose elements are switched on
 * and off with the entity. Names must be set before that first Activate, because the component
 * looks once. The last tests cover the holder itself: its name list, duplicates and removal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Engine/Script/ScriptComponent.h"
#include "Libs/Engine/Script/ScriptSetup.h"
#include "Libs/Engine/tests/EntityTestSupport.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Settings.h"

namespace
{
// Records what the setups ask of the script machine; every load succeeds.
class cScriptLog : public IScriptHost
{
public:
    // The log installs itself as the script host and restores the previous one when destroyed. As
    // a member of the fixture it is in place before SetUp enters any setup and stays until after
    // TearDown.
    cScriptLog() { m_Previous = SetScriptHost(this); }
    ~cScriptLog() override { SetScriptHost(m_Previous); }
    int32_t Load(cScript&, const cString& fileName) override
    {
        loads.push_back(fileName.GetText());
        return 0;
    }
    int32_t Run(cScript& script, const cString& name, int32_t) override
    {
        runs.push_back(name.GetText());
        // Keeps the script's self at the moment of the run, so a test can check which entity the
        // function ran for.
        owners.push_back(script.GetSelf());
        return 0;
    }

    std::vector<std::string> loads;
    std::vector<std::string> runs;
    std::vector<cReferencedObject*> owners;

private:
    IScriptHost* m_Previous = nullptr;
};

class ScriptComponentTest : public EntityTest::WorldFixture
{
protected:
    void SetUp() override
    {
        EntityTest::WorldFixture::SetUp();
        // The path is put in front of the script's file name: setup "DoorA" is loaded as
        // "Scripts\DoorA_SETUP.amx". It has to be set before an entity is activated.
        GetSettings()->SetString(kScriptSetupSection, kScriptSetupBinPathKey, "Scripts\\", 1, 0, 2);
        AddSetup("DoorA");
        AddSetup("DoorB");
    }

    // Builds a setup with a timer at index 0 and a plain element at index 1; the tests cast
    // element 0 to the timer and rely on that order. The name must be new to the holder, ignoring
    // case, or the expectation fails. Once the holder has accepted the setup, the test no longer
    // deletes it.
    cScriptSetup* AddSetup(const char* name)
    {
        auto* setup = new cScriptSetup();
        setup->SetStringID(name);
        auto* timer = new cScriptSetupElementTimer();
        timer->SetFunctionName(cString("On") + name);
        setup->InsertElement(timer, -1);
        setup->InsertElement(new cScriptSetupElement(), -1);
        EXPECT_TRUE(Holder().AddSetup(setup));
        return setup;
    }

    static cScriptSetupHolder& Holder() { return *cGame::GetInstance()->GetScriptSetupHolder(); }

    // A started entity whose template's script component names the setup.
    cEntity* MakeScripted(const char* setupName, const char* overrideName = "")
    {
        // The template is made once and then reused, so setting the setup name here changes it for
        // the template that all scripted entities of a test share. The override goes on the
        // entity's own component instead.
        cEntityBase* entityBase = m_Holder->GetBase("Scripted");
        if (entityBase == nullptr)
        {
            entityBase = MakeBase("Scripted", "cTestUnitBase");
            entityBase->AddComponentBase(new cCpScriptBase());
        }
        static_cast<cCpScriptBase*>(entityBase->FindComponentBase(cCpScriptBase::GetClassDescriptor()))
            ->SetScriptSetupName(setupName);
        cEntity* entity = entityBase->CreateEntity(true);
        entity->GetComponent<cCpScript>()->SetOverideScriptSetupName(overrideName);
        return entity;
    }

    cScriptLog m_Log;
};

TEST_F(ScriptComponentTest, StartMakesABoundCopyWithItsScriptAndSwitchesTheElements)
{
    cEntity* entity = MakeScripted("DoorA");
    auto* component = entity->GetComponent<cCpScript>();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetScriptSetup(), nullptr);

    entity->Activate();
    cScriptSetup* copy = component->GetScriptSetup();
    ASSERT_NE(copy, nullptr);
    // The component must not hand out the holder's setup itself: elements carry an active state
    // and a script, which belong to one entity.
    EXPECT_NE(copy, Holder().FindSetup("DoorA"));
    EXPECT_EQ(copy->GetStringID(), cString("DoorA"));
    EXPECT_EQ(copy->GetOwner(), entity);
    EXPECT_EQ(m_Log.loads, std::vector<std::string>{"Scripts\\DoorA_SETUP.amx"});
    cScript* script = copy->GetScript();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetSelf(), entity);
    ASSERT_EQ(copy->GetElementCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(copy->GetElementAt(i)->IsActive());
        EXPECT_EQ(copy->GetElementAt(i)->GetScript(), script);
    }
    // The original stays untouched.
    EXPECT_FALSE(Holder().FindSetup("DoorA")->GetElementAt(0)->IsActive());

    // The timer is driven by hand. Its function name was built as "On" plus the setup's name, so
    // the log should show "OnDoorA", run with the entity as self.
    static_cast<cScriptSetupElementTimer*>(copy->GetElementAt(0))->OnTimer(0.1f);
    EXPECT_EQ(m_Log.runs, std::vector<std::string>{"OnDoorA"});
    EXPECT_EQ(m_Log.owners[0], entity);

    entity->Deactivate();
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(copy->GetElementAt(i)->IsActive());
        // Stopping takes the script away from the elements, but the copy keeps it, which is why
        // the next Activate can hand it out again without a second load.
        EXPECT_EQ(copy->GetElementAt(i)->GetScript(), nullptr);
    }

    // Running again: the same copy and script, loaded once.
    entity->Activate();
    EXPECT_EQ(component->GetScriptSetup(), copy);
    EXPECT_EQ(copy->GetScript(), script);
    EXPECT_TRUE(copy->GetElementAt(0)->IsActive());
    EXPECT_EQ(copy->GetElementAt(0)->GetScript(), script);
    EXPECT_EQ(m_Log.loads.size(), 1u);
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
    // The third row finds "DoorA" under another case. In the fourth the override names no setup,
    // and the component does not fall back to the template's valid "DoorA": a non-empty override
    // decides alone.
    const Case cases[] = {
        {"DoorA", "DoorB", "DoorB"},
        {"DoorA", "", "DoorA"},
        {"doora", "", "doora"},
        {"DoorA", "Missing", ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.templateName) + "/" + c.overrideName);
        cEntity* entity = MakeScripted(c.templateName, c.overrideName);
        entity->Activate();
        cScriptSetup* copy = entity->GetComponent<cCpScript>()->GetScriptSetup();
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

TEST_F(ScriptComponentTest, AMissingSetupLeavesTheComponentIdleForGood)
{
    cEntity* entity = MakeScripted("Missing");
    entity->Activate();
    entity->Deactivate();
    // Added later, it is still not taken: the component looked once.
    AddSetup("Missing");
    entity->Activate();
    EXPECT_EQ(entity->GetComponent<cCpScript>()->GetScriptSetup(), nullptr);
    EXPECT_TRUE(m_Log.loads.empty());
    entity->Release();
}

TEST_F(ScriptComponentTest, SetupNamesAreOfferedInTheHoldersOrder)
{
    const cProperty* property = cCpScriptBase::GetClassDescriptor()->FindProperty("ScriptSetupName");
    ASSERT_NE(property, nullptr);
    auto* enumeration = dynamic_cast<cEnumAttribute*>(property->GetAttribute(kAttributeEnumeration));
    ASSERT_NE(enumeration, nullptr);
    // Each setup is written as "#name;name|" in the order it was entered.
    EXPECT_EQ(enumeration->GetEnumText(nullptr), cString("#DoorA;DoorA|#DoorB;DoorB|"));
    EXPECT_NE(cCpScript::GetClassDescriptor()->FindProperty("OverideScriptSetupName"), nullptr);
    EXPECT_FALSE(Holder().AddSetup(nullptr));
    auto* duplicate = new cScriptSetup();
    // Differs from the entered "DoorA" in case only, and is refused as a duplicate.
    duplicate->SetStringID("DOORA");
    EXPECT_FALSE(Holder().AddSetup(duplicate));
    // A refused setup still belongs to the caller, who has to delete it.
    duplicate->Delete();
}
TEST_F(ScriptComponentTest, ACopyWhoseSetupLeftTheHolderStartsNothingAndIsToldOnce)
{
    cEntity* entity = MakeScripted("DoorA");
    entity->Activate();
    cScriptSetup* copy = entity->GetComponent<cCpScript>()->GetScriptSetup();
    ASSERT_NE(copy, nullptr);
    entity->Deactivate();
    // The copy already exists at this point, so what is tested is a restart whose original has
    // gone, not a failed first lookup.
    ASSERT_TRUE(Holder().RemoveSetup("DoorA"));

    // The capture spans two activations. Comparing the whole text with a single line proves that
    // the second one adds no message, and also that nothing else was written meanwhile.
    testing::internal::CaptureStderr();
    entity->Activate();
    entity->Deactivate();
    entity->Activate();
    const std::string told = testing::internal::GetCapturedStderr();
    for (int32_t i = 0; i < copy->GetElementCount(); ++i)
        EXPECT_FALSE(copy->GetElementAt(i)->IsActive());
    // Even a timer called directly runs nothing while its element is inactive.
    static_cast<cScriptSetupElementTimer*>(copy->GetElementAt(0))->OnTimer(0.1f);
    EXPECT_TRUE(m_Log.runs.empty());
    const std::string line = "Qv: the script setup \"DoorA\" is not there: its entity runs none\n";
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
    // With two setups the valid positions are 0 and 1, so 2 is the first one past the end.
    const Case cases[] = {{-1, "DoorA,DoorB"}, {2, "DoorA,DoorB"}, {100, "DoorA,DoorB"}, {0, "DoorB"}, {1, "DoorA"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        // The holder already has both doors from SetUp or the previous row, and entering them
        // again would be refused.
        Holder().Clear();
        AddSetup("DoorA");
        AddSetup("DoorB");
        Holder().RemoveSetupAt(c.index);
        std::string names;
        for (int32_t i = 0; i < Holder().GetSetupCount(); ++i)
            names += (i > 0 ? "," : "") + std::string(Holder().GetSetupAt(i)->GetStringID().GetText());
        EXPECT_EQ(names, c.left);
        // Compares two opposite statements, so they must differ: found by name, and absent from
        // the list. For index 0 the list is "DoorB", so DoorA gives false and true. This keeps the
        // lookup by name and the list in step.
        EXPECT_NE(Holder().FindSetup("DoorA") != nullptr, names.find("DoorA") == std::string::npos);
        EXPECT_NE(Holder().FindSetup("DoorB") != nullptr, names.find("DoorB") == std::string::npos);
    }
    // A setup renamed after it was entered leaves no stale name behind when its position is removed.
    Holder().Clear();
    AddSetup("DoorA");
    AddSetup("DoorB");
    // The setup is renamed behind the holder's back. A removal that went by the present name,
    // "Renamed", would miss the name it was entered under.
    Holder().GetSetupAt(0)->SetStringID("Renamed");
    Holder().RemoveSetupAt(0);
    EXPECT_EQ(Holder().GetSetupCount(), 1);
    EXPECT_EQ(Holder().FindSetup("DoorA"), nullptr);
    EXPECT_NE(Holder().FindSetup("DoorB"), nullptr);
}
} // namespace
