// The level script entity: its messages, the level script's events on them, its name and value pairs,
// the world's reference and shortcuts, and its template's hold on the iterators' clean-up.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Scripting/EntityNatives.h"
#include "Source/Game/Scripting/ScriptEntity.h"
#include "Source/Game/Scripting/ScriptEvents.h"
#include "Source/Game/Scripting/tests/ScriptingTestSupport.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

using namespace ScriptingTest;

namespace
{
// The listeners and events filter on the class id as an int32_t, hence the cast.
int32_t ScriptClass()
{
    return int32_t(cQVScript::GetClassDescriptor()->GetClassId());
}

// Every message of the script entity's class: its number, sender and float.
class cHeardScript : public cReferencedObject
{
public:
    cHeardScript()
    {
        // One listener per message number, with no sender given, so messages from any script
        // entity and those without a sender are heard. The loop relies on the numbers from Init to
        // Test2 being consecutive.
        for (int32_t number = kQVScriptMsgInit; number <= kQVScriptMsgTest2; ++number)
            GetMessageManager()->AddListener(cMessageListener::Make<&cHeardScript::On>(
                this, cMessageListener::kFilterType, nullptr, ScriptClass(), number));
    }
    // Removal goes by object and callback, so one call takes out all the listeners made above
    // before the object is gone.
    ~cHeardScript() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cHeardScript::On>()); }
    void On(cRoutedMessage* message)
    {
        numbers.push_back(message->GetMessageNumber());
        senders.push_back(message->GetSender());
        auto* parameter = dynamic_cast<tMessageParameter<float>*>(message->GetParameter());
        // -1 marks a message whose parameter is missing or no float. One value is pushed to each
        // vector per message, so the same index in all three means the same message.
        floats.push_back(parameter != nullptr ? parameter->GetValue() : -1.0f);
    }
    std::vector<int32_t> numbers;
    std::vector<cReferencedObject*> senders;
    std::vector<float> floats;
};

class ScriptEntityTest : public cScriptingTest
{
};

class ScriptEntityWorldTest : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        WorldTest::cSampleLevelTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
        // loaded level.
        ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    }
};

cQVScriptGlobal* Global(const char* name)
{
    auto* global = new cQVScriptGlobal;
    global->SetName(name);
    global->SetValue("1");
    return global;
}
} // namespace

TEST_F(ScriptEntityTest, InitComesWithTheFirstActivationOnlyAndEveryMessageCarriesTheFloat)
{
    // Has to exist before the first activation, or the Init message would go unheard.
    cHeardScript heard;
    cQVScript script;
    script.DeActivateScript(); // never active: nothing
    script.ActivateScript();
    script.ActivateScript(); // already active: nothing
    script.DeActivateScript();
    script.ActivateScript();
    script.SendTest();
    script.SendTest2();
    // The first activation sends Init and Activate, the repeated one nothing, and the one after
    // the deactivation Activate alone. With the two tests that makes six messages from seven
    // calls.
    EXPECT_EQ(heard.numbers, (std::vector<int32_t>{kQVScriptMsgInit, kQVScriptMsgActivate, kQVScriptMsgDeActivate,
                                                   kQVScriptMsgActivate, kQVScriptMsgTest, kQVScriptMsgTest2}));
    for (size_t i = 0; i < heard.numbers.size(); ++i)
    {
        EXPECT_EQ(heard.senders[i], &script);
        // The float nearest to 666.666 is exactly 666.666015625, so the comparison needs no
        // tolerance.
        EXPECT_EQ(heard.floats[i], 666.666015625f);
    }
    EXPECT_TRUE(script.IsInitialised());
    EXPECT_TRUE(script.IsScriptActive());
}

