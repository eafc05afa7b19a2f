/*
 * Runs script setups against a world with a script that records its calls instead of executing
 * them, so each test compares log lines. The first fixture drives single elements: events are
 * inserted, the script is set, the element is started, and then messages or ticks decide when the
 * function is called. The second fixture loads whole setups from program files and checks what a
 * reload does to entities that are already running. The last tests need no world and hold the
 * classes, their properties, ids and texts to what the setup files and the grid rely on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Libs/Editor/EditorClassRegistration.h"
#include "Libs/Editor/ScriptSetup/ScriptSetupBuild.h"
#include "Libs/Editor/ScriptSetup/ScriptSetupFiles.h"
#include "Libs/Editor/Windows/LogDialog.h"
#include "Libs/Editor/tests/ScriptSetupTestSupport.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Property.h"

using namespace SetupTest;

namespace
{
// Gives -1 for a class the registry does not know.
int32_t ClassIdOf(const char* name)
{
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(name));
    return descriptor != nullptr ? static_cast<int32_t>(descriptor->GetClassId()) : -1;
}

// Offers three entities as senders and one script, loaded before each test. The elements borrow
// that script, so a test must delete its elements before the teardown deletes the script.
class ScriptSetupRunTest : public SetupFixture
{
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        m_Senders["a"] = Make("a");
        m_Senders["b"] = Make("b");
        m_Senders["c"] = Make("c");
        m_Script = new cRecordingScript();
        m_Script->Load("program.amx");
        // Loading writes a line of its own, which would otherwise stand in front of the calls a
        // test expects.
        Log().clear();
    }
    void TearDown() override
    {
        m_Script->Delete();
        SetupFixture::TearDown();
    }
    // The exec line of a call with the argument named ("" for none).
    std::string Call(const std::string& argument)
    {
        const int32_t handle = argument.empty() ? 0 : Handle(m_Senders.at(argument));
        return "exec 1 " + std::to_string(handle) + " -1 message";
    }
    void Send(const char* sender, const char* className, int32_t type, const char* text = "")
    {
        // An empty name sends from no entity. A name the fixture does not have makes at() throw,
        // so a misspelt case fails instead of sending from nobody.
        GetMessageManager()->Dispatch(*sender != 0 ? m_Senders.at(sender) : nullptr, ClassIdOf(className), type,
                                      cString(text));
    }

    std::map<std::string, cEntity*> m_Senders;
    cRecordingScript* m_Script = nullptr;
};

// An empty sender means any sender, an empty filter only an empty text.
struct sEvent
{
    const char* className;
    int32_t type;
    const char* sender;
    const char* filter;
};
struct sMessage
{
    const char* sender;
    const char* className;
    int32_t type;
    const char* text;
};

TEST_F(ScriptSetupRunTest, AnElementCallsItsFunctionWhenItsConditionHolds)
{
    struct sCase
    {
        const char* name;
        int32_t condition;
        const char* senderName;
        std::vector<sEvent> events;
        std::vector<sMessage> messages;
        std::vector<std::string> arguments; // one per call: the object passed, "" for none
    };
    // The argument is chosen in three steps: the entity SenderName names, else the message's
    // sender if the element has a single event, else none. So the OR case with senders a and b
    // makes two calls without an argument. In the AND case the third message completes the pair
    // and makes the first call, the fourth fires the entity event anew, and the fifth completes
    // the second call. An unknown class still counts as an event, so under OR the call passes no
    // sender.
    const sCase cases[] = {
        {"OR over two senders of one class and type", kScriptSetupOr, "",
         {{"cWorld", 0, "a", ""}, {"cWorld", 0, "b", ""}},
         {{"a", "cWorld", 0, ""}, {"c", "cWorld", 0, ""}, {"b", "cWorld", 0, ""}},
         {"", ""}},
        {"AND needs every event anew after a call", kScriptSetupAnd, "",
         {{"cWorld", 0, "", ""}, {"cEntity", 1, "", ""}},
         {{"a", "cWorld", 0, ""}, {"a", "cWorld", 0, ""}, {"b", "cEntity", 1, ""}, {"b", "cEntity", 1, ""},
          {"a", "cWorld", 0, ""}},
         {"", ""}},
        {"a single event passes its sender", kScriptSetupOr, "", {{"cWorld", 0, "", ""}}, {{"b", "cWorld", 0, ""}},
         {"b"}},
        {"SenderName names the argument", kScriptSetupOr, "c", {{"cWorld", 0, "", ""}}, {{"a", "cWorld", 0, ""}},
         {"c"}},
        {"an unknown SenderName on one event gives the sender", kScriptSetupOr, "nobody", {{"cWorld", 0, "", ""}},
         {{"a", "cWorld", 0, ""}}, {"a"}},
        {"an unknown SenderName on two events gives none", kScriptSetupOr, "nobody",
         {{"cWorld", 0, "", ""}, {"cEntity", 0, "", ""}}, {{"a", "cWorld", 0, ""}}, {""}},
        {"an empty filter takes only an empty text", kScriptSetupOr, "", {{"cWorld", 0, "", ""}},
         {{"a", "cWorld", 0, "x"}, {"b", "cWorld", 0, ""}}, {"b"}},
        {"a filter is matched exactly", kScriptSetupOr, "", {{"cWorld", 0, "", "Open"}},
         {{"a", "cWorld", 0, "open"}, {"a", "cWorld", 0, "Open "}, {"b", "cWorld", 0, "Open"}}, {"b"}},
        {"another message number is not heard", kScriptSetupOr, "", {{"cWorld", 1, "", ""}},
         {{"a", "cWorld", 0, ""}, {"a", "cEntity", 1, ""}}, {}},
        {"an unknown class never fires under AND", kScriptSetupAnd, "",
         {{"cNoSuchClass", 0, "", ""}, {"cWorld", 0, "", ""}}, {{"a", "cWorld", 0, ""}}, {}},
        {"an unknown class is left out under OR", kScriptSetupOr, "",
         {{"cNoSuchClass", 0, "", ""}, {"cWorld", 0, "", ""}}, {{"a", "cWorld", 0, ""}}, {""}},
        {"a sender the world does not name never matches", kScriptSetupOr, "", {{"cWorld", 0, "ghost", ""}},
         {{"a", "cWorld", 0, ""}}, {}},
        {"another condition never holds", 2, "", {{"cWorld", 0, "", ""}}, {{"a", "cWorld", 0, ""}}, {}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Log().clear();
        auto* element = new cScriptSetupElement();
        element->SetFunctionName("OnA");
        element->SetCondition(c.condition);
        element->SetSenderName(c.senderName);
        for (const sEvent& e : c.events)
        {
            auto* event = new cScriptSetupCodeEvent();
            event->SetClassName(e.className);
            event->SetClassMessageType(e.type);
            event->SetSenderStringID(e.sender);
            event->SetFilterString(e.filter);
            // The position -1 appends, so the events keep the order of the case.
            element->InsertEvent(event, -1);
        }
        // The script is set before the start, as an element needs both to make a call.
        element->SetScript(m_Script);
        element->Start();
        for (const sMessage& m : c.messages)
            Send(m.sender, m.className, m.type, m.text);
        std::vector<std::string> expected;
        for (const std::string& argument : c.arguments)
            expected.push_back(Call(argument));
        // Compares the whole log, so a call too many fails just as a missing one does.
        EXPECT_EQ(Log(), expected);
        // A started element goes on hearing messages, so one left over would add its calls to the
        // next case.
        element->Delete();
    }
}

// No condition is set here, and the element waits for both events, so an element starts out with
// AND. The test looks at the flags between the two messages, which the log alone cannot show.
TEST_F(ScriptSetupRunTest, TheFiredFlagsAreTheEventsOwnUntilTheCall)
{
    auto* element = new cScriptSetupElement();
    element->SetFunctionName("OnA");
    for (const char* className : {"cWorld", "cEntity"})
    {
        auto* event = new cScriptSetupCodeEvent();
        event->SetClassName(className);
        element->InsertEvent(event, -1);
    }
    element->SetScript(m_Script);
    // The class name is turned into an id only at the start, so a name set before that is not yet
    // looked up.
    EXPECT_EQ(element->GetEventAt(0)->GetResolvedClassId(), kScriptSetupUnresolved);
    element->Start();
    EXPECT_EQ(element->GetEventAt(0)->GetResolvedClassId(), ClassIdOf("cWorld"));
    EXPECT_EQ(element->GetEventAt(1)->GetResolvedClassId(), ClassIdOf("cEntity"));
    Send("a", "cWorld", 0);
    EXPECT_TRUE(element->GetEventAt(0)->IsFired());
    EXPECT_FALSE(element->GetEventAt(1)->IsFired());
    Send("a", "cEntity", 0);
    // The second message completed the condition, and the call that followed cleared the flags for
    // the next round.
    EXPECT_FALSE(element->GetEventAt(0)->IsFired());
    EXPECT_EQ(Log().size(), 1u);
    element->Delete();
}

// Being done is kept apart from being started: Stop and Start do not reset it. Of the three
// messages sent, only the first can lead to a call.
TEST_F(ScriptSetupRunTest, ARunOnceElementCallsOnceStopsAndStaysInertWhenStartedAgain)
{
    for (const char* function : {"OnB", "Missing"})
    {
        SCOPED_TRACE(function);
        Log().clear();
        auto* element = new cScriptSetupElement();
        element->SetFunctionName(function);
        element->SetRunOnce(true);
        auto* event = new cScriptSetupCodeEvent();
        event->SetClassName("cWorld");
        element->InsertEvent(event, -1);
        element->SetScript(m_Script);
        element->Start();
        Send("a", "cWorld", 0);
        // Arrives after the one call and must be ignored, though the element has not been stopped
        // by the test.
        Send("a", "cWorld", 0);
        EXPECT_TRUE(element->IsDone());
        element->Stop();
        element->Start();
        Send("a", "cWorld", 0);
        // An unknown function is never called, yet the element is done all the same.
        const std::vector<std::string> once{"exec 2 " + std::to_string(Handle(m_Senders["a"])) + " -1 message"};
        EXPECT_EQ(Log(), std::string(function) == "OnB" ? once : std::vector<std::string>{});
        element->Delete();
    }
}

// Checks through a real timer element what the tick counter's own test checks alone: with a
// calling time of 5 the calls fall on 6, 12 and 18. A time of 20 would call first on tick 21,
// beyond the 18 tried.
TEST_F(ScriptSetupRunTest, ATimerCallsOnEveryTickAfterItsCallingTime)
{
    const struct
    {
        int32_t callingTime;
        std::vector<int32_t> calledTicks;
    } cases[] = {{5, {6, 12, 18}}, {1, {2, 4, 6, 8, 10, 12, 14, 16, 18}}, {20, {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.callingTime);
        auto* timer = new cScriptSetupElementTimer();
        timer->SetFunctionName("OnB");
        timer->SetCallingTime(c.callingTime);
        timer->SetScript(m_Script);
        timer->Start();
        std::vector<int32_t> called;
        for (int32_t tick = 1; tick <= 18; ++tick)
        {
            // Emptied before each tick, so that a line found afterwards belongs to this tick.
            Log().clear();
            timer->OnTimer(1.0f);
            if (!Log().empty())
            {
                // A timer has no sender, so the handle is 0, and no message text follows.
                EXPECT_EQ(Log(), std::vector<std::string>{"exec 2 0 -1"});
                called.push_back(tick);
            }
        }
        EXPECT_EQ(called, c.calledTicks);
        timer->Delete();
    }
}

// The holder's setup loads its program and never runs it; reloading it gives every running entity a new
// copy on the new program, its script and its events' bindings kept.
class ScriptSetupLoadTest : public SetupFixture, public IScriptSetupMessages
{
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        m_Bins = m_Folder.GetPath() + "/bins/";
        std::filesystem::create_directories(m_Bins);
        // Must be set before a test loads a setup, as the load looks for the program in this
        // folder.
        GetSettings()->SetString(kScriptSetupSection, kScriptSetupBinPathKey, m_Bins.c_str(), 1, 0, 2);
        m_PreviousMessages = SetScriptSetupMessages(this);
    }
    void TearDown() override
    {
        SetScriptSetupMessages(m_PreviousMessages);
        SetupFixture::TearDown();
    }
    void Show(const cString& text, const cString& caption) override
    {
        // Keeps the caption as well, which tells the build's "Error" from the load's "ERROR".
        m_Shown.push_back(std::string(caption.GetText()) + ": " + text.GetText());
    }
    // The name must be the StringID followed by "_SETUP.amx". The content is no real program, as
    // the tests only look at the recorded load.
    void WriteProgram(const char* id) { std::ofstream(m_Bins + id + "_SETUP.amx") << "program"; }

    std::string m_Bins;
    std::vector<std::string> m_Shown;
    IScriptSetupMessages* m_PreviousMessages = nullptr;
};

TEST_F(ScriptSetupLoadTest, AMissingProgramIsBuiltOrToldAndAPresentOneIsOnlyLoaded)
{
    WriteProgram("Door");
    cScriptSetup* door = AddSetup("Door");
    cScriptSetup* gate = AddSetup("Gate");
    door->Load();
    gate->Load();
    // One line only: the setup without a program never gets as far as loading a script.
    EXPECT_EQ(Log(), std::vector<std::string>{"load " + m_Bins + "Door_SETUP.amx"});
    EXPECT_NE(door->GetScript(), nullptr);
    EXPECT_EQ(gate->GetScript(), nullptr);
    // No source folder: the build says so, then the load.
    EXPECT_EQ(m_Shown, (std::vector<std::string>{"Error: A Script Source Path Empty!!!\n",
                                                 "ERROR: Cannot Create Gate_SETUP.amx Name Script!"}));
}

// Four entities cover the cases: one runs the setup by its own name, one by an override, one was
// never activated, and one runs another setup. Only the first two may be changed by the reload.
TEST_F(ScriptSetupLoadTest, AReloadGivesEveryRunningEntityANewCopyOnTheNewProgram)
{
    WriteProgram("Door");
    cScriptSetup* door = AddSetup("Door");
    AddSetup("Other");
    door->Load();
    cEntity* running = MakeScripted("Door");
    running->Activate();
    // Made for "Other" but overridden with "Door", so a reload that goes by the first name alone
    // would miss it.
    cEntity* overridden = MakeScripted("Other", "Door");
    overridden->Activate();
    cEntity* idle = MakeScripted("Door");
    cEntity* other = MakeScripted("Other");
    other->Activate();
    // Remembered to tell what is replaced from what is kept: the copy must be a new object, its
    // script the same one.
    cScriptSetup* old = InstanceOf(running);
    cScript* script = old->GetScript();
    cScriptSetup* otherCopy = InstanceOf(other);
    Log().clear();

    door->Load();
    const std::string program = "load " + m_Bins + "Door_SETUP.amx";
    auto main = [](cEntity* entity) { return "run main " + std::to_string(Handle(entity)); };
    // The order matters. The bindings of both running entities are saved before any program is
    // loaded, since a load replaces what they refer to. Then comes the holder's own load, and
    // after it, entity by entity, a load, the restored bindings and a run of main. That makes
    // three loads for two entities.
    EXPECT_EQ(Log(), (std::vector<std::string>{"save bindings", "save bindings", program, program,
                                               "restore bindings", main(running), program, "restore bindings",
                                               main(overridden)}));
    cScriptSetup* copy = InstanceOf(running);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, old);
    EXPECT_EQ(copy->GetScript(), script);
    EXPECT_EQ(copy->GetOwner(), running);
    EXPECT_EQ(copy->GetStringID(), cString("Door"));
    // It was running, so the copy runs: its timer has the script.
    EXPECT_TRUE(copy->IsStarted());
    EXPECT_EQ(copy->GetElementAt(0)->GetScript(), script);
    // The reload must not start an entity that was not running.
    EXPECT_EQ(InstanceOf(idle), nullptr);
    // The same object as before, so a copy of another setup is not even rebuilt.
    EXPECT_EQ(InstanceOf(other), otherCopy);
    for (cEntity* entity : {running, overridden, idle, other})
        entity->Release();
}

// With no copies to replace there is nothing to save, restore or run, so one load is the whole
// log. The script object is reused, so pointers to it stay good over a reload.
TEST_F(ScriptSetupLoadTest, ReloadingASetupNoEntityRunsOnlyReloadsTheHoldersScript)
{
    WriteProgram("Door");
    cScriptSetup* door = AddSetup("Door");
    door->Load();
    cScript* script = door->GetScript();
    Log().clear();
    door->Load();
    EXPECT_EQ(Log(), std::vector<std::string>{"load " + m_Bins + "Door_SETUP.amx"});
    EXPECT_EQ(door->GetScript(), script);
}

TEST(ScriptSetupModelTest, TheClassesAndTheirPropertiesAreThoseTheFilesAndTheGridSee)
{
    // An empty group stands for a class without a display name attribute. The base classes are not
    // creatable, so a file cannot hold one of them.
    const struct
    {
        const char* name;
        const char* base;
        bool creatable;
        const char* group;
    } classes[] = {
        {"cScriptSetupEventBase", "cReferencedObject", false, "ScriptEventBase"},
        {"cScriptSetupCodeEvent", "cScriptSetupEventBase", true, "ScriptCodeEvent"},
        {"cScriptSetupUserEvent", "cScriptSetupEventBase", true, "ScriptUserEvent"},
        {"cScriptSetupElementBase", "cReferencedObject", false, "ScriptSetupElementBase"},
        {"cScriptSetupElement", "cScriptSetupElementBase", true, "ScriptEvent"},
        {"cScriptSetupElementTimer", "cScriptSetupElementBase", true, "ScriptTimer"},
        {"cScriptSetup", "cIdentifiedObject", true, ""},
        {"cScriptSetupHolder", "cObject", true, ""},
    };
    for (const auto& c : classes)
    {
        SCOPED_TRACE(c.name);
        cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(c.name));
        // Ends the test if a class is missing. The property checks below use the same classes and
        // look them up without a null check of their own.
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->GetBase()->GetName(), cString(c.base));
        EXPECT_EQ(descriptor->IsCreatable(), c.creatable);
        auto* group = static_cast<cNameAttribute*>(descriptor->GetClassData(kClassDataDisplayName));
        EXPECT_EQ(group != nullptr ? std::string(group->GetText().GetText()) : std::string(), c.group);
    }
    constexpr int32_t kString = kPropertyString, kInt = kPropertyInt, kBool = kPropertyBool,
                      kList = kPropertyObjectPtrList;
    // The keys must be present on the property and the absent ones must not be. The same name can
    // differ between classes: ClassName and FilterString have 6 and 11 on a user event but not on
    // a code event.
    const struct
    {
        const char* className;
        const char* property;
        int32_t kind;
        std::vector<int32_t> keys;
        std::vector<int32_t> absent;
    } properties[] = {
        {"cScriptSetupCodeEvent", "ClassName", kString, {4}, {6, 11}},
        {"cScriptSetupCodeEvent", "ClassMessageType", kInt, {4}, {}},
        {"cScriptSetupCodeEvent", "SenderStringID", kString, {4}, {}},
        {"cScriptSetupCodeEvent", "FilterString", kString, {}, {4, 6, 11}},
        {"cScriptSetupCodeEvent", "Note", kString, {}, {4, 6, 11}},
        {"cScriptSetupCodeEvent", "DisplayString", kString, {6, 11}, {}},
        {"cScriptSetupUserEvent", "ClassName", kString, {4, 6, 11}, {}},
        {"cScriptSetupUserEvent", "FilterString", kString, {6, 11}, {}},
        {"cScriptSetupElement", "ScriptName", kString, {4}, {6}},
        {"cScriptSetupElement", "FunctionName", kString, {4}, {6}},
        {"cScriptSetupElement", "SenderName", kString, {4}, {6}},
        {"cScriptSetupElement", "Condition", kInt, {4}, {6}},
        {"cScriptSetupElement", "RunOnce", kBool, {}, {6}},
        {"cScriptSetupElement", "Events", kList, {3}, {6}},
        {"cScriptSetupElementTimer", "CallingTime", kInt, {10}, {6}},
        {"cScriptSetup", "Element", kList, {3}, {6}},
        {"cScriptSetupHolder", "Holder", kList, {3}, {}},
    };
    for (const auto& p : properties)
    {
        SCOPED_TRACE(std::string(p.className) + "." + p.property);
        const cProperty* property = cClassRegistry::FindClass(cString(p.className))->FindProperty(cString(p.property));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->GetKind(), p.kind);
        for (const int32_t key : p.keys)
            EXPECT_NE(property->GetAttribute(key), nullptr) << key;
        for (const int32_t key : p.absent)
            EXPECT_EQ(property->GetAttribute(key), nullptr) << key;
    }
    // The user events' numbers are those of "userevent.inc", not those of a class.
    const cProperty* codeType = cScriptSetupCodeEvent::GetClassDescriptor()->FindProperty("ClassMessageType");
    const cProperty* userType = cScriptSetupUserEvent::GetClassDescriptor()->FindProperty("ClassMessageType");
    EXPECT_NE(dynamic_cast<cMessageTypeEnumAttribute*>(codeType->GetAttribute(kAttributeEnumeration)), nullptr);
    EXPECT_NE(dynamic_cast<cUserEventEnumAttribute*>(userType->GetAttribute(kAttributeEnumeration)), nullptr);
    const auto* limits = dynamic_cast<cMinMaxAttribute*>(
        cScriptSetupElementTimer::GetClassDescriptor()->FindProperty("CallingTime")->GetAttribute(kAttributeLimits));
    ASSERT_NE(limits, nullptr);
    // The limits are floats although CallingTime is an integer property.
    EXPECT_EQ(limits->GetMin(), 1.0f);
    EXPECT_EQ(limits->GetMax(), 600.0f);
}

TEST(ScriptSetupModelTest, TheSetupClassesComeAfterEveryListAndTheEnginesSlotsKeepTheirIds)
{
    // The three classes must have consecutive ids, so nothing may be registered between them.
    const uint32_t slotC = cScriptSetupSlotC::GetClassDescriptor()->GetClassId();
    EXPECT_EQ(cScriptSetupSlotB::GetClassDescriptor()->GetClassId() + 1, slotC);
    EXPECT_EQ(cCpScriptBase::GetClassDescriptor()->GetClassId(), slotC + 1);
    // The level editor's list ends with them: the editor's own list and the level editor's first class
    // keep their places.
    const uint32_t first = cScriptSetupEventBase::GetClassDescriptor()->GetClassId();
    EXPECT_GT(first, cLogDialog::cTimer::GetClassDescriptor()->GetClassId() + 1);
    // Eight classes with consecutive ids, from the event base to the holder. Registering another
    // one among them moves the holder and fails here.
    EXPECT_EQ(cScriptSetupHolder::GetClassDescriptor()->GetClassId(), first + 7);
}

// The parts are joined with " , ", except that the note follows the filter directly: "Open" and "
// door" give "Open door" only because the note brings its own space. A number the class does not
// have, such as 7 for cWorld, leaves its place empty, and so does any number of an unknown class.
TEST(ScriptSetupModelTest, TheDisplayStringJoinsClassNumberSenderFilterAndNote)
{
    const struct
    {
        const char* className;
        int32_t type;
        const char* sender;
        const char* filter;
        const char* note;
        const char* shown;
    } cases[] = {
        {"cWorld", 7, "", "", "", "cWorld ,  ,  , "},
        {"cWorld", 0, "gate", "Open", " door", "cWorld , 0 - \"PostGameStart\" , gate , Open door"},
        {"cNoSuchClass", 0, "", "", "x", "cNoSuchClass ,  ,  , x"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        cScriptSetupCodeEvent event;
        event.SetClassName(c.className);
        event.SetClassMessageType(c.type);
        event.SetSenderStringID(c.sender);
        event.SetFilterString(c.filter);
        event.SetNote(c.note);
        // Set last, so that a stored text would show up in place of the joined one.
        event.SetDisplayString("ignored");
        EXPECT_STREQ(event.GetDisplayString().GetText(), c.shown);
    }
}

// A user event accepts its number from a file but neither a class nor a filter. The file here
// gives all three, and only the 12 may come through.
TEST(ScriptSetupModelTest, AUserEventStaysOnTheScriptClassWhateverItsFileSays)
{
    cScriptSetupUserEvent fresh;
    EXPECT_EQ(fresh.GetClassName(), cString("cScript"));
    EXPECT_EQ(fresh.GetFilterString(), cString());
    std::vector<cString> problems;
    // Parses the text given and not a file on disk. The caller owns the setup it gets back and
    // must delete it, and it is null when the text cannot be read.
    cScriptSetup* setup = ReadScriptSetupText(cString("user.inf"), cString(R"([: cScriptSetup]
{
	StringID = "User"
	[Element *]
	{
		[: cScriptSetupElement]
		{
			FunctionName = "OnUser"
			[Events *]
			{
				[: cScriptSetupUserEvent]
				{
					ClassName = "cWorld"
					ClassMessageType = 12
					FilterString = "x"
				}
			}
		}
	}
}
)"),
                                              problems);
    ASSERT_NE(setup, nullptr) << (problems.empty() ? "" : problems[0].GetText());
    auto* element = dynamic_cast<cScriptSetupElement*>(setup->GetElementAt(0));
    ASSERT_NE(element, nullptr);
    auto* event = dynamic_cast<cScriptSetupUserEvent*>(element->GetEventAt(0));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetClassName(), cString("cScript"));
    EXPECT_EQ(event->GetFilterString(), cString());
    EXPECT_EQ(event->GetClassMessageType(), 12);
    cString text;
    cString problem;
    ASSERT_TRUE(WriteScriptSetupText(*setup, text, problem));
    // Searches the whole output. "ClassMessageType" does not contain "ClassName", so the number
    // that is still written cannot cause a false hit.
    EXPECT_EQ(std::string(text.GetText()).find("ClassName"), std::string::npos) << text.GetText();
    setup->Delete();
}
} // namespace
