/*
 * Checks how a command table files commands under class paths, picks those that fit a path and a
 * pane, and runs them by key or from a menu. Each test fills its own local table with commands
 * from one helper and compares the labels that come back, so order counts as well as membership.
 * The key and menu test also resets the shared desktop and swaps the modal host, which it puts
 * back before its local host goes out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Editor/ObjectLists/ObjectListCommands.h"
#include "Libs/Editor/ObjectLists/ObjectListTree.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/ModalHost.h"

namespace
{
std::vector<std::string> Labels(const std::vector<cOLTCommand*>& commands)
{
    std::vector<std::string> out;
    for (const cOLTCommand* command : commands)
        out.push_back(command->GetLabel().GetText());
    return out;
}

// The label doubles as the id name, which is why the tests can pass it to FindById. The handler
// keeps the raw label and ran pointers, so both must outlive the command; with ran left null it
// does nothing.
cOLTCommand* MakeOLTTestCommand(const char* path, const char* label, int32_t id = 1000, int32_t key = 0,
                                std::vector<std::string>* ran = nullptr, bool separator = false)
{
    return new cOLTCommand(path, label, label,
                           [ran, label](const cOLTCommandArgs&) {
                               if (ran != nullptr)
                                   ran->push_back(label);
                           },
                           id, separator, key);
}

// Answers a menu with the item it was told to, and keeps what it was shown.
class cOLTMenuHost : public Platform::ModalHost
{
public:
    Platform::ModalAnswer Answer(const Platform::ModalRequest& request) override
    {
        Platform::ModalAnswer answer;
        if (request.kind == Platform::ModalKind::Menu)
        {
            ++menus;
            answer.result = choice;
        }
        return answer;
    }
    // Counts menu entries from 1, without the separator between them; 0 means that nothing was
    // chosen.
    int32_t choice = 1;
    int32_t menus = 0;
};
} // namespace

TEST(ObjectListCommands, TheCommonClassPathCutsAfterTheLastSharedSeparator)
{
    cOLTFolder folder;
    cOLTItem item;
    cReferencedObject referenced;
    cIdentifiedObject identified;
    struct Case
    {
        std::vector<cObject*> objects;
        const char* path;
    };
    // A shared run of characters could end inside a class name, so the path is cut back to a
    // separator: a folder and an item share only "/cOLTNode/". Unrelated classes still share the
    // leading separator and give "/", while no objects at all give an empty path.
    const Case cases[] = {
        {{}, ""},
        {{&folder}, "/cOLTNode/cOLTFolder/"},
        {{&folder, &folder}, "/cOLTNode/cOLTFolder/"},
        {{&folder, &item}, "/cOLTNode/"},
        {{&identified, &referenced}, "/cReferencedObject/"},
        {{&identified, &folder}, "/"},
    };
    for (const Case& c : cases)
    {
        tPtrArray<cObject*> objects;
        for (cObject* object : c.objects)
            objects.Add(object);
        EXPECT_EQ(std::string(cOLTCommandTable::CommonClassPath(objects).GetText()), c.path);
    }
}

TEST(ObjectListCommands, CommandsComeLongestPathFirstEachBeforeTheFirstOfAnIdAtLeastItsOwn)
{
    cOLTCommandTable table;
    // Written without the closing separator, yet it lands in the same list as the two after it.
    table.Add(MakeOLTTestCommand("/cReferencedObject", "first"));
    table.Add(MakeOLTTestCommand("/cReferencedObject/", "second"));
    table.Add(MakeOLTTestCommand("/cReferencedObject/", "third"));
    table.Add(MakeOLTTestCommand("/cReferencedObject/cIdentifiedObject", "derived"));
    table.Add(MakeOLTTestCommand("/cReferencedObject/", "low", 10));
    table.Add(MakeOLTTestCommand("/cOLTNode/cOLTFolder/", "folder"));
    table.Add(MakeOLTTestCommand("\\", "bare"));
    struct Case
    {
        const char* path;
        std::vector<std::string> labels;
    };
    // The order follows from taking the longest path first and putting each command, in the order
    // added, before the first whose id is not lower. "derived" is in first; "first", "second" and
    // "third", all 1000, each go to the front of the equals; "low" with 10 then goes before them
    // all.
    const Case cases[] = {
        {"/cReferencedObject/cIdentifiedObject/", {"low", "third", "second", "first", "derived"}},
        {"/cReferencedObject", {"low", "third", "second", "first"}},
        {"/cOLTNode/cOLTFolder", {"folder"}},
        {"/cOLTNode/", {}},
        // The bare separator is never looked up.
        {"/", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Labels(table.CollectCommands(c.path, "")), c.labels) << c.path;
    // Paths are stored with backslashes and a closing separator, whichever form was passed in.
    EXPECT_EQ(std::string(table.FindById("first")->GetClassPath().GetText()), "\\cReferencedObject\\");
}

TEST(ObjectListCommands, OwnersAndExclusionsPickThePanesThatSeeACommand)
{
    cOLTCommandTable table;
    table.Add(MakeOLTTestCommand("/cReferencedObject/", "shared"));
    table.Add(MakeOLTTestCommand("/cReferencedObject/", "entityOnly"))->SetOwner("Entity");
    table.FindById("shared")->AddExcludedOwner("ScriptSetup");
    table.FindById("shared")->AddExcludedOwner("Settings");
    struct Case
    {
        const char* owner;
        std::vector<std::string> labels;
    };
    // "shared" has no owner, so panes see it unless they are excluded; "entityOnly" needs its
    // owner to match, so the empty owner misses it.
    const Case cases[] = {{"Entity", {"entityOnly", "shared"}},
                          {"ScriptSetup", {}},
                          {"Settings", {}},
                          {"SpeechActor", {"shared"}},
                          {"", {"shared"}}};
    for (const Case& c : cases)
        EXPECT_EQ(Labels(table.CollectCommands("/cReferencedObject/cIdentifiedObject", c.owner)), c.labels) << c.owner;
    table.FindById("shared")->RemoveExcludedOwner("ScriptSetup");
    EXPECT_EQ(Labels(table.CollectCommands("/cReferencedObject", "ScriptSetup")), (std::vector<std::string>{"shared"}));
    // The excluded path stops in the middle of a class name and still hides the command, so it is
    // not matched by whole class names.
    table.FindById("shared")->AddExcludedPath("\\cReferencedObject\\cIdentified");
    EXPECT_EQ(Labels(table.CollectCommands("/cReferencedObject/cIdentifiedObject", "")), std::vector<std::string>{});
}

TEST(ObjectListCommands, KeysAndTheMenuRunTheSameHandlers)
{
    Platform::GetDesktop().Reset();
    Platform::WindowObject pane;
    Platform::WindowCreation creation;
    creation.style = Platform::kStyleVisible;
    creation.rect = {0, 0, 200, 200};
    ASSERT_TRUE(pane.Create(creation));
    std::vector<std::string> ran;
    cOLTCommandTable table;
    table.Add(MakeOLTTestCommand("/cReferencedObject/", "Remove", 1000, kOLTCommandKeyDelete, &ran, true));
    table.Add(MakeOLTTestCommand("/cReferencedObject/", "Open", 1000, kOLTCommandKeyEnter, &ran, true));
    cReferencedObject object;
    tPtrArray<cObject*> objects;
    objects.Add(&object);
    struct Case
    {
        int32_t key;
        bool ran;
        const char* label;
    };
    // Key 65 belongs to neither command, so the call must report false and run nothing.
    const Case cases[] = {{kOLTCommandKeyDelete, true, "Remove"}, {kOLTCommandKeyEnter, true, "Open"}, {65, false, ""}};
    for (const Case& c : cases)
    {
        ran.clear();
        EXPECT_EQ(table.ExecuteByKey(c.key, "Entity", &table, objects), c.ran) << c.key;
        EXPECT_EQ(ran, c.ran ? std::vector<std::string>{c.label} : std::vector<std::string>{}) << c.key;
    }
    cOLTMenuHost host;
    // The host is a local, so the previous one has to return before the test ends. Only EXPECT
    // checks follow, so a failed one cannot skip that step.
    Platform::ModalHost* previous = Platform::SetModalHost(&host);
    ran.clear();
    host.choice = 2;
    // "Open" came last, so it is first; the menu's first entry takes no separator.
    EXPECT_TRUE(table.ShowContextMenu(pane, "Entity", &table, objects));
    EXPECT_EQ(ran, (std::vector<std::string>{"Remove"}));
    host.choice = 0;
    EXPECT_FALSE(table.ShowContextMenu(pane, "Entity", &table, objects));
    // Two menus were shown, so the false above came from the empty choice and not from a lack of
    // commands.
    EXPECT_EQ(host.menus, 2);
    Platform::SetModalHost(previous);
}

TEST(ObjectListCommands, RemoveTakesTheNameFromEveryListAndLosesNone)
{
    cOLTCommandTable table;
    table.Add(MakeOLTTestCommand("/cReferencedObject/", "ID_ITEM_REMOVE"));
    table.Add(MakeOLTTestCommand("/cOLTNode/cOLTFolder/", "ID_ITEM_REMOVE"));
    table.Add(MakeOLTTestCommand("/cOLTNode/cOLTFolder/", "ID_FOLDER_ADD"));
    // Last in its list, so it fills the gap at the front: remove, add, keep becomes keep, add.
    // Collecting puts each before its equals, which gives add, keep; closing the gap by shifting
    // would give keep, add.
    table.Add(MakeOLTTestCommand("/cOLTNode/cOLTFolder/", "keep"));
    EXPECT_EQ(table.Remove("absent"), nullptr);
    // One call clears the name from both lists but returns a single command, which the caller must
    // then destroy.
    cOLTCommand* removed = table.Remove("ID_ITEM_REMOVE");
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(table.FindById("ID_ITEM_REMOVE"), nullptr);
    // The list's last took the removed one's place.
    EXPECT_EQ(Labels(table.CollectCommands("/cOLTNode/cOLTFolder", "")), (std::vector<std::string>{"ID_FOLDER_ADD", "keep"}));
    // The leak check of the sanitizer run holds the one that was not handed back.
    removed->Destroy();
}
