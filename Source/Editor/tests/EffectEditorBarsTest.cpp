/*
 * Checks the effect editor's tool bars, combo boxes and pop-up menus inside a main frame on the
 * test desktop. The fixture creates the frame, lets the app mode build its bars there and adds the
 * mode's command target to the frame's route. A button click or combo notification then travels
 * through bar and frame to the target, which changes the mode or the editor control, and the tests
 * read values and button checks back. Mode and control outlive each test, so teardown restores the
 * state that others start from and undoes the setup in a fixed order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Scene/TModel.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/ModalHost.h"
#include "Source/Editor/Effect/EffectAppMode.h"
#include "Source/Editor/Effect/EffectCmdTarget.h"
#include "Source/Editor/Effect/EffectEditorBars.h"

namespace
{
// Answers every pop-up menu with the next command and keeps what each menu showed.
class cEffectMenuHost final : public Platform::ModalHost
{
public:
    // Menus are answered by this host only while it exists, so a test creates it before it fires
    // the event that opens one.
    cEffectMenuHost() : m_Previous(Platform::SetModalHost(this)) {}
    ~cEffectMenuHost() override { Platform::SetModalHost(m_Previous); }
    Platform::ModalAnswer Answer(const Platform::ModalRequest& request) override
    {
        // Requests that are not menus, or that bring no menu, keep this default answer and leave
        // shown as it was.
        Platform::ModalAnswer answer = Platform::GetDefaultAnswer(request);
        if (request.kind == Platform::ModalKind::Menu && request.menu != nullptr)
        {
            // Emptied first, so that after several openings shown holds the latest menu alone.
            shown.clear();
            request.menu->Dump(shown, 0);
            answer.result = chosen;
        }
        return answer;
    }
    // The command id the next menu returns; 0 stands for a menu dismissed without a choice.
    int32_t chosen = 0;
    std::string shown;

private:
    Platform::ModalHost* m_Previous;
};

// A model with a bounding box, so that the control may select it.
tRefPtr<cTNode> MakeSelectableModel()
{
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->CreateBuffers(3, 0, 0, 0, kBufferPositions);
    tVec3* p = model->m_Streams.GetPositions(0)->Lock();
    p[0] = tVec3(-1, -1, 0);
    p[1] = tVec3(1, -1, 0);
    // The third corner is raised to give the box depth: the bounds run from (-1, -1, 0) to (1, 1,
    // 1).
    p[2] = tVec3(0, 1, 1);
    model->m_Streams.GetPositions(0)->Unlock();
    // The bounds are worked out from the stored corners, so this has to follow the writing and the
    // unlock.
    model->m_Streams.GetPositions(0)->SetBoundsFromElements();
    return tRefPtr<cTNode>(model.Get());
}

class EffectEditorBars : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the frame is made, so that its windows do not share the desktop with those
        // of an earlier test.
        Platform::GetDesktop().Reset();
        InstallEffectSystem();
        Mode().SetSettingsFileName(cString((m_Folder.GetPath() + "/EffectEditor.inf").c_str()));
        m_Main = new cMainFrame(nullptr, "Qv", 0, 0, 800, 600); // goes with its window
        // The bars need an existing frame to dock in, and a click reaches the mode only once the
        // target below is in the frame's route.
        Mode().CreateBars(*m_Main);
        m_Main->AddCommandTarget(&Mode().GetCommandTarget());
    }
    void TearDown() override
    {
        // The pick function of a test refers to that test's locals, which are gone by now, so it
        // is dropped before anything can call it again.
        Mode().SetPickForTests({});
        Control().ClearSelection();
        Control().m_SelectionLocked = false;
        // Must happen while m_Main is still valid, because DestroyWindow below takes the frame
        // object with it.
        m_Main->RemoveCommandTarget(&Mode().GetCommandTarget());
        // The mode outlives the tests: it starts the next one as a run of the program starts.
        Mode().DestroyBars();
        // Tool 0 with auto scroll on is what other tests count on: the first one expects 29407 and
        // 29437 to be checked on bars that were just created.
        Mode().SetTool(0);
        Mode().SetAutoScroll(true);
        m_Main->DestroyWindow();
        ResetPropertyWindowManager();
        cEffectServer::SetInstance(nullptr);
        cEffectBase::SetMaker(nullptr);
        Platform::GetDesktop().Reset();
    }

    static cEffectAppMode& Mode() { return *cEffectAppMode::GetInstance(); }
    static cEditorCtrl& Control() { return *Mode().GetEditorCtrl(); }
    static Platform::ToolBar& Bar(int32_t bar) { return *Mode().GetToolBar(bar); }
    // The checked buttons of a bar by command.
    static std::vector<uint32_t> Checked(int32_t bar)
    {
        // Filled in button order, so the result can be compared directly with a list written from
        // left to right.
        std::vector<uint32_t> checked;
        for (size_t i = 0; i < Bar(bar).GetButtonCount(); ++i)
            if (Bar(bar).GetButton(i).check != 0)
                checked.push_back(Bar(bar).GetButton(i).id);
        return checked;
    }
    // A person's click on the button.
    static void Click(int32_t bar, uint32_t command)
    {
        const int32_t index = Bar(bar).CommandToIndex(command);
        // A failure here leaves only this helper; the calling test goes on and fails at its own
        // checks. It also keeps a negative index from being cast to size_t.
        ASSERT_GE(index, 0) << command;
        Bar(bar).ClickButton(size_t(index));
    }

    Platform::TemporaryDirectory m_Folder;
    cMainFrame* m_Main = nullptr;
};
} // namespace

TEST_F(EffectEditorBars, TheFiveBarsComeInOrderAtTheTopWithTheirStylesBoxesAndFirstChecks)
{
    // commands and checked hold ids in bar order, and style is expected of each plain button on
    // the bar. Only one tool is current across both tool bars, so the object tools start with
    // 29407 checked and the camera tools with nothing.
    struct tBarCase
    {
        int32_t bar;
        uint32_t resource;
        std::vector<uint32_t> commands;
        uint32_t style;
        std::vector<uint32_t> checked;
    };
    const tBarCase cases[] = {
        {kEffectBarFile, 29002, {29506, 29502, 29507}, 0, {}},
        {kEffectBarObjectTools, 29007, {29407, 29408, 29409, 29410}, Platform::kButtonCheckGroup, {29407}},
        {kEffectBarCameraTools, 29004, {29421, 29422, 29423, 29424}, Platform::kButtonCheckGroup, {}},
        {kEffectBarZoom, 29012, {29414}, 0, {}},
        {kEffectBarOptions, 29011, {29438, 29439, 29430, 29437, 29517, 29522}, Platform::kButtonCheck,
         {29439, 29437, 29517, 29522}},
    };
    Platform::DockManager& dock = *m_Main->GetDockManager();
    const std::vector<Platform::ControlBar*> docked = dock.GetBars();
    // Collects the mode's bars in the order the dock manager lists them and passes over any other
    // bar docked in the frame.
    std::vector<Platform::ControlBar*> ours;
    for (Platform::ControlBar* bar : docked)
        for (int32_t i = 0; i < kEffectBarCount; ++i)
            if (bar == Mode().GetToolBar(i))
                ours.push_back(bar);
    ASSERT_EQ(ours.size(), size_t(kEffectBarCount));
    for (const tBarCase& c : cases)
    {
        SCOPED_TRACE(c.resource);
        Platform::ToolBar& bar = Bar(c.bar);
        // The bar constant doubles as a position here, so the constants have to run from 0 in
        // docking order.
        EXPECT_EQ(ours[size_t(c.bar)], &bar) << "the bars are added in their order";
        EXPECT_EQ(Platform::GetDesktop().GetChildId(bar.GetHandle()), int32_t(c.resource));
        EXPECT_EQ(bar.GetDockingSides(), Platform::kDockTop);
        EXPECT_EQ(dock.GetPlacement(bar).site, Platform::DockSite::Top);
        size_t buttons = 0;
        for (size_t i = 0; i < bar.GetButtonCount(); ++i)
        {
            // Slots that hold a combo box are passed over: the options bar has 8 entries but
            // counts 6 buttons here.
            if ((bar.GetButton(i).style & Platform::kButtonControl) != 0)
                continue;
            // Guards the index into commands if a bar has too many buttons; the count after the
            // loop catches too few.
            ASSERT_LT(buttons, c.commands.size());
            EXPECT_EQ(bar.GetButton(i).id, c.commands[buttons]);
            EXPECT_EQ(bar.GetButton(i).style, c.style) << bar.GetButton(i).id;
            ++buttons;
        }
        EXPECT_EQ(buttons, c.commands.size());
        EXPECT_EQ(Checked(c.bar), c.checked);
    }
    // Index 3 is command 29437 in the options row above.
    EXPECT_EQ(Bar(kEffectBarOptions).GetButton(3).tip, "Auto scroll");

    // The boxes close the options bar: references then pivot.
    struct tComboCase
    {
        Platform::ComboBoxControl* combo;
        uint32_t id;
        int32_t width;
        std::vector<std::string> items;
        int32_t selected;
    };
    // The last number is the item the box starts with: 2 is Local among the references, 0 is Local
    // among the pivots.
    const tComboCase combos[] = {
        {Mode().GetRefCoordSysCombo(), 29201, 60, {"Grid", "View", "Local", "World"}, 2},
        {Mode().GetPivotCombo(), 29202, 90, {"Local", "First", "RefCoordSys"}, 0},
    };
    Platform::ToolBar& options = Bar(kEffectBarOptions);
    ASSERT_EQ(options.GetButtonCount(), 8u);
    for (size_t c = 0; c < 2; ++c)
    {
        const tComboCase& box = combos[c];
        SCOPED_TRACE(box.id);
        ASSERT_NE(box.combo, nullptr);
        // The six buttons come first, so the references box sits in slot 6 and the pivot box in
        // slot 7.
        const Platform::ToolButton& slot = options.GetButton(6 + c);
        EXPECT_EQ(slot.control, box.combo);
        EXPECT_EQ(slot.controlWidth, box.width);
        EXPECT_EQ(box.combo->GetId(), int32_t(box.id));
        EXPECT_TRUE(box.combo->IsDropDownList());
        ASSERT_EQ(box.combo->GetCount(), int32_t(box.items.size()));
        for (int32_t i = 0; i < box.combo->GetCount(); ++i)
            EXPECT_EQ(box.combo->GetLBText(i), box.items[size_t(i)]);
        EXPECT_EQ(box.combo->GetCurSel(), box.selected);
    }
}

TEST_F(EffectEditorBars, EachToolSetsItsButtonsAndTheControlsIdleMode)
{
    // tool is the number the mode keeps, idle the control's mouse mode while no button is held.
    // The row for 29407 stands last because tool 0 is current at the start, and choosing the
    // current tool again changes nothing, so it would test nothing as the first row.
    struct tToolCase
    {
        uint32_t command;
        int32_t tool;
        int32_t idle;
        std::vector<uint32_t> objectChecks;
        std::vector<uint32_t> cameraChecks;
    };
    // The camera bar runs Move, FOV, Zoom, Rotate, but FOV is tool 4 and the view's move tool 5.
    const tToolCase cases[] = {
        {29408, 1, 1, {29408}, {}},          {29409, 2, 1, {29409}, {}},       {29410, 3, 1, {29410}, {}},
        {29422, 4, 0, {}, {29422}},          {29421, 5, 7, {}, {29421}},       {29423, 6, 0, {}, {29423}},
        {29424, 7, 0, {}, {29424}},          {29407, 0, 1, {29407}, {}},
    };
    Mode().Enter(cString());
    for (const tToolCase& c : cases)
    {
        SCOPED_TRACE(c.command);
        Mode().GetCommandTarget().Run(c.command);
        EXPECT_EQ(Mode().GetEditMode(), c.tool);
        EXPECT_EQ(Control().GetModeIndex(), c.idle);
        EXPECT_EQ(Checked(kEffectBarObjectTools), c.objectChecks);
        EXPECT_EQ(Checked(kEffectBarCameraTools), c.cameraChecks);
    }

    // The current tool again touches neither the buttons nor the mouse mode.
    Mode().SetTool(6);
    // Mode 10 and the extra check on the first object button are planted by hand. If the second
    // SetTool(6) did its work again, it would bring back idle mode 0 and clear that button.
    Control().SetMode(10);
    Bar(kEffectBarObjectTools).SetButtonCheck(0, 1);
    Mode().SetTool(6);
    EXPECT_EQ(Control().GetModeIndex(), 10);
    EXPECT_EQ(Checked(kEffectBarObjectTools), std::vector<uint32_t>{29407});
    EXPECT_EQ(Checked(kEffectBarCameraTools), std::vector<uint32_t>{29423});
    Mode().Leave();
}

TEST_F(EffectEditorBars, APressWithAnObjectToolSelectsUnlessLockedOrOnTheSelection)
{
    const tRefPtr<cTNode> model = MakeSelectableModel();
    const tRefPtr<cTNode> other = MakeSelectableModel();
    // What the pick function reports: no node, the node called other, or model, which is the
    // selected one.
    enum eUnder
    {
        kNothing,
        kUnselected,
        kSelected
    };
    struct tPressCase
    {
        int32_t tool;
        bool locked;
        eUnder under;
        int32_t mode;
    };
    // A press either selects, which is mode 2, or starts the tool's own drag, whose mode is the
    // tool number plus 2: tool 1 gives 3, tool 7 gives 9. Tools 1 to 3 drag only if the selection
    // is locked or the node under the mouse is selected. In the camera rows, tools 4 to 7, neither
    // matters.
    const tPressCase cases[] = {
        {1, false, kNothing, 2},    {1, false, kUnselected, 2}, {1, false, kSelected, 3},
        {1, true, kNothing, 3},     {1, true, kUnselected, 3},  {2, false, kUnselected, 2},
        {2, false, kSelected, 4},   {3, false, kNothing, 2},    {3, true, kNothing, 5},
        {0, false, kNothing, 2},    {4, false, kNothing, 6},    {5, false, kUnselected, 7},
        {6, false, kNothing, 8},    {7, true, kSelected, 9},
    };
    Mode().Enter(cString());
    // Selected once for the whole table. The seventh row, tool 2 over the selected node, still
    // relies on it after presses over nothing and over the other model.
    ASSERT_TRUE(Control().Select(model));
    for (const tPressCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " locked " << c.locked << " under " << c.under);
        Mode().SetTool(c.tool);
        Mode().SetLocked(c.locked);
        // Replaces the search for the node under the mouse. The lambda refers to this round's c,
        // so each round has to set its own.
        Mode().SetPickForTests([&]() { return c.under == kNothing ? tRefPtr<cTNode>() : c.under == kSelected ? model : other; });
        // Events 6 and 15 both start a press; the parity of the tool number spreads them over the
        // rows.
        Control().FireEditorEvent(c.tool % 2 == 0 ? 6 : 15);
        EXPECT_EQ(Control().GetModeIndex(), c.mode);
        // Event 5 ends the press, and the control must fall back to the tool's idle mode, here the
        // one with auto scroll on.
        Control().FireEditorEvent(5);
        EXPECT_EQ(Control().GetModeIndex(), ToolIdleMode(c.tool, true));
    }
    Mode().SetLocked(false);
    Mode().Leave();
}

TEST_F(EffectEditorBars, AutoScrollChangesOnlyTheObjectToolsIdleMode)
{
    struct tScrollCase
    {
        uint32_t tool;
        int32_t withScroll;
        int32_t withoutScroll;
    };
    // The object tools idle in mode 1 with auto scroll and in mode 0 without it. The camera rows
    // have equal numbers, 7 for 29421 and 0 for 29422, because the setting must not disturb them.
    const tScrollCase cases[] = {{29407, 1, 0}, {29410, 1, 0}, {29421, 7, 7}, {29422, 0, 0}};
    Mode().Enter(cString());
    for (const tScrollCase& c : cases)
    {
        SCOPED_TRACE(c.tool);
        Mode().GetCommandTarget().Run(c.tool);
        EXPECT_EQ(Control().GetModeIndex(), c.withScroll);
        // The person's click turns the button over; the command turns the value to match.
        Click(kEffectBarOptions, kEffectCmdAutoScroll);
        EXPECT_FALSE(Mode().GetAutoScroll());
        EXPECT_EQ(Mode().GetButtonCheck(kEffectCmdAutoScroll), 0);
        EXPECT_EQ(Control().GetModeIndex(), c.withoutScroll);
        // The second click also leaves auto scroll on for the next row, whose withScroll value
        // depends on it.
        Click(kEffectBarOptions, kEffectCmdAutoScroll);
        EXPECT_TRUE(Mode().GetAutoScroll());
        EXPECT_EQ(Mode().GetButtonCheck(kEffectCmdAutoScroll), 1);
        EXPECT_EQ(Control().GetModeIndex(), c.withScroll);
    }
    Mode().Leave();
}

TEST_F(EffectEditorBars, TheTogglesChecksSurviveTheUpdatePass)
{
    struct tToggleCase
    {
        uint32_t command;
        bool (*read)();
    };
    const tToggleCase cases[] = {
        {kEffectCmdLock, [] { return Mode().GetLocked(); }},
        {kEffectCmdGrid, [] { return Mode().GetGrid(); }},
        {kEffectCmdSnap, [] { return Mode().GetSnap(); }},
        {kEffectCmdAutoScroll, [] { return Mode().GetAutoScroll(); }},
        {kEffectCmdEditorFlag, [] { return Mode().GetServerEditorFlag(); }},
        {kEffectCmdHeadLight, [] { return Mode().GetHeadLight(); }},
    };
    Mode().Enter(cString());
    // Declared outside the loop, so that later passes can run on routes stored by earlier ones.
    Platform::CommandRouteCache cache;
    for (const tToggleCase& c : cases)
    {
        SCOPED_TRACE(c.command);
        const bool before = c.read();
        // Goes over and back, so both directions are tested and each setting ends as it was found.
        for (bool expected : {!before, before})
        {
            // One click does two things: the bar turns the button's check over, and the command
            // changes the value behind it. The update passes below go through the route again and
            // must not set the check to anything but that value.
            Click(kEffectBarOptions, c.command);
            EXPECT_EQ(c.read(), expected);
            // The frame's pass, once without and once through its route cache, gives the checks back as set.
            m_Main->GetDockManager()->UpdateCommandStates(*m_Main);
            EXPECT_EQ(Mode().GetButtonCheck(c.command), expected ? 1 : 0);
            m_Main->GetDockManager()->UpdateCommandStates(*m_Main, &cache);
            EXPECT_EQ(Mode().GetButtonCheck(c.command), expected ? 1 : 0);
        }
    }
    // The tools' checks too.
    Click(kEffectBarCameraTools, kEffectCmdZoom);
    m_Main->GetDockManager()->UpdateCommandStates(*m_Main, &cache);
    EXPECT_EQ(Checked(kEffectBarCameraTools), std::vector<uint32_t>{kEffectCmdZoom});
    // Zoom is a camera tool, so choosing it has to take the check off the object bar, and the
    // update pass must not bring it back.
    EXPECT_TRUE(Checked(kEffectBarObjectTools).empty());
    Mode().Leave();
}

TEST_F(EffectEditorBars, TheComboBoxesChoicesReachTheControlsCoordinateSystemAndPivot)
{
    // rcs and pivot are both compared after each choice, which shows that one box leaves the
    // other's setting alone. After references 3, the row for pivot 2 expects 3 and 2.
    struct tChoiceCase
    {
        Platform::ComboBoxControl* combo;
        int32_t index;
        int32_t rcs;
        int32_t pivot;
    };
    Platform::ComboBoxControl* references = Mode().GetRefCoordSysCombo();
    Platform::ComboBoxControl* pivot = Mode().GetPivotCombo();
    ASSERT_NE(references, nullptr);
    ASSERT_NE(pivot, nullptr);
    // Puts the control at the choices the boxes start with, 2 and 0, since it may hold others from
    // an earlier test.
    Control().SetRCS(2);
    Control().m_PivotChoice = 0;
    const tChoiceCase cases[] = {
        {references, 0, 0, 0}, {references, 3, 3, 0}, {pivot, 2, 3, 2},
        {pivot, 1, 3, 1},      {references, 1, 1, 1}, {references, 2, 2, 1},
    };
    for (const tChoiceCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.combo->GetId() << " " << c.index);
        // As a person's choice arrives: the box tells its bar, the bar the frame's route.
        c.combo->SetCurSel(c.index);
        Platform::GetDesktop().SendMessage(Mode().GetToolBar(kEffectBarOptions)->GetHandle(), Platform::kMessageCommand,
                                           Platform::MakeWParam(uint32_t(c.combo->GetId()), Platform::kComboSelectionChange),
                                           intptr_t(c.combo->GetHandle()));
        EXPECT_EQ(Control().GetRCSIndex(), c.rcs);
        EXPECT_EQ(Control().m_PivotChoice, c.pivot);
    }
    // Opening the list is no choice.
    references->SetCurSel(3);
    // The box now stands at 3 while the control is still at 2 from the last row, so a handler that
    // ignored the kind of notification would move the control to 3.
    Platform::GetDesktop().SendMessage(Mode().GetToolBar(kEffectBarOptions)->GetHandle(), Platform::kMessageCommand,
                                       Platform::MakeWParam(29201, Platform::kComboDropDown), intptr_t(references->GetHandle()));
    EXPECT_EQ(Control().GetRCSIndex(), 2);
}

TEST_F(EffectEditorBars, ThePopUpMenusViewChoicesSetTheViewAndTheRestAreSentAsCommands)
{
    cEffectMenuHost host;
    struct tPopupCase
    {
        uint32_t chosen;
        int32_t view;
    };
    // The view numbers do not follow the order of the menu: Front and Back are 4 and 5, while Top
    // and Bottom, listed after them, are 2 and 3.
    const tPopupCase cases[] = {{kEffectViewLeft, 0},     {kEffectViewRight, 1}, {kEffectViewFront, 4},
                                {kEffectViewBack, 5},     {kEffectViewTop, 2},   {kEffectViewBottom, 3},
                                {kEffectViewPerspective, 6}, {kEffectViewGame, 7}};
    Mode().Enter(cString());
    // Read once before the loop, so a Top choice mistaken for the Snap command would show in its
    // own row.
    const bool snap = Mode().GetSnap();
    for (const tPopupCase& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        host.chosen = int32_t(c.chosen);
        // Event 9 opens the menu and the host answers within the call, so the new view can be read
        // straight away.
        Control().FireEditorEvent(9);
        EXPECT_EQ(Control().GetViewIndex(), c.view);
        // "&Top" shares Snap's id and is no Snap.
        EXPECT_EQ(Mode().GetSnap(), snap);
        EXPECT_EQ(Mode().GetButtonCheck(kEffectCmdSnap), snap ? 1 : 0);
    }
    // This is the menu of the last row. The ids 29426 to 29433 are the view choices handled on the
    // spot; no item carries a check, not even the one for the current view.
    EXPECT_EQ(host.shown, "\"&View\"\n  [ ] \"&Left\" 29426\n  [ ] \"&Right\" 29427\n  [ ] \"&Front\" 29428\n"
                          "  [ ] \"&Back\" 29429\n  [ ] \"&Top\" 29430\n  [ ] \"B&ottom\" 29431\n"
                          "  [ ] \"&Perspective\" 29432\n  [ ] \"&Game\" 29433\n\"Scene\"\n  [ ] \"&Clear\" 29516\n"
                          "  ----\n  [ ] \"Load &background...\" 29515\n  [ ] \"&Load model...\" 29513\n  ----\n"
                          "  [ ] \"Model &delete\\tDel\" 29514\n----\n[ ] \"&Properties\" 29434\n");

    // Any other choice goes to the frame as its command: the editor's property window opens.
    const int32_t view = Control().GetViewIndex();
    host.chosen = int32_t(kEffectCmdEditorProperties);
    // Event 18 opens the same menu as event 9. The choice needs the command target in the frame's
    // route to have any effect.
    Control().FireEditorEvent(18);
    EXPECT_TRUE(GetPropertyWindowManager().IsShowing(&Mode()));
    EXPECT_EQ(Control().GetViewIndex(), view);
    // Dismissed: nothing changes.
    host.chosen = 0;
    Control().FireEditorEvent(38);
    EXPECT_EQ(Control().GetViewIndex(), view);
    Mode().Leave();
}

TEST(EffectEditorMenus, CopyMenuItemsKeepsPopUpsSeparatorsStatesAndTexts)
{
    // The source combines a pop-up inside a pop-up, a separator, a greyed and a checked item, and
    // a text with a tab before its key name.
    Platform::Menu source;
    Platform::Menu& view = source.AppendPopup("&View");
    view.AppendItem(1, "&Left");
    view.AppendItem(2, "&Right", Platform::kMenuItemGrayed);
    Platform::Menu& deeper = view.AppendPopup("More");
    deeper.AppendItem(3, "&Deep", Platform::kMenuItemChecked);
    source.AppendSeparator();
    source.AppendItem(4, "");
    source.AppendItem(5, "&Properties\tSpace");
    Platform::Menu target;
    // An item that is there beforehand shows that the copy adds to the target and does not replace
    // its contents.
    target.AppendItem(9, "Kept");
    CopyMenuItems(target, source);
    std::string copied;
    target.Dump(copied, 0);
    std::string original;
    source.Dump(original, 0);
    // Both dumps start at depth 0, so after the line of the kept item the copy must match the
    // source character for character.
    EXPECT_EQ(copied, "[ ] \"Kept\" 9\n" + original);
    // Two equal dumps would prove little if Dump left the states out, so these last checks make
    // sure that it prints the greyed and the checked item as such.
    EXPECT_NE(original.find("[ ] \"&Right\" 2 greyed"), std::string::npos) << original;
    EXPECT_NE(original.find("[x] \"&Deep\" 3"), std::string::npos) << original;
}
