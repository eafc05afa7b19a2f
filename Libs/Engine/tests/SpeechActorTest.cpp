/*
 * Checks speech actors: their creation by class, the order and lookup of their speeches, the
 * choices offered to the editor, and saving each actor to a file of its own. The fixture runs each
 * test in a work folder and collects debug output in m_Reports, so that refused or failed saves
 * can be read back. AddActor puts actors into the global list that SaveSpeechActors and the
 * speaker's choices work from, and TearDown empties that list again. Tests that need no saving
 * keep their actors on the stack, outside the list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Libs/Engine/Editor/SpeechActorList.h"
#include "Libs/Engine/Sound/SpeechActor.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/FileStream.h"
#include "Platform/Ui/Desktop.h"

namespace
{
// Ownership passes to the actor with InsertSpeech, so the tests delete no speech themselves.
cSpeechActor::cSpeechSet* Speech(const char* name)
{
    auto* speech = new cSpeechActor::cSpeechSet;
    speech->SetName(cString(name));
    return speech;
}

// Guards the state that outlives a test: the debug output sink, the global actor list, the
// installed speech names and the desktop. SetUp and TearDown must stay paired, or one test's
// actors would show up in the next one's saves and choices.
class SpeechActors : public WorkFolderTest::cWorkFolderTest
{
protected:
    void SetUp() override
    {
        WorkFolderTest::cWorkFolderTest::SetUp();
        Platform::GetDesktop().Reset();
        // The lambda captures nothing, so it can serve as a plain function pointer; the string it
        // appends to reaches it through the context argument. The old sink and its context are
        // both kept for TearDown.
        m_PreviousSink = Platform::SetDebugOutputSink(
            [](const char* text, void* context) { *static_cast<std::string*>(context) += text; }, &m_Reports,
            &m_PreviousContext);
    }
    void TearDown() override
    {
        // The sink goes back first, since it writes into m_Reports, which dies with the fixture.
        Platform::SetDebugOutputSink(m_PreviousSink, m_PreviousContext);
        tSpeechActorList& actors = SpeechActorList();
        for (int32_t i = 0; i < actors.GetCount(); ++i)
            actors[i]->Destroy();
        // The loop destroyed the actors but left their pointers in the list; this drops them
        // before anything can follow one.
        actors.SetCount(0);
        // A test installs the address of a local list, which is already gone when TearDown runs.
        SetSpeechGroupNameList(nullptr);
        Platform::GetDesktop().Reset();
        WorkFolderTest::cWorkFolderTest::TearDown();
    }
    // The actor belongs to the global list from here on and is destroyed in TearDown, so a test
    // must not destroy it itself.
    static cSpeechActor* AddActor(const char* name)
    {
        auto* actor = new cSpeechActor;
        actor->SetName(cString(name));
        SpeechActorList().Add(actor);
        return actor;
    }

    std::string m_Reports;
    Platform::DebugOutputSink m_PreviousSink = nullptr;
    void* m_PreviousContext = nullptr;
};
} // namespace

TEST_F(SpeechActors, AreMadeByClassNameWithTheirPropertiesInOrder)
{
    cReferencedObject* made = CreateSpeechActor();
    ASSERT_NE(made, nullptr);
    auto* actor = dynamic_cast<cSpeechActor*>(made);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetName(), "");
    EXPECT_EQ(actor->GetSpeechCount(), 0);
    const tArray<cString>& names = cSpeechActor::GetClassDescriptor()->GetAllPropertyNames();
    ASSERT_GE(names.GetCount(), 2);
    // Counted from the end, so names in front of these two do not disturb the check.
    EXPECT_EQ(names[names.GetCount() - 2], "Name");
    EXPECT_EQ(names[names.GetCount() - 1], "Speeches");
    EXPECT_NE(cClassRegistry::FindClass(cString("cSpeechActor::cSpeechSet")), nullptr);
    EXPECT_TRUE(cSpeechActor::cSpeechSet::GetClassDescriptor()->IsKindOf(cRandomSoundSet::GetClassDescriptor()));
    made->Destroy();
}

TEST_F(SpeechActors, KeepTwoSpeechesOfOneNameAndForgetTheRemovedOne)
{
    cSpeechActor actor;
    cSpeechActor::cSpeechSet* first = Speech("Hello");
    cSpeechActor::cSpeechSet* second = Speech("Hello");
    actor.InsertSpeech(first, -1);
    actor.InsertSpeech(Speech("Bye"), -1);
    // Inserting at 1 pushes "Bye" back, which gives first, second, "Bye". FindSpeech returns the
    // earliest match and respects case, hence first for "Hello" and null for "hello".
    actor.InsertSpeech(second, 1);
    ASSERT_EQ(actor.GetSpeechCount(), 3);
    EXPECT_EQ(actor.GetSpeech(1), second);
    EXPECT_EQ(actor.CountSpeechesNamed(cString("Hello")), 2);
    EXPECT_EQ(actor.FindSpeech(cString("Hello")), first);
    EXPECT_EQ(actor.FindSpeech(cString("hello")), nullptr);

    // After this first must no longer be used; second moves up to position 0 and becomes the match
    // for "Hello".
    actor.RemoveSpeech(0);
    EXPECT_EQ(actor.CountSpeechesNamed(cString("Hello")), 1);
    EXPECT_EQ(actor.FindSpeech(cString("Hello")), second);
    // A position beyond the end is ignored.
    actor.RemoveSpeech(7);
    EXPECT_EQ(actor.GetSpeechCount(), 2);
    // Only speeches join.
    actor.InsertSpeech(new cSpeechActor, -1);
    EXPECT_EQ(actor.GetSpeechCount(), 2);
}

TEST_F(SpeechActors, TheEditorsAddedElementGivesTheSpeechesTheSpeechNamesOfTheirActorOnly)
{
    cSoundGroupNameList names;
    names.Names.Add(cString("Attack"));
    names.Names.Add(cString("Retreat"));
    SetSpeechGroupNameList(&names);
    cSpeechActor actor;
    cSpeechActor other;
    actor.InsertSpeech(Speech("A"), -1);
    other.InsertSpeech(Speech("B"), -1);
    auto* enumeration = static_cast<cEnumAttribute*>(
        cSpeechActor::cSpeechSet::GetClassDescriptor()->FindProperty(cString("Name"))->GetAttribute(kAttributeEnumeration));
    ASSERT_NE(enumeration, nullptr);
    // Installing the list is not enough: a speech offers no choices until the list has been handed
    // to it.
    EXPECT_EQ(enumeration->GetEnumText(actor.GetSpeech(0)), "");

    tMessageParameter<cObject*> edited(&actor);
    // Message 3 of cReferencedObject, sent for this actor and carrying it as the parameter, is
    // what hands the installed list to the speeches. The actor named other got no message, so its
    // speech still has none.
    GetMessageManager()->Dispatch(&actor, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()), 3, cString(),
                                  &edited);
    EXPECT_EQ(actor.GetSpeech(0)->GetGroupNameList(), &names);
    EXPECT_EQ(other.GetSpeech(0)->GetGroupNameList(), nullptr);
    EXPECT_EQ(enumeration->GetEnumText(actor.GetSpeech(0)), "#Attack;Attack|#Retreat;Retreat|");
    EXPECT_EQ(cSpeechActor::cSpeechSet::GetClassDescriptor()->GetClassData(kClassDataPrincipalProperty) != nullptr, true);
}

TEST_F(SpeechActors, EachIsSavedToItsOwnFileInTheActorFolderWhenItsNameMakesAFileName)
{
    struct Case
    {
        const char* name;
        bool saved;
    };
    // A name is refused when it is empty or holds a slash, a backslash, a colon or two dots in a
    // row, even in the middle as in "x..y". A space is allowed, which leaves "Anna" and "Boris Bo"
    // as the two files.
    const Case cases[] = {{"Anna", true},  {"", false},     {"a/b", false},  {"a\\b", false},
                          {"c:d", false},  {"..", false},   {"x..y", false}, {"Boris Bo", true}};
    for (const Case& c : cases)
        AddActor(c.name)->InsertSpeech(Speech("Hello"), -1);
    EXPECT_EQ(SaveSpeechActors(), 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.saved)
        {
            const std::string path = std::string(kSpeechActorFolder) + "/" + c.name + ".actor";
            const std::string text = WorkFolderTest::ReadBytes(path);
            // The first bracket of the text must open the actor's own header, so no other section
            // may come before it.
            EXPECT_EQ(text.find("[: cSpeechActor]"), text.find('[')) << text;
            EXPECT_NE(text.find(std::string("Name = ")), std::string::npos) << text;
            EXPECT_NE(text.find(c.name), std::string::npos) << text;
            EXPECT_NE(text.find("cSpeechActor::cSpeechSet"), std::string::npos) << text;
        }
        else if (c.name[0] != '\0')
        {
            EXPECT_NE(m_Reports.find(std::string("\"") + c.name + "\" is not saved"), std::string::npos) << m_Reports;
        }
    }
    // Nothing reaches the root or the game's actor tables.
    EXPECT_FALSE(std::filesystem::exists("/Anna.actor"));
    EXPECT_FALSE(std::filesystem::exists("Sounds/Game/Speech/Actors"));
    size_t files = 0;
    // Counting through the whole work folder catches a file that a refused name such as "a/b"
    // might have put in some other place.
    for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator("."))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2u);
}

// On a full disk no actor is counted as saved: each file keeps its old bytes, none is left in pieces, and
// each failure is reported with the file's name.
TEST_F(SpeechActors, ActorsTheDiskCannotTakeKeepTheirOldFilesAndAreReported)
{
    AddActor("Anna")->InsertSpeech(Speech("Hello"), -1);
    AddActor("Boris")->InsertSpeech(Speech("Bye"), -1);
    ASSERT_EQ(SaveSpeechActors(), 2);
    const std::string anna = std::string(kSpeechActorFolder) + "/Anna.actor";
    const std::string boris = std::string(kSpeechActorFolder) + "/Boris.actor";
    const std::string old = WorkFolderTest::ReadBytes(anna);
    // Leaves one actor with an old file to keep and one without, so both outcomes of a failed save
    // are covered.
    std::filesystem::remove(boris);
    // Drops what the first save may have reported, so the names found below come from the failed
    // one.
    m_Reports.clear();
    Platform::SetDiskSpaceForTests(0);
    EXPECT_EQ(SaveSpeechActors(), 0);
    // Set back before the checks, so that nothing after the one save meets a full disk.
    Platform::SetDiskSpaceForTests(-1);
    EXPECT_EQ(WorkFolderTest::ReadBytes(anna), old);
    EXPECT_FALSE(std::filesystem::exists(boris)) << "no piece of a new file";
    for (const auto& entry : std::filesystem::directory_iterator(kSpeechActorFolder))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    EXPECT_NE(m_Reports.find("Anna.actor"), std::string::npos) << m_Reports;
    EXPECT_NE(m_Reports.find("Boris.actor"), std::string::npos) << m_Reports;
}

TEST_F(SpeechActors, ASpeakerKeepsItsActorNameAndOffersTheActorsNames)
{
    AddActor("Anna");
    AddActor("Boris");
    cCpSpeakerBase speaker;
    // No actor has this name, and it is kept all the same, unlike a sound group missing from its
    // list, which is replaced.
    speaker.SetActorName(cString("Nobody"));
    EXPECT_EQ(speaker.GetActorName(), "Nobody");
    const cProperty* property = cCpSpeakerBase::GetClassDescriptor()->FindProperty(cString("ActorName"));
    ASSERT_NE(property, nullptr);
    auto* enumeration = static_cast<cEnumAttribute*>(property->GetAttribute(kAttributeEnumeration));
    ASSERT_NE(enumeration, nullptr);
    // The choices follow the global list in the order the actors were added; the speaker's own
    // "Nobody" is not among them.
    EXPECT_EQ(enumeration->GetEnumText(&speaker), "#Anna;Anna|#Boris;Boris|");
    EXPECT_TRUE(cCpSpeaker::GetClassDescriptor()->IsCreatable());
    EXPECT_TRUE(cCpSpeaker::GetClassDescriptor()->IsKindOf(cComponent::GetClassDescriptor()));
}