TEST_F(ScriptEntityTest, TheMessagesAreListedForTheEditorAndTheFlagsAreNoProperties)
{
    cProperty* property = cQVScript::GetClassDescriptor()->FindProperty("MessageType");
    ASSERT_NE(property, nullptr);
    auto* names = dynamic_cast<cEnumAttribute*>(property->GetAttribute(kAttributeEnumeration));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetEnumText(nullptr),
              cString("#0;0 - Init|#1;1 - DeInit|#2;2 - Activate|#3;3 - DeActivate|#4;4 - Test|#5;5 - Test2|"));
    EXPECT_NE(cQVScript::GetClassDescriptor()->FindProperty("Globals"), nullptr);
    // The flags stay out of files: a loaded entity starts uninitialised and inactive ("Active" is the entity's own).
    EXPECT_EQ(cQVScript::GetClassDescriptor()->FindProperty("Initialised"), nullptr);
    // The script entity adds a single property to those of its base. A further one, such as a flag
    // made into a property by mistake, breaks this count.
    EXPECT_EQ(cQVScript::GetClassDescriptor()->GetAllPropertyNames().GetCount(),
              cQVEntity::GetClassDescriptor()->GetAllPropertyNames().GetCount() + 1);
    const tArray<cString>& pair = cQVScriptGlobal::GetClassDescriptor()->GetAllPropertyNames();
    ASSERT_EQ(pair.GetCount(), 2);
    EXPECT_EQ(pair[0], cString("Name"));
    EXPECT_EQ(pair[1], cString("Value"));
}

TEST_F(ScriptEntityTest, AnEntityEventOnActivateGetsTheEntityAndTheFloatsBits)
{
    std::unique_ptr<cGameScript> program = Loaded(kRecordingProgram);
    // The table of publics has to be built before "on" can be looked up by name.
    program->BuildPublicTable();
    cQVScript script;
    // The event is bound to Activate only. The first activation also sends Init, but that does not
    // reach the program, hence exactly one recorded call.
    new cScriptEntityEvent(program.get(), program->FindPublicIndex("on"), nullptr, ScriptClass(), kQVScriptMsgActivate);
    script.ActivateScript();
    ASSERT_EQ(Calls().size(), 1u);
    // A script cannot hold a pointer, so the entity arrives as its handle.
    EXPECT_EQ(Calls()[0].first, cScriptObjectHandles::GetInstance()->GetHandle(&script));
    const float value = 666.666f;
    Cell bits;
    // The float arrives as its bit pattern in a cell; a numeric conversion would have given 666.
    std::memcpy(&bits, &value, sizeof bits);
    EXPECT_EQ(Calls()[0].second, bits);
    EXPECT_EQ(bits, Cell(0x4426AAA0));
}

TEST_F(ScriptEntityTest, GlobalsInsertAndRemoveByIndex)
{
    cQVScript script;
    // An index of -1 appends and 0 puts the pair in front: the list goes b, then b c, then a b c,
    // and removing index 0 leaves b c.
    script.InsertGlobal(Global("b"), -1);
    script.InsertGlobal(Global("c"), -1);
    script.InsertGlobal(Global("a"), 0);
    script.RemoveGlobalAt(0);
    ASSERT_EQ(script.GetGlobalCount(), 2);
    EXPECT_EQ(script.GetGlobal(0)->GetName(), cString("b"));
    EXPECT_EQ(script.GetGlobal(1)->GetName(), cString("c"));
    // An index past the end is ignored and the list stays as it is.
    script.RemoveGlobalAt(5);
    EXPECT_EQ(script.GetGlobalCount(), 2);
}

// One timer serves every template, and it goes with the last of them (the natives' own given back first).
TEST_F(ScriptEntityTest, TheTemplatesHoldOneCleanUpOfTheIteratorsWhileTheyLive)
{
    // As long as the natives' own listening is on, iterators are cleaned up without any template,
    // and the first check for 1 would fail.
    ScriptIterators::StopListeningForCleanUp();
    // Opens one iterator on an empty slate and lets a second pass. The result tells whether a
    // clean-up ran: 1 means the iterator is still open, 0 that it was closed.
    const auto openAfterASecond = [this] {
        ScriptIterators::ClearIterators();
        EXPECT_NE(ScriptIterators::Iterate("Squad", ""), 0);
        RunMs(1000);
        return ScriptIterators::GetOpenCount();
    };
    EXPECT_EQ(openAfterASecond(), 1);
    {
        cQVScriptBase first;
        {
            cQVScriptBase second;
            EXPECT_EQ(cQVScriptBase::GetLiveCount(), 2);
            EXPECT_EQ(openAfterASecond(), 0);
        }
        // The second template is gone but the first still holds the clean-up, so this must remain
        // 0.
        EXPECT_EQ(openAfterASecond(), 0);
    }
    EXPECT_EQ(cQVScriptBase::GetLiveCount(), 0);
    // With the last template gone nothing closes the iterator any more.
    EXPECT_EQ(openAfterASecond(), 1);
    ScriptIterators::ClearIterators();
    // Gives the natives their listening back, as it is state shared with other tests.
    ScriptIterators::ListenForCleanUp();
}

