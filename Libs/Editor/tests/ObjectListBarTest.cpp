/*
 * Works object-list bars inside a docking frame and checks their lines, selection, saved
 * expansion, commands, drag and drop, and restored placement. SetUp builds one frame, one model
 * and three items, and the bars from MakeBar all show that same model. Keys and mouse actions are
 * queued on the desktop and reach the windows when Pump dispatches them, so checks on input come
 * after a Pump. Settings, the command table, the modal host and the bar factory are global, so
 * whatever a test changes there has to be put back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Editor/ObjectLists/SpeechActorEditor.h"
#include "Libs/Engine/Editor/SpeechActorList.h"
#include "Libs/Engine/Sound/SpeechActor.h"
#include "Libs/Objects/Settings.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Docking.h"
#include "Platform/System/Clock.h"
#include "Libs/Editor/ObjectLists/ObjectListCommands.h"
#include "Platform/Ui/ModalHost.h"

namespace
{
using Names = std::vector<std::string>;

// A model that refuses drops named in its list and counts the selection it hears.
class cRecordingListTree : public cObjectListTree
{
public:
    // The refused names are looked up first; for other nodes the base class decides, so its own
    // rules, such as an item being no target, stay in force.
    bool CanMoveNode(cOLTNode* node, cOLTNode* target) override
    {
        if (refused.count(node->GetName().GetText()) != 0)
            return false;
        return cObjectListTree::CanMoveNode(node, target);
    }
    // heard is replaced by each call and holds the latest selection alone, while selectionChanges
    // counts on until a test sets it back to 0.
    void OnSelectObjects(const tPtrArray<cObject*>& objects) override
    {
        ++selectionChanges;
        heard.clear();
        for (int32_t i = 0; i < objects.GetCount(); ++i)
            heard.push_back(objects[i]);
    }
    std::set<std::string> refused;
    int32_t selectionChanges = 0;
    std::vector<cObject*> heard;
};

// Answers every popup menu with its first command.
class cFirstCommandHost : public Platform::ModalHost
{
public:
    // Result 1 picks a menu's first command. Other requests get an answer left at its defaults.
    Platform::ModalAnswer Answer(const Platform::ModalRequest& request) override
    {
        Platform::ModalAnswer answer;
        if (request.kind == Platform::ModalKind::Menu)
        {
            ++menus;
            answer.result = 1;
        }
        return answer;
    }
    int32_t menus = 0;
};

class ObjectListBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::GetDesktop().Reset();
        ASSERT_TRUE(frame.CreateFrame("Editor", Platform::kStyleVisible, {0, 0, 1024, 768}));
        frame.EnableDocking(Platform::kDockAny);
        // The order fixes the indexes the tests use: objects[0] is Tiger, objects[1] Jeep and
        // objects[2] Barn.
        for (const char* name : {"Tiger", "Jeep", "Barn"})
        {
            auto* object = new cOLTItem;
            object->SetName(name);
            objects.push_back(object);
        }
        // The paths build this tree below Root: Units holds the folder Tanks, with Tiger in it,
        // and then Jeep; Houses holds Barn. The expected lines in the tests all start from it.
        model = new cRecordingListTree;
        model->AddObject("Units/Tanks", objects[0], "Tiger");
        model->AddObject("Units", objects[1], "Jeep");
        model->AddObject("Houses", objects[2], "Barn");
        // The settings outlive the fixture, and folders saved by an earlier test would change what
        // a first Show opens.
        for (const char* title : {"Entity Bases", "Settings"})
            GetSettings()->DeleteSection(cString(kObjectListSettingsSection) + title);
    }
    // The order matters: the bars go before the model they are attached to, and the model before
    // the items it lists. Both vectors are emptied so that SetUp can run again within one test, as
    // the drop test needs.
    void TearDown() override
    {
        for (cObjectListBar* bar : bars)
            delete bar;
        bars.clear();
        model->Destroy();
        for (cOLTItem* object : objects)
            object->Destroy();
        objects.clear();
        for (const char* title : {"Entity Bases", "Settings"})
            GetSettings()->DeleteSection(cString(kObjectListSettingsSection) + title);
        // The command table is global and would keep the probe for later tests. Remove hands the
        // command back and it is destroyed here; in tests that added none the result is null.
        if (cOLTCommand* probe = cOLTCommandTable::GetInstance().Remove("ID_PROBE"))
            probe->Destroy();
        frame.DestroyWindow();
        Platform::GetDesktop().Reset();
    }

    // The bar is hidden until the test calls Show, and TearDown deletes it through bars. Its
    // control id counts the bars after the push, so the first gets 12001 and the second 12002, and
    // two bars in one frame never share an id.
    cObjectListBar& MakeBar(const char* title)
    {
        auto* bar = new cObjectListBar(&frame, title);
        bars.push_back(bar);
        EXPECT_TRUE(bar->Create(&frame, kObjectListDialogId, kObjectListBarStyle, 12000 + int32_t(bars.size())));
        bar->AttachTree(model);
        return *bar;
    }

    // The item of the folder or item of that name.
    static Platform::TreeItem Item(cObjectListBar& bar, const std::string& name)
    {
        // The first match wins, so a name must occur once in the tree. 0 means that no item bears
        // it.
        Platform::TreeControl& tree = bar.GetTree();
        for (Platform::TreeItem item : tree.GetAllItems())
            if (tree.GetItemText(item) == name)
                return item;
        return 0;
    }
    static Names Expanded(cObjectListBar& bar)
    {
        Names names;
        for (Platform::TreeItem item : bar.GetTree().GetAllItems())
            if (bar.GetTree().IsExpanded(item))
                names.push_back(bar.GetTree().GetItemText(item));
        return names;
    }
    // The cast is not checked: the list must hold nodes only, as it does for this fixture's items
    // and folders.
    static Names NamesOf(const tPtrArray<cObject*>& list)
    {
        Names names;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            names.push_back(static_cast<cOLTNode*>(list[i])->GetName().GetText());
        return names;
    }
    static Names SectionKeys(const char* title)
    {
        Names keys;
        auto walk = GetSettings()->CreateSectionIterator(cString(kObjectListSettingsSection) + title, false);
        while (walk->Next())
            keys.push_back(walk->GetCurrent()->GetStringID().GetText());
        // Sorted, so that the expected keys do not depend on the order in which the store walks
        // them.
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // The x lies past the row's expand button: the button's left edge for that depth, one indent,
    // and 5 more. The y is the middle of the row. A click there hits the entry and does not open
    // or close it.
    Platform::UiPoint ScreenPointOf(cObjectListBar& bar, Platform::TreeItem item)
    {
        const Platform::UiRect row = bar.GetTree().GetItemRect(item);
        const int32_t x = Platform::TreeControl::ButtonLeft(bar.GetTree().GetDepth(item)) + Platform::kTreeIndent + 5;
        return Platform::GetDesktop().ClientToScreen(bar.GetTree().GetHandle(), {x, (row.top + row.bottom) / 2});
    }
    // Loops until the queue is empty, so messages posted by a handler are dispatched in the same
    // call. Passing true takes each message out of the queue; otherwise the same one would come
    // round again.
    void Pump()
    {
        Platform::Desktop& desktop = Platform::GetDesktop();
        Platform::QueuedMessage message;
        while (desktop.GetQueuedCount() > 0 && desktop.PeekMessage(message, true))
            desktop.DispatchMessage(message);
    }

    Platform::FrameWindow frame;
    cRecordingListTree* model = nullptr;
    std::vector<cOLTItem*> objects;
    std::vector<cObjectListBar*> bars;
};

TEST_F(ObjectListBarTest, TheFirstShowOpensTheSavedFoldersOrElseTheRootAlone)
{
    struct Case
    {
        Names saved;
        Names expanded;
        Names lines;
    };
    // With nothing saved Root alone opens. With only the path of Tanks saved, Tanks is expanded
    // beneath closed parents, so no line shows. In the third row the path "Nowhere" matches
    // nothing and Barn is an item, so neither of those keys opens anything. GetLines leaves out
    // Root itself.
    const std::vector<Case> cases = {
        {{}, {"Root"}, {"Units", "Houses"}},
        {{"/Root/Units/Tanks"}, {"Tanks"}, {}},
        {{"/Root", "/Root/Houses", "/Root/Nowhere", "/Root/Houses/Barn"}, {"Root", "Houses"}, {"Units", "Houses", "  Barn"}},
    };
    for (const Case& c : cases)
    {
        const cString section = cString(kObjectListSettingsSection) + "Entity Bases";
        GetSettings()->DeleteSection(section);
        // The keys have to be stored before the bar's first Show, which is when they are read.
        for (const std::string& key : c.saved)
            GetSettings()->SetNumber(section, key.c_str(), 1.0f, 0, 0);
        cObjectListBar& bar = MakeBar("Entity Bases");
        EXPECT_FALSE(bar.IsWindowVisible());
        bar.Show();
        EXPECT_TRUE(bar.IsWindowVisible());
        EXPECT_EQ(Expanded(bar), c.expanded) << c.saved.size();
        EXPECT_EQ(bar.GetLines(), c.lines) << c.saved.size();
        // Folders show the open picture once opened or closed; until then the one SetItemNode gave.
        int32_t image = -1, selected = -1;
        bar.GetTree().GetItemImage(Item(bar, "Units"), image, selected);
        EXPECT_EQ(image, kObjectListImageOpenFolder);
        // No row has Units among its expanded folders, so both calls collapse a folder that is
        // already closed.
        bar.GetTree().Expand(Item(bar, "Units"), Platform::TreeExpand::Collapse);
        bar.GetTree().Expand(Item(bar, "Units"), Platform::TreeExpand::Collapse);
        bar.GetTree().GetItemImage(Item(bar, "Units"), image, selected);
        EXPECT_EQ(image, Expanded(bar) == c.expanded ? kObjectListImageOpenFolder : kObjectListImageClosedFolder);
        bar.GetTree().GetItemImage(Item(bar, "Jeep"), image, selected);
        EXPECT_EQ(image, kObjectListImageItem);
        // A second show restores nothing again.
        bar.Hide();
        // Root is closed by hand between the two shows; a second restore would open it again in
        // the rows that list it.
        bar.GetTree().Expand(Item(bar, "Root"), Platform::TreeExpand::Collapse);
        bar.Show();
        EXPECT_FALSE(bar.GetTree().IsExpanded(Item(bar, "Root")));
        // Removed from bars as well, or TearDown would delete it a second time. The next case's
        // bar then gets the same control id again.
        delete bars.back();
        bars.pop_back();
    }
}

TEST_F(ObjectListBarTest, ExpansionIsSavedPerTitleAndASaveForgetsWhatWasClosed)
{
    cObjectListBar& bases = MakeBar("Entity Bases");
    cObjectListBar& settings = MakeBar("Settings");
    // Nothing is saved for this title yet, so this opens Root, which is why "/root" is among the
    // keys below.
    bases.Show();
    bases.GetTree().Expand(Item(bases, "Units"), Platform::TreeExpand::Expand);
    bases.GetTree().Expand(Item(bases, "Tanks"), Platform::TreeExpand::Expand);
    // An item's subtree is no folder's: an expanded item writes nothing.
    bases.GetTree().Expand(Item(bases, "Jeep"), Platform::TreeExpand::Expand);
    bases.SaveExpandState();
    // The store keeps its keys in lower case.
    EXPECT_EQ(SectionKeys("Entity Bases"), (Names{"/root", "/root/units", "/root/units/tanks"}));
    // The section's name ends in the bar's title, so saving one pane writes nothing for the other,
    // although both show the same model.
    EXPECT_EQ(SectionKeys("Settings"), Names{});
    // Looked up with capitals although the key is stored in small letters, so the case of a
    // folder's name does not matter when it is found again.
    const cSetting* setting = GetSettings()->FindSetting(cString(kObjectListSettingsSection) + "Entity Bases", "/Root/Units");
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->GetViewState(), 0);
    EXPECT_EQ(setting->GetLocalState(), 0);
    EXPECT_EQ(GetSettings()->GetNumber(cString(kObjectListSettingsSection) + "Entity Bases", "/Root/Units"), 1.0f);

    bases.GetTree().Expand(Item(bases, "Units"), Platform::TreeExpand::Collapse);
    bases.GetTree().Expand(Item(bases, "Houses"), Platform::TreeExpand::Expand);
    bases.SaveExpandState();
    // Units was closed and its key is gone. Tanks is still expanded inside the closed folder and
    // keeps its own key; Houses is new.
    EXPECT_EQ(SectionKeys("Entity Bases"), (Names{"/root", "/root/houses", "/root/units/tanks"}));

    settings.Show();
    EXPECT_EQ(Expanded(settings), Names{"Root"});
    // False means that there was nothing to restore: this title's section is still empty.
    EXPECT_FALSE(settings.RestoreExpandState());
}

TEST_F(ObjectListBarTest, CommandsTakeAFolderItselfOrWithCtrlTheItemsBelowIt)
{
    cObjectListBar& bar = MakeBar("Entity Bases");
    bar.SetCommandKey("EntityBase");
    bar.Show();
    Names ran;
    // The number 46 given here is the key pressed further down, so the same command can run from
    // the keyboard and from the menu.
    auto* probe = new cOLTCommand(
        "/cOLTNode/", "ID_PROBE", "Probe",
        [&ran](const cOLTCommandArgs& args) {
            // The listed objects here are nodes themselves.
            auto* node = args.objects->GetCount() > 0 ? dynamic_cast<cOLTNode*>((*args.objects)[0]) : nullptr;
            // Only the first object's name is noted, or "none" for an empty list. The full list is
            // compared through GetCommandObjects.
            ran.push_back(node ? node->GetName().GetText() : "none");
        },
        1000, false, 46);
    // The owner equals the command key set on the bar above; that match is what lets this bar run
    // the probe.
    probe->SetOwner("EntityBase");
    cOLTCommandTable::GetInstance().Add(probe);
    struct Case
    {
        bool ctrl;
        Names selected;
        Names handed;
    };
    // Ctrl replaces a folder by the items below it at any depth: Units becomes Tiger, which lies
    // in Tanks, and Jeep. An item stands for itself with or without Ctrl, so Tanks and Barn become
    // Tiger and Barn.
    const std::vector<Case> cases = {
        {false, {"Units"}, {"Units"}},
        {true, {"Units"}, {"Tiger", "Jeep"}},
        {false, {"Tanks", "Barn"}, {"Tanks", "Barn"}},
        {true, {"Tanks", "Barn"}, {"Tiger", "Barn"}},
        {true, {"Tiger"}, {"Tiger"}},
    };
    Platform::Desktop& desktop = Platform::GetDesktop();
    cFirstCommandHost host;
    Platform::ModalHost* previous = Platform::SetModalHost(&host);
    for (const Case& c : cases)
    {
        // One bar serves all the cases, so the selection of the case before must go first.
        for (Platform::TreeItem item : bar.GetTree().GetAllItems())
            bar.GetTree().SetItemSelected(item, false);
        for (const std::string& name : c.selected)
            bar.GetTree().SetItemSelected(Item(bar, name), true);
        // Ctrl stays down through the key press, the right click and both checks, because the
        // objects handed over depend on it.
        if (c.ctrl)
            desktop.PressKey(Platform::kVirtualKeyControl);
        // The key through the tree, as a person presses it.
        desktop.SetFocus(bar.GetTree().GetHandle());
        desktop.PressKey(46);
        desktop.ReleaseKey(46);
        Pump();
        EXPECT_EQ(NamesOf(bar.GetCommandObjects()), c.handed) << c.ctrl << " " << c.selected.front();
        ASSERT_FALSE(ran.empty());
        EXPECT_EQ(ran.back(), c.handed.front());
        // A right click hands the same objects to the context menu; its first command runs.
        const size_t before = ran.size();
        // The click lands on Root, which no case selects. The objects stay those of the selection,
        // so the menu does not switch to the row under the pointer.
        desktop.SetCursorPosition(ScreenPointOf(bar, Item(bar, "Root")));
        desktop.PressMouseButton(Platform::kVirtualKeyRightButton);
        desktop.ReleaseMouseButton(Platform::kVirtualKeyRightButton);
        Pump();
        EXPECT_EQ(NamesOf(bar.GetCommandObjects()), c.handed);
        // Exactly one more run: the command picked from the menu.
        EXPECT_EQ(ran.size(), before + 1);
        if (c.ctrl)
            desktop.ReleaseKey(Platform::kVirtualKeyControl);
        Pump();
    }
    // Another pane's key runs nothing.
    bar.SetCommandKey("Settings");
    const size_t before = ran.size();
    // The same key on the same bar; the one difference is that the command key no longer matches
    // the probe's owner.
    desktop.PressKey(46);
    desktop.ReleaseKey(46);
    Pump();
    EXPECT_EQ(ran.size(), before);
    // The host is a local variable, so the earlier one has to be back before this test returns.
    Platform::SetModalHost(previous);
}

TEST_F(ObjectListBarTest, ADropMovesEveryDraggedNodeOrNoneWhenOneIsRefused)
{
    struct Case
    {
        Names dragged;
        const char* target;
        Names refused;
        bool crossOverTarget;
        Names lines; // after the drop, every folder open
    };
    // One refusal holds back the whole selection: with Jeep refused, Tiger stays in Tanks too and
    // the lines are those of the starting tree. Dropping on an item, Tiger on Jeep, is refused by
    // the model's ordinary rule. In the first row the folders Units and Tanks remain, though both
    // have lost their items.
    const std::vector<Case> cases = {
        {{"Tiger", "Jeep"}, "Houses", {}, true, {"Units", "  Tanks", "Houses", "  Barn", "  Tiger", "  Jeep"}},
        {{"Tiger", "Jeep"}, "Houses", {"Jeep"}, false, {"Units", "  Tanks", "    Tiger", "  Jeep", "Houses", "  Barn"}},
        // A folder travels with what lies below it.
        {{"Units"}, "Houses", {}, true, {"Houses", "  Barn", "  Units", "    Tanks", "      Tiger", "    Jeep"}},
        {{"Tiger"}, "Jeep", {}, false, {"Units", "  Tanks", "    Tiger", "  Jeep", "Houses", "  Barn"}},
    };
    // A clock set by the test lets the double-click time pass without waiting.
    Platform::FakeClock clock;
    for (const Case& c : cases)
    {
        // A drop changes the model, so each case gets a fresh fixture. TearDown runs first because
        // SetUp overwrites the model pointer and adds to objects.
        TearDown();
        SetUp();
        model->refused = std::set<std::string>(c.refused.begin(), c.refused.end());
        cObjectListBar& bar = MakeBar("Entity Bases");
        bar.Show();
        // With every folder open each row has a place to be clicked, and GetLines shows the whole
        // tree.
        for (Platform::TreeItem item : bar.GetTree().GetAllItems())
            bar.GetTree().Expand(item, Platform::TreeExpand::Expand);
        Platform::Desktop& desktop = Platform::GetDesktop();
        Platform::Cursors& cursors = Platform::GetCursors();
        const Platform::CursorId before = cursors.Get();
        // Select, then press on the first and carry it over the target.
        desktop.SetCursorPosition(ScreenPointOf(bar, Item(bar, c.dragged.front())));
        // A complete click selects the first node. The others are then added to the selection
        // directly, without the mouse.
        desktop.PressMouseButton(Platform::kVirtualKeyLeftButton);
        desktop.ReleaseMouseButton(Platform::kVirtualKeyLeftButton);
        Pump();
        for (size_t i = 1; i < c.dragged.size(); ++i)
            bar.GetTree().SetItemSelected(Item(bar, c.dragged[i]), true);
        const Platform::UiPoint start = ScreenPointOf(bar, Item(bar, c.dragged.front()));
        clock.AdvanceMs(1000); // a second press soon after would make a double click
        desktop.SetCursorPosition(start);
        desktop.PressMouseButton(Platform::kVirtualKeyLeftButton);
        // A move of 6 with the button held is enough to turn the press into a drag.
        desktop.SetCursorPosition({start.x, start.y + 6});
        Pump();
        ASSERT_TRUE(bar.IsDragging());
        EXPECT_EQ(cursors.Get(), cursors.Cross());
        desktop.SetCursorPosition(ScreenPointOf(bar, Item(bar, c.target)));
        Pump();
        // The cursor already tells, before the button is released, whether the drop will be taken:
        // a single refused node shows No for the whole selection.
        EXPECT_EQ(cursors.Get(), c.crossOverTarget ? cursors.Cross() : cursors.No()) << c.dragged.front() << " to " << c.target;
        desktop.ReleaseMouseButton(Platform::kVirtualKeyLeftButton);
        Pump();
        EXPECT_FALSE(bar.IsDragging());
        // The earlier cursor comes back and the mouse capture is let go after a refused drop just
        // as after an accepted one.
        EXPECT_EQ(cursors.Get(), before);
        EXPECT_EQ(desktop.GetCapture(), Platform::kNoWindow);
        EXPECT_EQ(bar.GetLines(), c.lines) << c.dragged.front() << " to " << c.target;
    }

    // A pointer that leaves the tree ends the drag and moves nothing.
    cObjectListBar& bar = MakeBar("Settings");
    // The model is the one left by the loop's last case, whose drop was refused, so it still holds
    // the starting tree.
    bar.Show();
    Platform::Desktop& desktop = Platform::GetDesktop();
    const Platform::UiPoint start = ScreenPointOf(bar, Item(bar, "Units"));
    desktop.SetCursorPosition(start);
    desktop.PressMouseButton(Platform::kVirtualKeyLeftButton);
    desktop.SetCursorPosition({start.x, start.y + 8});
    Pump();
    ASSERT_TRUE(bar.IsDragging());
    // The pointer goes far to the left with the button still down; the drag has to end at this
    // move and not wait for the release.
    desktop.SetCursorPosition({start.x - 2000, start.y});
    Pump();
    EXPECT_FALSE(bar.IsDragging());
    desktop.ReleaseMouseButton(Platform::kVirtualKeyLeftButton);
    Pump();
    // The first bar is the last case's, with all its folders open, so its lines show the whole
    // model and prove that Units did not move.
    EXPECT_EQ(bars.front()->GetLines(), (Names{"Units", "  Tanks", "    Tiger", "  Jeep", "Houses", "  Barn"}));
}

TEST_F(ObjectListBarTest, SelectionReachesTheModelAsItemsOnlyAndSelectObjectsTellsItOnce)
{
    cObjectListBar& bar = MakeBar("Entity Bases");
    bar.Show();
    // Selecting a folder reaches the model as one call with the items below it, Tiger and Jeep,
    // and not with the folder itself.
    bar.GetTree().SetItemSelected(Item(bar, "Units"), true);
    EXPECT_EQ(model->selectionChanges, 1);
    EXPECT_EQ(model->heard, (std::vector<cObject*>{objects[0], objects[1]}));
    tPtrArray<cObject*> gathered{1};
    // Barn is put in beforehand to show that the call keeps what the list already holds.
    gathered.Add(objects[2]);
    bar.GetSelectedObjects(gathered); // appends
    EXPECT_EQ(NamesOf(gathered), (Names{"Barn", "Tiger", "Jeep"}));

    // An item that no tree lists. SelectObjects must pass over it and still select the objects on
    // either side of it.
    auto* stranger = new cOLTItem;
    tPtrArray<cObject*> wanted{1};
    for (cObject* object : {static_cast<cObject*>(objects[0]), static_cast<cObject*>(stranger), static_cast<cObject*>(objects[2])})
        wanted.Add(object);
    model->selectionChanges = 0;
    bar.SelectObjects(wanted);
    // One call for the whole list, not one for each object.
    EXPECT_EQ(model->selectionChanges, 1);
    EXPECT_EQ(model->heard, (std::vector<cObject*>{objects[0], objects[2]}));
    // The selection is replaced and not extended: Units, selected earlier, is no longer in it.
    EXPECT_EQ(bar.GetTree().GetSelectedItems(), (std::vector<Platform::TreeItem>{Item(bar, "Tiger"), Item(bar, "Barn")}));
    // Made visible: the folders above opened.
    EXPECT_TRUE(bar.GetTree().IsExpanded(Item(bar, "Tanks")));
    // The stranger is not in objects, so TearDown would not destroy it.
    stranger->Destroy();
}

TEST_F(ObjectListBarTest, WindowAndToolBarStatesComeBackAndBadValuesStayHarmless)
{
    Platform::Profile profile;
    profile.ReadText("");
    struct RectCase
    {
        const char* text;
        Platform::UiRect expected;
    };
    // The text gives edges, not sizes: Left 20 and Right 220 make a window 200 wide. When Right +
    // Bottom is not above 0 the window keeps its place; in the third row that is -49 + 49 = 0. In
    // the last row both edges are 2147483647, and their plain 32-bit sum would overflow.
    const std::vector<RectCase> rects = {
        {"[W]\nTop=10\nLeft=20\nBottom=110\nRight=220\n", {20, 10, 220, 110}},
        {"[W]\nTop=10\nLeft=20\nBottom=0\nRight=0\n", {5, 5, 55, 45}}, // Right + Bottom not above 0
        {"[W]\nTop=-100\nLeft=-100\nBottom=49\nRight=-49\n", {5, 5, 55, 45}},
        {"[W]\nTop=10\nLeft=300\nBottom=5\nRight=100\n", {300, 10, 300, 10}}, // edges crossed: no size
        {"[W]\nTop=-2147483648\nLeft=-2147483648\nBottom=2147483647\nRight=2147483647\n",
         {-32767, -32767, 0, 0}}, // bounded first, then as the desktop bounds any window
    };
    for (const RectCase& c : rects)
    {
        Platform::WindowObject window;
        Platform::WindowCreation creation;
        // The place the window starts from, and so the expected rectangle wherever the stored one
        // is turned down.
        creation.rect = {5, 5, 55, 45};
        ASSERT_TRUE(window.Create(creation));
        Platform::Profile read;
        read.ReadText(c.text);
        LoadWindowRect(read, "W", window);
        Platform::UiRect rect;
        window.GetWindowRect(rect);
        EXPECT_EQ(rect, c.expected) << c.text;
    }

    // A floating bar comes back floating at its corner; a bar of four zero edges docks at its side.
    Platform::DockManager& dock = *frame.GetDockManager();
    cObjectListBar& floating = MakeBar("Entity Bases");
    cObjectListBar& zero = MakeBar("Settings");
    floating.Show();
    dock.FloatControlBar(floating, {300, 200});
    Platform::Profile saved;
    saved.ReadText("");
    // Writes are refused without a file, so the text is made by hand from what the bar shows.
    Platform::UiRect floatFrame;
    // A floating bar sits in a frame of its own, so its place on the screen is read from its
    // parent.
    Platform::GetDesktop().GetWindowRect(floating.GetParent(), floatFrame);
    EXPECT_EQ(floatFrame.left, 300);
    // The style is taken while the bar floats. The corner 333, 222 differs from the 300, 200 used
    // above, so finding the bar there shows that it came from the text. Right and Bottom are 0 and
    // do not prevent this.
    const std::string text = "[Toolbars\\Floating]\nStyle=" + std::to_string(floating.GetBarStyle()) +
                             "\nTop=222\nLeft=333\nBottom=0\nRight=0\nVisible=1\n[Toolbars\\Zero]\nStyle=16640\n";
    saved.ReadText(text);
    // Docked first, so that floating afterwards is the work of the load and not a state left from
    // before.
    dock.DockControlBar(floating, Platform::DockSite::Left);
    ASSERT_TRUE(LoadToolbarState(saved, "Floating", floating));
    EXPECT_TRUE(floating.IsFloating());
    Platform::GetDesktop().GetWindowRect(floating.GetParent(), floatFrame);
    EXPECT_EQ((Platform::UiPoint{floatFrame.left, floatFrame.top}), (Platform::UiPoint{333, 222}));
    EXPECT_TRUE(floating.IsWindowVisible());

    // This section holds a style and no edges; the missing edges count as zero, so the bar docks.
    ASSERT_TRUE(LoadToolbarState(saved, "Zero", zero));
    EXPECT_FALSE(zero.IsFloating());
    EXPECT_EQ(dock.GetPlacement(zero).site, Platform::DockSite::Right);
    EXPECT_TRUE(zero.IsWindowVisible()); // "Visible" missing: shown
    Platform::Profile hide;
    hide.ReadText("[Toolbars\\Zero]\nStyle=-1\nVisible=0\n");
    ASSERT_TRUE(LoadToolbarState(hide, "Zero", zero));
    EXPECT_FALSE(zero.IsWindowVisible());
    Platform::ControlBar loose;
    // The section exists, but this bar was never created in a frame, so there is nothing to place
    // and the load returns false.
    EXPECT_FALSE(LoadToolbarState(hide, "Zero", loose));
}

TEST_F(ObjectListBarTest, TheSpeechActorPaneShowsInTheDockBar)
{
    // Setting null hands back the current factory, which is kept and restored at the end because
    // the factory is global.
    const tObjectListBarFactory previous = SetObjectListBarFactory(nullptr);
    InstallObjectListBar();
    for (const char* name : {"Anna", "Boris"})
    {
        auto* actor = new cSpeechActor;
        actor->SetName(name);
        SpeechActorList().Add(actor);
    }
    {
        // The inner scope ends the editor, and its tree with it, before the actors that the tree
        // lists are destroyed.
        cSpeechActorEditor editor(&frame);
        // The cast succeeds only if the installed factory made the editor's bar.
        auto* bar = dynamic_cast<cObjectListBar*>(editor.GetBar());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetModel(), editor.GetTree());
        EXPECT_EQ(editor.GetTree()->GetTitle(), kSpeechActorBarTitle);
        // Its menu offers the commands of the pane "SpeechActor".
        EXPECT_EQ(bar->GetCommandKey(), "SpeechActor");
        EXPECT_FALSE(bar->IsWindowVisible());
        editor.OnViewSpeechActors();
        EXPECT_TRUE(bar->IsWindowVisible());
        EXPECT_EQ(frame.GetDockManager()->GetPlacement(*bar).site, Platform::DockSite::Right);
        EXPECT_EQ(bar->GetLines(), (Names{"Anna", "Boris"}));
        editor.NewActor();
        // The new actor shows up in the pane at once, without another call to show it.
        EXPECT_EQ(bar->GetLines(), (Names{"Anna", "Boris", "NewActor"}));
    }
    tSpeechActorList& actors = SpeechActorList();
    for (int32_t i = 0; i < actors.GetCount(); ++i)
        actors[i]->Destroy();
    // Drops the pointers to the destroyed actors, so the global list is empty for the tests that
    // follow.
    actors.SetCount(0);
    SetObjectListBarFactory(previous);
}
} // namespace
