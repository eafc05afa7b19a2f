/*
 * Exercises the editor pane that shows the global speech actor list as a tree, and checks after an
 * action that the list, the tree and the lines of the bar still agree. Most tests put actors into
 * the list first and construct the editor afterwards, because it fills its tree from what the list
 * holds at that moment. Renames, removals and new actors then go through the tree or the command,
 * and the list is read back to see what reached it. The list, the desktop and the command table
 * outlive a single test, so the fixtures clear the first two and a test that puts the command into
 * the table takes it out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Editor/ObjectLists/ObjectListCommands.h"
#include "Libs/Editor/ObjectLists/SpeechActorEditor.h"
#include "Libs/Engine/Editor/SpeechActorList.h"
#include "Libs/Engine/Sound/SpeechActor.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Platform/Ui/Desktop.h"

namespace
{
// The actors a test made go, with the windows it showed.
void ForgetActors()
{
    // Destroying an actor is not relied on to drop its slot, so the count is set to zero once all
    // of them are gone. Otherwise the next test would start with leftover entries.
    tSpeechActorList& actors = SpeechActorList();
    for (int32_t i = 0; i < actors.GetCount(); ++i)
        actors[i]->Destroy();
    actors.SetCount(0);
    Platform::GetDesktop().Reset();
}

class SpeechActorEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Done here as well as after each test, so that windows left by a test of another fixture
        // play no part.
        Platform::GetDesktop().Reset();
    }

    void TearDown() override
    {
        ForgetActors();
    }

    static cSpeechActor* AddActor(const char* name)
    {
        // Goes straight to the list, past any editor, so call it before constructing the editor
        // that is to show the actor. The caller does not delete the result: it goes when its item
        // is removed from the tree, or at the latest in ForgetActors.
        auto* actor = new cSpeechActor;
        actor->SetName(name);
        SpeechActorList().Add(actor);
        return actor;
    }

    static std::vector<std::string> ListNames()
    {
        // The names come in list order, so comparing them also checks which slot each actor ended
        // up in.
        std::vector<std::string> names;
        tSpeechActorList& actors = SpeechActorList();
        for (int32_t i = 0; i < actors.GetCount(); ++i)
            names.push_back(GetSpeechActorName(actors[i]).GetText());
        return names;
    }

    using Names = std::vector<std::string>;
};

TEST_F(SpeechActorEditorTest, FillShowsOneItemPerActorBelowTheRoot)
{
    {
        // An empty list gives a bare root and a bar without lines. The block ends this editor
        // before the second one is made.
        cSpeechActorEditor editor(nullptr);
        EXPECT_EQ(editor.GetTree()->GetRoot()->GetChildCount(), 0);
        EXPECT_TRUE(editor.GetBar()->GetLines().empty());
    }
    for (const char* name : {"Anna", "Boris", "Clara"})
        AddActor(name);
    cSpeechActorEditor editor(nullptr);
    const cOLTFolder* root = editor.GetTree()->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        // A folder in this place would make the cast null, so this also shows that the actors lie
        // directly below the root as items, in list order.
        auto* item = dynamic_cast<cOLTItem*>(root->GetChild(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetObject(), SpeechActorList()[i]);
    }
    // The parentheses around Names are needed: the preprocessor does not group by braces and would
    // split the macro's arguments at the commas.
    EXPECT_EQ(editor.GetBar()->GetLines(), (Names{"Anna", "Boris", "Clara"}));
    EXPECT_EQ(std::string(editor.GetBar()->GetBarText()->GetText()), "SpeechActor");
    EXPECT_EQ(editor.GetBar()->GetTitle(), kSpeechActorBarTitle);
    EXPECT_EQ(editor.GetBar()->GetSettingsKey(), kSpeechActorBarKey);
}

TEST_F(SpeechActorEditorTest, RemovingAnItemDeletesItsActorAndTheLastTakesItsPlace)
{
    struct Case
    {
        // Index into the list of A0 to A3. Removing 1 moves the last actor, A3, into slot 1 and
        // gives A0, A3, A2; removing 3 takes the last one itself, so nothing moves.
        int32_t removed;
        Names remaining;
    };
    const Case cases[] = {
        {1, {"A0", "A3", "A2"}},
        {3, {"A0", "A1", "A2"}},
        {0, {"A3", "A1", "A2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.removed);
        // Each case needs four fresh actors, or the second would start with the three the first
        // left behind. The order keeps the calls paired with the SetUp before the test and the
        // TearDown after it.
        TearDown();
        SetUp();
        for (const char* name : {"A0", "A1", "A2", "A3"})
            AddActor(name);
        // Removing an actor lowers the count but must not shrink the storage of the list.
        const int32_t capacity = SpeechActorList().GetCapacity();
        // These references turn null when their object is destroyed, so deletion can be checked
        // without touching the object. They are taken before the removal and keep the original
        // order, so index i still matches c.removed after the list has been rearranged.
        std::vector<tObjectRef<>> alive;
        for (int32_t i = 0; i < SpeechActorList().GetCount(); ++i)
            alive.emplace_back(SpeechActorList()[i]);
        cSpeechActorEditor editor(nullptr);
        cObject* removed = SpeechActorList()[c.removed];
        editor.GetTree()->RemoveObject(removed);

        EXPECT_EQ(ListNames(), c.remaining);
        for (size_t i = 0; i < alive.size(); ++i)
            EXPECT_EQ(alive[i].Get() == nullptr, int32_t(i) == c.removed) << i;
        EXPECT_EQ(SpeechActorList().GetCapacity(), capacity);
        // The actor is destroyed by now, and the test uses its pointer only as a key for the
        // search.
        EXPECT_EQ(editor.GetTree()->FindItemByObject(removed), nullptr);
        EXPECT_EQ(editor.GetBar()->GetLines().size(), 3u);
    }
}

TEST_F(SpeechActorEditorTest, RenamingAnItemRenamesItsActor)
{
    cSpeechActor* anna = AddActor("Anna");
    AddActor("Boris");
    cSpeechActorEditor editor(nullptr);
    cSpeechActorTree& tree = *editor.GetTree();

    // The rename is made on the tree node alone; the new name has to reach the actor in the list
    // and the line in the bar from there.
    tree.RenameNode(tree.FindItemByObject(anna), "Annika");
    EXPECT_EQ(ListNames(), (Names{"Annika", "Boris"}));
    EXPECT_EQ(editor.GetBar()->GetLines(), (Names{"Annika", "Boris"}));

    // A sibling of that name already shows: nothing changes.
    tree.RenameNode(tree.FindItemByObject(anna), "Boris");
    EXPECT_EQ(ListNames(), (Names{"Annika", "Boris"}));
}

TEST_F(SpeechActorEditorTest, FoldersAndForeignItemsLeaveTheActorsAlone)
{
    // Held by reference so that the end of the test can tell whether Anna was destroyed.
    tObjectRef<> anna(AddActor("Anna"));
    cSpeechActorEditor editor(nullptr);
    cSpeechActorTree& tree = *editor.GetTree();
    cSpeechActor stranger; // shown by an item, but not in the list
    stranger.SetName("Stranger");
    cReferencedObject noName; // an object without a "Name"
    // Both kinds of slash part the folder names, and the trailing one adds no nameless folder. The
    // missing folders are made on the way: Group, with Sub inside it.
    ASSERT_TRUE(tree.AddObject("Group\\Sub/", &stranger, "Stranger"));
    ASSERT_TRUE(tree.AddObject("Group", &noName, "Thing"));
    ASSERT_TRUE(tree.AddObject("Group", nullptr, "Empty"));
    // Subfolders come before items in every folder.
    EXPECT_EQ(editor.GetBar()->GetLines(), (Names{"Group", "  Sub", "    Stranger", "  Thing", "  Empty", "Anna"}));

    // Group is child 0 although Anna was there first, because folders come before items. The
    // pointer stays good through the rename and is used again to remove the folder.
    cOLTNode* group = tree.GetRoot()->GetChild(0);
    tree.RenameNode(group, "Band");
    tree.RenameNode(tree.FindItemByObject(nullptr), "Void");
    tree.RenameNode(tree.FindItemByObject(&noName), "Other");
    // The item takes the new name even though its object has no name to change.
    EXPECT_EQ(tree.FindItemByObject(&noName)->GetName(), "Other");
    // The stranger lives on the stack and is not in the list, so only its item may go; reading its
    // name afterwards relies on that.
    tree.RemoveObject(&stranger);
    EXPECT_EQ(std::string(stranger.GetName().GetText()), "Stranger");
    tree.RemoveNode(group);
    tree.RemoveNode(tree.GetRoot()); // the root has no parent and stays

    EXPECT_EQ(ListNames(), (Names{"Anna"}));
    EXPECT_NE(anna.Get(), nullptr);
    EXPECT_EQ(editor.GetBar()->GetLines(), (Names{"Anna"}));
}

TEST_F(SpeechActorEditorTest, TheViewCommandTogglesTheBarAndLeavesTheItemAsItIs)
{
    // Declared before the editor, so it is destroyed after it and the bar never outlives its
    // parent window.
    Platform::WindowObject frame;
    Platform::WindowCreation creation;
    creation.style = Platform::kStyleVisible;
    creation.rect = {0, 0, 800, 600};
    ASSERT_TRUE(frame.Create(creation));
    cSpeechActorEditor editor(&frame);
    cObjectListBarSeam& bar = *editor.GetBar();
    ASSERT_TRUE(bar.IsWindowVisible());
    EXPECT_EQ(bar.GetParent(), frame.GetHandle());
    EXPECT_EQ(Platform::GetDesktop().GetChildId(bar.GetHandle()), kSpeechActorBarId);

    ASSERT_TRUE(editor.OnCommandMessage(kCommandViewSpeechActors, Platform::kCommandNotify, nullptr));
    EXPECT_FALSE(bar.IsWindowVisible());
    ASSERT_TRUE(editor.OnCommandMessage(kCommandViewSpeechActors, Platform::kCommandNotify, nullptr));
    EXPECT_TRUE(bar.IsWindowVisible());

    // Asking for the state must not run the command: the bar stays visible. The item is enabled
    // but carries no check mark, even while the bar shows.
    const Platform::CommandState state = Platform::UpdateCommand(editor, kCommandViewSpeechActors);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.check, 0);
    EXPECT_TRUE(bar.IsWindowVisible());

    // An id the editor does not know is reported as not handled.
    EXPECT_FALSE(editor.OnCommandMessage(kCommandViewSpeechActors + 1, Platform::kCommandNotify, nullptr));
    editor.ShowBar(false);
    EXPECT_FALSE(bar.IsWindowVisible());
}

TEST_F(SpeechActorEditorTest, TheMainFrameRoutesTheMenuCommandWhileTheEditorIsATarget)
{
    auto* frame = new cMainFrame(nullptr, "Qv", 0, 0, 800, 600); // goes with its window
    ASSERT_NE(frame->GetHandle(), Platform::kNoWindow);
    {
        // The block ends the editor before the frame's window is destroyed, since the bar is a
        // child of that window.
        cSpeechActorEditor editor(frame);
        cObjectListBarSeam& bar = *editor.GetBar();
        const uintptr_t menuCommand = Platform::MakeWParam(kCommandViewSpeechActors, 0);

        // Not a target yet: nobody takes the command, and the item is offered disabled.
        frame->SendMessage(Platform::kMessageCommand, menuCommand);
        EXPECT_TRUE(bar.IsWindowVisible());
        EXPECT_FALSE(Platform::UpdateCommand(*frame, kCommandViewSpeechActors).enabled);

        frame->AddCommandTarget(&editor);
        frame->SendMessage(Platform::kMessageCommand, menuCommand);
        EXPECT_FALSE(bar.IsWindowVisible());
        const Platform::CommandState state = Platform::UpdateCommand(*frame, kCommandViewSpeechActors);
        EXPECT_TRUE(state.enabled);
        EXPECT_EQ(state.check, 0);

        // The bar was hidden by the last toggle. Were the command still routed to the editor, it
        // would show the bar again.
        frame->RemoveCommandTarget(&editor);
        frame->SendMessage(Platform::kMessageCommand, menuCommand);
        EXPECT_FALSE(bar.IsWindowVisible());
    }
    frame->DestroyWindow();
}

TEST_F(SpeechActorEditorTest, TheRunTimeClassMakesABareEditor)
{
    const Platform::RuntimeClass* record = cSpeechActorEditor::ThisRuntimeClass();
    EXPECT_STREQ(record->name, "cSpeechActorEditor");
    EXPECT_EQ(record->schema, 0xFFFFu);
    EXPECT_EQ(record->base, Platform::CommandTarget::ThisRuntimeClass());

    // An editor made through its class record gets neither bar nor tree, unlike one constructed
    // with a null parent, which has both. Its methods therefore have to cope with null members.
    Platform::CommandTarget* made = record->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), record);
    EXPECT_TRUE(made->IsKindOf(Platform::CommandTarget::ThisRuntimeClass()));
    auto* editor = dynamic_cast<cSpeechActorEditor*>(made);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetBar(), nullptr);
    EXPECT_EQ(editor->GetTree(), nullptr);
    // Handled, with no bar to toggle.
    EXPECT_TRUE(editor->OnCommandMessage(kCommandViewSpeechActors, Platform::kCommandNotify, nullptr));
    // Without a tree nothing is entered in the command table, so there is nothing to unregister
    // afterwards.
    editor->RegisterCommands();
    EXPECT_EQ(cOLTCommandTable::GetInstance().FindById(kNewActorCommandId), nullptr);
    delete made;
}

TEST_F(SpeechActorEditorTest, NewActorCommandIsOfferedWhileRegistered)
{
    AddActor("Anna");
    cSpeechActorEditor editor(nullptr);
    cOLTCommandTable& commands = cOLTCommandTable::GetInstance();
    editor.RegisterCommands();
    // The id is spelled out here, so a change of its text fails this test, while lookups through
    // kNewActorCommandId would simply follow it.
    cOLTCommand* command = commands.FindById("ID_SPEECHACTOR_NEW");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetLabel(), "New Actor");
    EXPECT_EQ(command->GetClassPath(), "\\cOLTNode\\cOLTFolder\\");
    // Offered on a folder, the root among them, and on nothing else.
    tPtrArray<cObject*> objects;
    objects.Add(editor.GetTree()->GetRoot());
    const std::vector<cOLTCommand*> offered =
        commands.CollectCommands(cOLTCommandTable::CommonClassPath(objects), cString("SpeechActor"));
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], command);
    command->Execute(editor.GetTree(), &objects);
    EXPECT_EQ(ListNames(), (Names{"Anna", "NewActor"}));
    EXPECT_EQ(editor.GetBar()->GetLines(), (Names{"Anna", "NewActor"}));
    // Index 1 is the new actor, as it is appended behind Anna.
    EXPECT_NE(editor.GetTree()->FindItemByObject(SpeechActorList()[1]), nullptr);

    editor.UnregisterCommands();
    EXPECT_EQ(commands.FindById(kNewActorCommandId), nullptr);
}

// The new actor lies in the folder the command was chosen on; a folder of another pane's tree, an item or no
// selection at all files it below the root.
TEST_F(SpeechActorEditorTest, NewActorGoesIntoTheChosenFolderOfItsOwnTree)
{
    cSpeechActorEditor editor(nullptr);
    cSpeechActorTree other;
    ASSERT_TRUE(editor.GetTree()->AddFolder(editor.GetTree()->GetRoot(), "Crew"));
    ASSERT_TRUE(other.AddFolder(other.GetRoot(), "Crew"));
    cOLTFolder* crew = editor.GetTree()->GetRoot()->FindSubfolder("Crew");
    cObject thing;
    struct Case
    {
        cObject* chosen;
        const char* path;
    };
    // The cases run in order on one editor and build on each other. The first takes NewActor
    // inside Crew, so the second, though filed in the root, becomes NewActor2: names are unique
    // over the whole list, not per folder.
    const Case cases[] = {
        {crew, "Crew/NewActor"},
        {editor.GetTree()->GetRoot(), "NewActor2"},
        {other.GetRoot()->FindSubfolder("Crew"), "NewActor3"},
        {&thing, "NewActor4"},
        {nullptr, "NewActor5"},
    };
    editor.RegisterCommands();
    cOLTCommand* command = cOLTCommandTable::GetInstance().FindById(kNewActorCommandId);
    ASSERT_NE(command, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        tPtrArray<cObject*> objects;
        if (c.chosen != nullptr)
            objects.Add(c.chosen);
        command->Execute(editor.GetTree(), &objects);
        // A new actor is appended, so the last entry of the list is the one just made.
        const cOLTItem* item = editor.GetTree()->FindItemByObject(SpeechActorList()[SpeechActorList().GetCount() - 1]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(std::string(item->GetPath().GetText()), c.path);
    }
    EXPECT_EQ(other.GetRoot()->FindSubfolder("Crew")->GetChildCount(), 0);
    editor.UnregisterCommands();
}

// Two actors of one name would share one saved file, and the tree would refuse the second: each new actor
// takes the first name no actor bears, case ignored as in file names.
TEST_F(SpeechActorEditorTest, EachNewActorTakesANameNoActorBears)
{
    AddActor("newactor");
    AddActor("NewActor3");
    cSpeechActorEditor editor(nullptr);
    for (int i = 0; i < 3; ++i)
        editor.NewActor();
    // The lowercase newactor already blocks NewActor, so the first new one is NewActor2. NewActor3
    // is taken, which leaves NewActor4 and NewActor5 for the other two.
    const Names expected{"newactor", "NewActor3", "NewActor2", "NewActor4", "NewActor5"};
    EXPECT_EQ(ListNames(), expected);
    EXPECT_EQ(editor.GetBar()->GetLines(), expected);
}

TEST_F(SpeechActorEditorTest, DeletingTheFirstOfThreeLeavesTheThirdThenTheSecond)
{
    cSpeechActor* first = AddActor("First");
    AddActor("Second");
    AddActor("Third");
    cSpeechActorEditor editor(nullptr);
    // Third, the last, fills slot 0, while Second keeps slot 1; the order is not preserved by
    // shifting.
    editor.GetTree()->RemoveObject(first);
    ASSERT_EQ(SpeechActorList().GetCount(), 2);
    EXPECT_EQ(GetSpeechActorName(SpeechActorList()[0]), "Third");
    EXPECT_EQ(GetSpeechActorName(SpeechActorList()[1]), "Second");
}

// The pane's actors as the editor saves them, in a folder of the test's own.
class SpeechActorPaneSave : public WorkFolderTest::cWorkFolderTest
{
protected:
    // The base sets up the work folder first and gives it up last, so the actors are gone before
    // their folder is.
    void SetUp() override
    {
        WorkFolderTest::cWorkFolderTest::SetUp();
        Platform::GetDesktop().Reset();
    }
    void TearDown() override
    {
        ForgetActors();
        WorkFolderTest::cWorkFolderTest::TearDown();
    }
};

TEST_F(SpeechActorPaneSave, ThePanesNewActorIsSavedAsNewActorDotActor)
{
    cSpeechActorEditor editor(nullptr);
    editor.RegisterCommands();
    cOLTCommand* command = cOLTCommandTable::GetInstance().FindById(kNewActorCommandId);
    ASSERT_NE(command, nullptr);
    tPtrArray<cObject*> objects;
    objects.Add(editor.GetTree()->GetRoot());
    command->Execute(editor.GetTree(), &objects);
    // Taken out before the checks below, because a failed ASSERT returns at once and would leave
    // the command in the table for later tests.
    editor.UnregisterCommands();
    ASSERT_EQ(SpeechActorList().GetCount(), 1);
    EXPECT_EQ(SaveSpeechActors(), 1);
    // The file is named after the actor, with .actor appended, in the speech actor folder.
    const std::string text = WorkFolderTest::ReadBytes(std::string(kSpeechActorFolder) + "/NewActor.actor");
    EXPECT_NE(text.find("Name = NewActor"), std::string::npos) << text;
}
} // namespace