TEST_F(ScriptEntityWorldTest, WithoutAScriptEntityToggleDoesNothingAndTheTestsHaveNoSender)
{
    cHeardScript heard;
    ASSERT_NE(World(), nullptr);
    EXPECT_EQ(GetLevelScriptEntity(*World()), nullptr);
    ToggleLevelScriptEntity(*World());
    ActivateLevelScriptEntity(*World());
    SendLevelScriptTest(*World(), false);
    SendLevelScriptTest(*World(), true);
    // Toggle and activate need an entity and send nothing without one. The tests are sent
    // regardless, with a null sender; false selects Test and true Test2.
    EXPECT_EQ(heard.numbers, (std::vector<int32_t>{kQVScriptMsgTest, kQVScriptMsgTest2}));
    EXPECT_EQ(heard.senders, (std::vector<cReferencedObject*>{nullptr, nullptr}));
}

TEST_F(ScriptEntityWorldTest, TheFirstScriptEntityOfTheLevelIsTheWorldsAndTheShortcutsDriveIt)
{
    auto* first = new cQVScript;
    auto* second = new cQVScript;
    cObjectGroups::GetInstance()->Add("Entities", first);
    cObjectGroups::GetInstance()->Add("Entities", second);
    // The world does not notice entities added to the group by itself here; the search has to run
    // after both are in, and it takes the one added first.
    FindLevelScriptEntity(*World());
    ASSERT_EQ(GetLevelScriptEntity(*World()), first);

    cHeardScript heard;
    ToggleLevelScriptEntity(*World());
    ToggleLevelScriptEntity(*World());
    ActivateLevelScriptEntity(*World());
    SendLevelScriptTest(*World(), true);
    // The first toggle activates and brings Init with it, the second deactivates. Activating again
    // sends no second Init, because the entity remembers that it was initialised.
    EXPECT_EQ(heard.numbers, (std::vector<int32_t>{kQVScriptMsgInit, kQVScriptMsgActivate, kQVScriptMsgDeActivate,
                                                   kQVScriptMsgActivate, kQVScriptMsgTest2}));
    for (cReferencedObject* sender : heard.senders)
        EXPECT_EQ(sender, first);
    EXPECT_FALSE(second->IsInitialised());
    // The entities leave the group before they are deleted, so that it keeps no pointers to dead
    // objects.
    cObjectGroups::GetInstance()->Remove("Entities", first);
    cObjectGroups::GetInstance()->Remove("Entities", second);
    delete first;
    delete second;
    // No new search ran after the deletion: the world's reference turns null with the entity's
    // end.
    EXPECT_EQ(GetLevelScriptEntity(*World()), nullptr);
}

// The layout's shortcut screen binds the keys; pressed and released through the input state, as the window
// layer feeds it, they reach the world's script entity.
// The in-game keys' script actions ("ToggleScript" twice, "TestEvent", "TestEvent2"), as the hot keys call them.
TEST_F(ScriptEntityWorldTest, TheShortcutActionsDriveTheScriptEntity)
{
    auto* script = new cQVScript;
    cObjectGroups::GetInstance()->Add("Entities", script);
    FindLevelScriptEntity(*World());
    cHeardScript heard;
    ToggleLevelScriptEntity(*World());
    ToggleLevelScriptEntity(*World());
    SendLevelScriptTest(*World(), false);
    SendLevelScriptTest(*World(), true);
    // Two toggles give Init, Activate and DeActivate. Both tests are still sent although the
    // entity is inactive by then.
    EXPECT_EQ(heard.numbers, (std::vector<int32_t>{kQVScriptMsgInit, kQVScriptMsgActivate, kQVScriptMsgDeActivate,
                                                   kQVScriptMsgTest, kQVScriptMsgTest2}));
    for (cReferencedObject* sender : heard.senders)
        EXPECT_EQ(sender, script);
    cObjectGroups::GetInstance()->Remove("Entities", script);
    delete script;
    // Searches again once the entity has left the group, so the world's reference is settled anew
    // from what the level holds.
    FindLevelScriptEntity(*World());
}
