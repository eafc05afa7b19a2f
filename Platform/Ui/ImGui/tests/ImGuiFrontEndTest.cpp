#include <gtest/gtest.h>

#include "Platform/Ui/Controls.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/System/StopSignals.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Dialogs.h"
#include "Platform/Ui/ImGui/ImGuiModalHost.h"
#include "Platform/Ui/ImGui/tests/ImGuiTestSupport.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/TreeControl.h"
#include "Platform/Ui/tests/UiTestSupport.h"

namespace UiTest
{
namespace
{
using namespace Platform;

std::string RectText(const UiRect& rect)
{
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " + std::to_string(rect.right) + " " +
           std::to_string(rect.bottom);
}

bool Inside(const UiRect& inner, const UiRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

class ImGuiFrontEndTest : public ImGuiFrameTest
{
  protected:
    // A checked tool button docked at the top, a floating bar, a status bar with its text.
    void MakeFurniture()
    {
        GetResources().AddStrings(std::vector<StringEntry>{{kCapsIndicator, "CAP"}});
        ToolBar& tools = MakeToolBar("Transform", {kGrid, 0, kSave});
        tools.SetButtonStyle(0, kButtonCheck);
        tools.SetButtonText(0, "Show the grid\nGrid");
        tools.SetButtonText(2, "Save the level\nSave");
        Dock().DockControlBar(tools, DockSite::Top);
        ToolBar& snap = MakeToolBar("Snap", {kSnapHalf});
        snap.SetButtonText(0, "Half a cell\nHalf");
        Dock().FloatControlBar(snap, {400, 300});
        status.CreateBar(frame->GetHandle(), "Status", kDockBottom, 0xE801);
        const uint32_t panes[] = {0, kCapsIndicator};
        status.SetIndicators(panes, GetResources());
        Dock().SetStatusBar(&status);
        status.SetPaneText(0, "Ready");
        driver.Pump();
    }

    // The scissor rectangles of the frame's draws, as the device's call log recorded them.
    std::vector<std::string> Scissors() const
    {
        std::vector<std::string> rects;
        for (const GfxCall& call : host.Calls())
            if (call.name == "SetScissorRect")
                rects.push_back(call.arguments);
        return rects;
    }

    StatusBar status;
};

// The frame's furniture is drawn where the model lays it, with its texts and states: the menu bar's titles
// in the strip, a checked tool button and a greyed one in the docked bar, the floating bar in its frame,
// the status text in its pane; each drawn through the device cut to its bar, with the font atlas as the
// texture, and the device's states given back as they were.
TEST_F(ImGuiFrontEndTest, TheFramesFurnitureGivesTheExpectedDrawCommands)
{
    MakeFurniture();
    device->SetRenderState(kGfxRsLighting, 1);
    host.ClearCalls();
    DrawOne();

    const UiRect strip{0, 0, 640, kMenuBarHeight};
    for (const char* title : {"Model/Menu/File", "Model/Menu/View", "Model/Menu/Edit"})
    {
        EXPECT_TRUE(Inside(Drawn(title).rect, strip)) << title << " at " << RectText(Drawn(title).rect);
        EXPECT_EQ(RectText(Drawn(title).clip), RectText(strip));
    }
    EXPECT_LT(Drawn("Model/Menu/File").rect.right, Drawn("Model/Menu/View").rect.right);
    EXPECT_EQ(Drawn("Model/Menu/View").text, "View");

    ToolBar& tools = static_cast<ToolBar&>(*bars[0]);
    const UiRect barRect = InFrame(tools.GetHandle());
    const ImGuiDrawnItem& grid = Drawn("Model/Transform/Grid");
    EXPECT_EQ(grid.check, 1);
    EXPECT_TRUE(grid.enabled);
    const UiRect button = tools.GetButtonRect(0);
    EXPECT_EQ(RectText(grid.rect), RectText({barRect.left + button.left, barRect.top + button.top,
                                             barRect.left + button.right, barRect.top + button.bottom}));
    EXPECT_EQ(RectText(grid.clip), RectText(barRect));
    EXPECT_FALSE(Drawn("Model/Transform/Save").enabled);

    const ImGuiDrawnItem& half = Drawn("Model/Snap/Half");
    EXPECT_TRUE(Inside(half.rect, Drawn("Snap").rect)) << RectText(half.rect) << " outside " << RectText(Drawn("Snap").rect);
    EXPECT_EQ(RectText(half.clip), RectText(InFrame(bars[1]->GetHandle())));

    const ImGuiDrawnItem& ready = Drawn("Model/Status/0");
    EXPECT_EQ(ready.text, "Ready");
    EXPECT_TRUE(Inside(ready.rect, InFrame(status.GetHandle())));
    EXPECT_EQ(Drawn("Model/Status/1").text, "");

    // Every bar is a clip rectangle of its own; the main pane is no draw's.
    const std::vector<std::string> scissors = Scissors();
    for (const UiRect& cut : {strip, barRect, InFrame(bars[1]->GetHandle()), ready.clip})
        EXPECT_NE(std::find(scissors.begin(), scissors.end(), RectText(cut)), scissors.end()) << RectText(cut);
    EXPECT_EQ(std::find(scissors.begin(), scissors.end(), RectText(frame->GetMainPaneRect())), scissors.end());
    const ImGuiRenderCounts& counts = frontEnd.GetRenderCounts();
    EXPECT_EQ(host.CountCalls("DrawIndexedPrimitive"), int32_t(counts.drawCalls));
    EXPECT_GE(counts.drawCalls, 4u);
    EXPECT_GT(counts.vertices, 0u);
    EXPECT_EQ(host.CountCalls("CreateTexture"), 1); // the font atlas
    EXPECT_EQ(counts.textureChanges, 1u);
    EXPECT_EQ(host.LastCall("SetTexture")->arguments, "stage 0, none");

    EXPECT_EQ(device->State().renderStates[kGfxRsLighting], 1u);
    EXPECT_EQ(device->State().renderStates[kGfxRsScissorTestEnable], 0u);
    EXPECT_EQ(device->State().renderStates[kGfxRsAlphaBlendEnable], 0u);
    EXPECT_EQ(device->State().textures[0], nullptr);

    // A second frame makes no new resource.
    host.ClearCalls();
    DrawOne();
    EXPECT_EQ(host.CountCalls("CreateTexture") + host.CountCalls("CreateVertexBuffer") + host.CountCalls("CreateIndexBuffer"), 0);
}

// A window opened on the desktop beside the frame (a property window) is drawn as its frame, caption and
// children's texts at its place; the frame's main pane, the 3D view, is not drawn over.
TEST_F(ImGuiFrontEndTest, AnotherWindowIsDrawnAsItsFrameAndTextsAndThePaneIsNot)
{
    WindowCreation properties;
    properties.text = "Properties";
    properties.style = kStyleOverlappedWindow | kStyleVisible;
    properties.rect = {300, 300, 500, 450};
    const WindowId window = GetDesktop().CreateWindow(properties);
    ASSERT_NE(window, kNoWindow);
    for (const char* text : {"Health", "Armour"})
    {
        WindowCreation row;
        row.parent = window;
        row.text = text;
        row.style = kStyleChild | kStyleVisible;
        row.rect = {4, text[0] == 'H' ? 4 : 30, 150, text[0] == 'H' ? 24 : 50};
        ASSERT_NE(GetDesktop().CreateWindow(row), kNoWindow);
    }
    DrawOne();
    const UiPoint corner = frontEnd.ScreenToPicture({300, 300});
    EXPECT_EQ(RectText(Drawn("Properties").rect), RectText({corner.x, corner.y, corner.x + 200, corner.y + 150}));
    EXPECT_TRUE(Inside(Drawn("Health").rect, Drawn("Properties").rect));
    EXPECT_LT(Drawn("Health").rect.top, Drawn("Armour").rect.top);
    EXPECT_EQ(frontEnd.FindDrawnItem("view"), nullptr);
    GetDesktop().DestroyWindow(window);
    DrawOne();
    EXPECT_EQ(frontEnd.FindDrawnItem("Properties"), nullptr);
}

// The frame's picture is drawn under every window, so a click on the picture that raises the frame leaves
// it under them in the order too: the next click on a window drawn over the picture reaches that window.
TEST_F(ImGuiFrontEndTest, AWindowDrawnOverThePictureTakesTheClicksAfterTheFrameWasRaised)
{
    WindowCreation properties;
    properties.text = "Properties";
    properties.style = kStyleOverlappedWindow | kStyleVisible;
    properties.rect = {300, 300, 500, 450};
    const WindowId window = GetDesktop().CreateWindow(properties);
    ASSERT_NE(window, kNoWindow);
    DrawOne();
    GetDesktop().SetWindowPosition(frame->GetHandle(), kPlaceTop, 0, 0, 0, 0, kPlaceNoMove | kPlaceNoSize);
    ASSERT_NE(GetDesktop().GetTopLevel(GetDesktop().WindowFromPoint({400, 400})), window) << "raised over it";
    DrawOne();
    EXPECT_EQ(GetDesktop().GetTopLevel(GetDesktop().WindowFromPoint({400, 400})), window);
    EXPECT_NE(frontEnd.FindDrawnItem("Properties"), nullptr);
    GetDesktop().DestroyWindow(window);
}

// A check box in a docked bar is drawn on its slot, and a person's click on the drawn box checks it.
TEST_F(ImGuiFrontEndTest, ABoxInABarIsDrawnOnItsSlotAndAClickOnItChecksIt)
{
    MakeFurniture();
    ToolBar& tools = static_cast<ToolBar&>(*bars[0]);
    ButtonControl box;
    ASSERT_TRUE(box.CreateControl(tools.GetHandle(), 1503, "Z", {0, 0, 40, 20}));
    box.SetKind(ButtonKind::Check);
    ASSERT_EQ(tools.InsertControl(1, box, 40), 1);
    frame->RecalcLayout();
    DrawOne();
    const ImGuiDrawnItem& drawn = Drawn("Transform/1503");
    EXPECT_EQ(drawn.text, "Z");
    EXPECT_EQ(drawn.rect.Width(), 40);
    EXPECT_TRUE(Inside(drawn.rect, Drawn("Model/Transform/Grid").clip));
    EXPECT_EQ(drawn.rect.left, Drawn("Model/Transform/Grid").rect.right); // right after the first button
    driver.Click(Middle(drawn));
    DrawOne();
    EXPECT_EQ(box.GetCheck(), 1);
    EXPECT_EQ(Drawn("Transform/1503").check, 1);
    box.DestroyWindow();
}

// The person's size for the frame re-lays the bars, and the next frame draws them where they went.
TEST_F(ImGuiFrontEndTest, AResizeRedrawsTheBarsWhereTheLayoutPutThem)
{
    MakeFurniture();
    DrawOne();
    const UiRect before = Drawn("Model/Status/0").rect;
    driver.Resize(800 + 12, 600 + 31);
    DrawOne();
    const UiRect after = Drawn("Model/Status/0").rect;
    EXPECT_EQ(after.bottom - before.bottom, 120);
    EXPECT_EQ(after.right - before.right, 160);
    EXPECT_EQ(RectText(Drawn("Model/Transform/Grid").clip), RectText(InFrame(bars[0]->GetHandle())));
}

// A person dragging a docked bar by its drawn gripper moves it through the dock manager: let go over the
// view it floats there, and the next frame draws it in its floating frame; dragged to the left edge it
// docks there.
TEST_F(ImGuiFrontEndTest, DraggingABarsDrawnGripperFloatsAndDocksItThroughTheDockManager)
{
    MakeFurniture();
    DrawOne();
    ToolBar& tools = static_cast<ToolBar&>(*bars[0]);
    const UiRect bar = Drawn("Model/Transform/Grid").clip;
    const UiPoint gripper = frontEnd.PictureToScreen({bar.left + kBarGripper / 2, (bar.top + bar.bottom) / 2});
    driver.Drag(gripper, frontEnd.PictureToScreen({300, 200}));
    EXPECT_TRUE(Dock().GetPlacement(tools).floating);
    DrawOne();
    const ImGuiDrawnItem& grid = Drawn("Model/Transform/Grid");
    EXPECT_TRUE(Inside(grid.rect, Drawn("Transform").rect)) << RectText(grid.rect) << " outside the floating frame";
    EXPECT_EQ(RectText(grid.clip), RectText(InFrame(tools.GetHandle())));

    // Back by the floating frame's caption is the frame's own; dock it by the manager as a drop would.
    ASSERT_TRUE(Dock().DropBar(tools, frontEnd.PictureToScreen({2, 200})));
    frame->RecalcLayout();
    DrawOne();
    EXPECT_EQ(Dock().GetPlacement(tools).site, DockSite::Left);
    EXPECT_EQ(frontEnd.FindDrawnItem("Transform"), nullptr);
    EXPECT_EQ(Drawn("Model/Transform/Grid").clip.left, 0);
}

// A press on a drawn menu title opens the menu loop in nested frames: the greyed item takes no click,
// the hovered title's popup takes over, and a click on a drawn item gives the frame its command once.
TEST_F(ImGuiFrontEndTest, AClickAtADrawnMenuItemGivesTheFrameThatCommandOnce)
{
    ImGuiModalHost modal(frontEnd);
    std::vector<std::string> opened;
    modal.SetOpenReport([&opened](const std::string& line) { opened.push_back(line); });
    frontEnd.SetInteractive(true);
    DrawOne();
    const bool grid = frame->grid;
    // The press that opened the loop is let go over its title.
    steps.push_back([](int32_t) { GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton); });
    steps.push_back([this](int32_t depth) {
        EXPECT_EQ(depth, 1);
        EXPECT_EQ(Drawn("Model/Menu/File/Save").enabled, false);
        EXPECT_EQ(frontEnd.FindDrawnItem("Model/Menu/View/Grid"), nullptr);
    });
    ClickAt("Model/Menu/File/Save");
    steps.push_back([this](int32_t) { GetDesktop().SetCursorPosition(Middle(Drawn("Model/Menu/View"))); });
    steps.push_back([this](int32_t) { EXPECT_EQ(Drawn("Model/Menu/View/Grid").check, 1); });
    ClickAt("Model/Menu/View/Grid");
    GetDesktop().SetCursorPosition(Middle(Drawn("Model/Menu/File")));
    GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
    driver.Pump();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(frame->Ran(kSave), 0);
    EXPECT_EQ(frame->Ran(kGrid), 1);
    EXPECT_NE(frame->grid, grid);
    EXPECT_EQ(modal.GetDeepestNesting(), 1);
    EXPECT_EQ(frontEnd.GetNestedDepth(), 0);
    // Each title is told once as it opens, and its drop-down once its items stand, where they show.
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "menu \"&File\"", "drop-down \"&File\": \"&New\" at 56,33; \"&Save\" at 56,50; \"E&xit\" at 56,71",
                          "menu \"&View\"", "drop-down \"&View\": \"&Grid\" at 91,33; \"&Mode\" at 91,50"}));
}

// A sub-menu opens as the pointer rests on its item, in the menu loop and in a pop-up at a point alike,
// and a click on one of its items gives that command once; its greyed item takes no click.
TEST_F(ImGuiFrontEndTest, ASubMenuOpensUnderThePointerAndItsItemIsChosen)
{
    ImGuiModalHost modal(frontEnd);
    std::vector<std::string> opened;
    modal.SetOpenReport([&opened](const std::string& line) { opened.push_back(line); });
    frontEnd.SetInteractive(true);
    DrawOne();
    const auto restOn = [this](std::string path) {
        steps.push_back([this, path](int32_t) { GetDesktop().SetCursorPosition(Middle(Drawn(path))); });
        steps.push_back([](int32_t) {});
    };
    steps.push_back([](int32_t) { GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton); });
    restOn("Model/Menu/View/Mode");
    ClickAt("Model/Menu/View/Mode/Move");
    GetDesktop().SetCursorPosition(Middle(Drawn("Model/Menu/View")));
    GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
    driver.Pump();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(frame->Ran(kMoveMode), 1);
    EXPECT_EQ(frame->Ran(kGrid), 0);

    // The pop-up the effect editor's view shows: items of its own, then a sub-menu with a greyed item.
    Menu views;
    views.AppendItem(kGrid, "&Grid");
    Menu& mode = views.AppendPopup("&Mode");
    mode.AppendItem(kSelectMode, "&Select");
    mode.AppendItem(kRotateMode, "&Rotate");
    mode.EnableItem(kSelectMode, false);
    UiRect modeRect, rotateRect;
    for (const char* path : {"Model/Menu/Mode/Select", "Model/Menu/Mode/Rotate"})
    {
        restOn("Model/Menu/Mode");
        steps.push_back([](int32_t) {});
        steps.push_back([&, this](int32_t) {
            modeRect = Drawn("Model/Menu/Mode").rect;
            rotateRect = Drawn("Model/Menu/Mode/Rotate").rect;
        });
        ClickAt(path);
        // A greyed item leaves the pop-up open: Escape closes it.
        if (path == std::string("Model/Menu/Mode/Select"))
            steps.push_back([](int32_t) { GetDesktop().PressKey(kVirtualKeyEscape); });
        const int32_t chosen = TrackPopupMenu(views, kTrackReturnCommand, frontEnd.PictureToScreen({100, 100}), frame->GetHandle());
        GetDesktop().ReleaseKey(kVirtualKeyEscape);
        EXPECT_TRUE(steps.empty()) << path;
        EXPECT_EQ(chosen, path == std::string("Model/Menu/Mode/Select") ? 0 : int32_t(kRotateMode)) << path;
        steps.clear();
    }
    // Where the pop-up's and its sub-menu's items stood was told, for a person's script to aim at.
    const auto toldInside = [&opened](const std::string& level, const std::string& item, const UiRect& rect) {
        // The last one told: the bar's own "&Mode" came first.
        for (const std::string& line : std::vector<std::string>(opened.rbegin(), opened.rend()))
            if (line.rfind(level + ": ", 0) == 0)
                if (const size_t at = line.find("\"" + item + "\" at "); at != std::string::npos)
                {
                    int x = -1, y = -1;
                    std::sscanf(line.c_str() + at + item.size() + 6, "%d,%d", &x, &y);
                    return x > rect.left && x < rect.right && y > rect.top && y < rect.bottom;
                }
        return false;
    };
    EXPECT_TRUE(toldInside("pop-up menu", "&Mode", modeRect)) << ::testing::PrintToString(opened);
    EXPECT_TRUE(toldInside("sub-menu \"&Mode\"", "&Rotate", rotateRect)) << ::testing::PrintToString(opened);
}

// F10 keeps opening the desktop's menu loop, drawn with the first title's popup open, and Escape closes it
// choosing nothing; a drop-down button's arrow opens its menu through the modal host below the button,
// and the item clicked there goes to the frame.
TEST_F(ImGuiFrontEndTest, FTenOpensTheMenuLoopAndADropDownArrowItsMenuInNestedFrames)
{
    ImGuiModalHost modal(frontEnd);
    frontEnd.SetInteractive(true);
    Menu snapMenu;
    snapMenu.AppendItem(kSnapHalf, "&Half");
    snapMenu.AppendItem(kSnapWhole, "&Whole");
    ToolBar& snap = MakeToolBar("Snap", {kSnapMenu});
    snap.SetButtonText(0, "Snap\nSnap");
    snap.SetButtonStyle(0, kButtonDropDown);
    snap.SetDropDownMenu(0, &snapMenu);
    Dock().DockControlBar(snap, DockSite::Top);
    driver.Pump();
    DrawOne();

    steps.push_back([this](int32_t) {
        EXPECT_EQ(Drawn("Model/Menu/File/New").enabled, true);
        EXPECT_EQ(frontEnd.FindDrawnItem("Model/Menu/View/Grid"), nullptr);
        GetDesktop().PressKey(kVirtualKeyEscape);
    });
    steps.push_back([](int32_t) { GetDesktop().ReleaseKey(kVirtualKeyEscape); });
    GetDesktop().SetFocus(frame->GetHandle());
    driver.Key(kVirtualKeyF10);
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(frame->ran.empty());
    // Without a menu bar the loop opens nothing: no nested frame is drawn.
    frame->SetMenu(nullptr);
    const int32_t drawn = nestedFrames;
    driver.Key(kVirtualKeyF10);
    EXPECT_EQ(nestedFrames, drawn);
    frame->SetMenu(menu.get());
    DrawOne();

    const UiRect arrow = Drawn("Model/Snap/Snap").rect;
    steps.push_back([](int32_t) { GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton); });
    steps.push_back([this, arrow](int32_t) {
        EXPECT_GE(Drawn("Model/Menu/Whole").rect.top, arrow.bottom - 1);
    });
    ClickAt("Model/Menu/Whole");
    GetDesktop().SetCursorPosition(frontEnd.PictureToScreen({arrow.right - 3, (arrow.top + arrow.bottom) / 2}));
    GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
    driver.Pump();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(frame->Ran(kSnapWhole), 1);
    EXPECT_EQ(frame->Ran(kSnapHalf), 0);
}

// Keys, characters and presses go where the desktop sends them while the front end draws: typed
// characters to the focused window, a press on a tool button to its bar (the frame runs the command)
// and never to the 3D view's pane under the furniture.
TEST_F(ImGuiFrontEndTest, TypedCharactersAndPressesReachTheModelsWindowsNotThePane)
{
    MakeFurniture();
    Recorder pane;
    const WindowId paneWindow = GetDesktop().GetChildWithId(frame->GetHandle(), kFirstPaneId);
    GetDesktop().SetWindowProcedure(paneWindow, &pane);
    Recorder edit;
    WindowCreation creation;
    creation.parent = paneWindow;
    creation.style = kStyleChild | kStyleVisible;
    creation.rect = {10, 10, 110, 30};
    creation.procedure = &edit;
    const WindowId editWindow = GetDesktop().CreateWindow(creation);
    GetDesktop().SetFocus(editWindow);
    DrawOne();
    driver.Type("ab");
    DrawOne();
    const std::vector<Received> typed = edit.Only({kMessageChar});
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed[1].wParam, uintptr_t('b'));

    const bool grid = frame->grid;
    driver.Click(Middle(Drawn("Model/Transform/Grid")));
    DrawOne();
    EXPECT_EQ(frame->Ran(kGrid), 1);
    EXPECT_NE(frame->grid, grid);
    EXPECT_EQ(Drawn("Model/Transform/Grid").check, frame->grid ? 1 : 0);
    EXPECT_TRUE(pane.Only({kMessageLButtonDown, kMessageLButtonUp}).empty());
    GetDesktop().DestroyWindow(editWindow);
    GetDesktop().SetWindowProcedure(paneWindow, nullptr);
}

// A message box opened during a frame is answered by a click in its nested frame; one opened by a
// dialog's OK (saving over a file that is there) nests a level deeper and is answered there; without a
// person to answer the headless defaults come back at once.
TEST_F(ImGuiFrontEndTest, AMessageBoxIsAnsweredByAClickInsideItsNestedFrameAndNestsOverADialog)
{
    ImGuiModalHost modal(frontEnd);
    std::vector<std::string> opened;
    modal.SetOpenReport([&opened](const std::string& line) { opened.push_back(line); });
    DrawOne();
    EXPECT_EQ(ShowMessageBox(frame->GetHandle(), "Save changes?", "Model", kBoxYesNoCancel), kAnswerYes);
    EXPECT_EQ(nestedFrames, 0);

    frontEnd.SetInteractive(true);
    steps.push_back([this](int32_t depth) {
        EXPECT_EQ(depth, 1);
        EXPECT_EQ(Drawn("MessageBox/Text").text, "Save changes?");
    });
    QuickClickAt("MessageBox/No");
    EXPECT_EQ(ShowMessageBox(frame->GetHandle(), "Save changes?", "Model", kBoxYesNoCancel), kAnswerNo);
    EXPECT_TRUE(steps.empty());

    TemporaryDirectory folder;
    const std::string existing = folder.GetPath() + "/Sample.level";
    std::FILE* file = std::fopen(existing.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    ClickAt("FileDialog/OK");
    steps.push_back([this](int32_t depth) {
        EXPECT_EQ(depth, 2);
        EXPECT_NE(Drawn("MessageBox/Text").text.find("already exists"), std::string::npos);
        EXPECT_EQ(Drawn("FileDialog/Name").text, frontEnd.FindDrawnItem("FileDialog/Name")->text);
    });
    ClickAt("MessageBox/Yes");
    std::string path = existing;
    EXPECT_TRUE(ChooseFile(true, frame->GetHandle(), "Save Level", "Levels (*.level)|*.level||", "level", path));
    EXPECT_EQ(path, existing);
    EXPECT_EQ(modal.GetDeepestNesting(), 2);
    EXPECT_TRUE(steps.empty());
    // The file dialog tells it opened, a script then types its name; the boxes are told on standard error.
    EXPECT_EQ(opened, std::vector<std::string>{"save-file dialog"});

    // Escape cancels the dialog.
    steps.push_back([](int32_t) { GetDesktop().PressKey(kVirtualKeyEscape); });
    steps.push_back([](int32_t) { GetDesktop().ReleaseKey(kVirtualKeyEscape); });
    uint32_t colour = 0x00204080;
    EXPECT_FALSE(ChooseColour(frame->GetHandle(), colour));
    EXPECT_EQ(colour, 0x00204080u);
}
// A dialog of ours run modally: a name field, OK and Cancel; the field's text is kept at OK.
class ImGuiNameDialog final : public ModalDialog
{
  public:
    static DialogTemplate Layout()
    {
        DialogTemplate layout;
        layout.style = kStylePopup | kStyleCaption | kStyleSystemMenu | kStyleVisible;
        layout.rect = {0, 0, 160, 60};
        layout.caption = "Name it";
        layout.controls.push_back({"Edit", "", 10, {8, 8, 152, 22}, 0});
        layout.controls.push_back({"Button", "OK", kDialogOk, {30, 36, 80, 50}, 0});
        layout.controls.push_back({"Button", "Cancel", kDialogCancel, {90, 36, 140, 50}, 0});
        return layout;
    }
    std::string name = "tank";
    EditControl field;
    ButtonControl ok;
    ButtonControl cancel;

  protected:
    void DoDataExchange(DataExchange& exchange) override
    {
        exchange.Control(10, field);
        exchange.Control(kDialogOk, ok);
        exchange.Control(kDialogCancel, cancel);
        exchange.Text(10, name);
    }
};

// A person works a modal dialog of ours in the drawn desktop's nested frames: it is drawn with its
// controls, typing reaches its focused field, the frame behind is disabled and a click on it goes nowhere,
// and its OK ends it with the typed name; Escape cancels it. Without a person it is cancelled at once.
TEST_F(ImGuiFrontEndTest, AModalDialogOfOursIsWorkedInNestedFramesUntilItsOkOrEscape)
{
    ImGuiModalHost modal(frontEnd);
    std::vector<std::string> opened;
    modal.SetOpenReport([&opened](const std::string& line) { opened.push_back(line); });
    DrawOne();
    {
        ImGuiNameDialog headless;
        EXPECT_EQ(headless.RunModal(ImGuiNameDialog::Layout(), 0), kDialogCancel);
        EXPECT_EQ(nestedFrames, 0);
    }
    frontEnd.SetInteractive(true);
    ImGuiNameDialog dialog;
    UiRect fieldRect;
    steps.push_back([this, &fieldRect](int32_t depth) {
        EXPECT_EQ(depth, 1);
        EXPECT_EQ(Drawn("Name it/10").text, "tank");
        fieldRect = Drawn("Name it/10").rect;
        EXPECT_FALSE(GetDesktop().IsEnabled(frame->GetHandle())) << "the frame behind takes presses";
        for (const char* c = "1"; *c; ++c)
            GetDesktop().TypeCharacter(uint8_t(*c));
    });
    // The frame's tool button behind the dialog takes no click.
    steps.push_back([this](int32_t) {
        GetDesktop().SetCursorPosition(Middle(Drawn("Model/Menu/View")));
        GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
    });
    steps.push_back([](int32_t) { GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton); });
    ClickAt("Name it/1");
    EXPECT_EQ(dialog.RunModal(ImGuiNameDialog::Layout(), 0), kDialogOk);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(dialog.name, "tank1");
    EXPECT_EQ(modal.GetDeepestNesting(), 1);
    EXPECT_EQ(frontEnd.GetNestedDepth(), 0);
    EXPECT_TRUE(frame->ran.empty());
    EXPECT_TRUE(GetDesktop().IsEnabled(frame->GetHandle()));

    steps.push_back([](int32_t) {});
    steps.push_back([](int32_t) { GetDesktop().PressKey(kVirtualKeyEscape); });
    steps.push_back([](int32_t) { GetDesktop().ReleaseKey(kVirtualKeyEscape); });
    ImGuiNameDialog escaped;
    EXPECT_EQ(escaped.RunModal(ImGuiNameDialog::Layout(), 0), kDialogCancel);
    EXPECT_TRUE(steps.empty());
    steps.clear();
    // Each run a person was shown was told, with where its client area begins in the picture (the
    // field stands there at its template's place); the headless one was not.
    ASSERT_EQ(opened.size(), 2u);
    for (const std::string& line : opened)
        EXPECT_EQ(line.rfind("dialog \"Name it\" at ", 0), 0u) << line;
    int x = -1, y = -1;
    ASSERT_EQ(std::sscanf(opened[0].c_str() + opened[0].find("client at "), "client at %d,%d", &x, &y), 2) << opened[0];
    const UiRect field = DialogUnitsToPixels({8, 8, 152, 22});
    EXPECT_EQ(RectText(fieldRect), RectText({x + field.left, y + field.top, x + field.right, y + field.bottom}));
}

// In a nested frame the person's typing reaches the dialog's focused name field, character by character
// (one poll may hold many), and Return opens the file so named in the folder shown, the default extension
// added; a name that is not there is told in a box over the dialog, and the dialog stays.
TEST_F(ImGuiFrontEndTest, TypedCharactersReachTheOpenDialogsNameAndReturnOpensIt)
{
    ImGuiModalHost modal(frontEnd);
    frontEnd.SetInteractive(true);
    DrawOne();
    TemporaryDirectory folder;
    const std::string existing = folder.GetPath() + "/Sample.level";
    std::FILE* file = std::fopen(existing.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const auto typeText = [](const char* text) {
        return [text](int32_t) {
            for (const char* c = text; *c; ++c)
                GetDesktop().TypeCharacter(uint8_t(*c));
        };
    };
    const auto press = [](uint32_t key) {
        return [key](int32_t) {
            GetDesktop().PressKey(key);
            GetDesktop().ReleaseKey(key);
        };
    };
    const auto wait = [](int32_t) {};

    steps.push_back(wait);
    steps.push_back(typeText("Missing.level"));
    steps.push_back(wait);
    steps.push_back(press(0x0D));
    steps.push_back([this](int32_t depth) {
        EXPECT_EQ(depth, 2);
        EXPECT_NE(Drawn("MessageBox/Text").text.find("File not found"), std::string::npos);
    });
    QuickClickAt("MessageBox/OK");
    // The frame the box is answered in is still its own.
    steps.push_back(wait);
    steps.push_back(wait);
    steps.push_back([this](int32_t depth) {
        EXPECT_EQ(depth, 1);
        EXPECT_EQ(Drawn("FileDialog/Name").text, "Missing.level");
    });
    steps.push_back(press(kVirtualKeyEscape));
    std::string path = folder.GetPath() + "/";
    EXPECT_FALSE(ChooseFile(false, frame->GetHandle(), "Open Level", "Levels (*.level)|*.level||", "level", path));
    EXPECT_TRUE(steps.empty());

    steps.push_back(wait);
    steps.push_back(typeText("Sample"));
    steps.push_back(wait);
    steps.push_back(press(0x0D));
    EXPECT_TRUE(ChooseFile(false, frame->GetHandle(), "Open Level", "Levels (*.level)|*.level||", "level", path));
    EXPECT_EQ(path, existing);
    EXPECT_TRUE(steps.empty());
}

// An open dialog asked to take any name returns one that is not there yet, with no box.
TEST_F(ImGuiFrontEndTest, AnOpenDialogForAnyNameTakesANameThatIsNotThere)
{
    ImGuiModalHost modal(frontEnd);
    frontEnd.SetInteractive(true);
    DrawOne();
    TemporaryDirectory folder;
    TypeThenReturn("Path.cam");
    std::string path = folder.GetPath() + "/";
    EXPECT_TRUE(ChooseFile(false, frame->GetHandle(), "Open", "Camera Files (*.cam)|*.cam||", "cam", path,
                           kFileDialogAnyName));
    EXPECT_EQ(path, folder.GetPath() + "/Path.cam");
    EXPECT_EQ(modal.GetDeepestNesting(), 1) << "no box over the dialog";
    EXPECT_TRUE(steps.empty());
}

// The editor's file rows give "*" as the default extension: a name without one is opened as typed.
TEST_F(ImGuiFrontEndTest, AWildcardDefaultExtensionIsNotAddedToTheTypedName)
{
    ImGuiModalHost modal(frontEnd);
    frontEnd.SetInteractive(true);
    DrawOne();
    TemporaryDirectory folder;
    const std::string existing = folder.GetPath() + "/README";
    std::FILE* file = std::fopen(existing.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    TypeThenReturn("README");
    std::string path = folder.GetPath() + "/";
    EXPECT_TRUE(ChooseFile(false, frame->GetHandle(), "", "All Files (*.*)|*.*||", "*", path));
    EXPECT_EQ(path, existing);
    EXPECT_EQ(modal.GetDeepestNesting(), 1) << "no \"File not found\" box";
    EXPECT_TRUE(steps.empty());
}

// Ctrl+C or SIGTERM while a box is open ends its loop with the default answer and leaves the request to the
// frame; a question on the way out (the close's) takes its default at once.
TEST_F(ImGuiFrontEndTest, AStopRequestEndsTheModalLoopsWithTheirDefaultAnswersAndLeavesItToTheFrame)
{
    ImGuiModalHost modal(frontEnd);
    frontEnd.SetInteractive(true);
    DrawOne();
    CatchStopSignals();
    ForgetStopRequests();
    steps.push_back([](int32_t) { std::raise(SIGTERM); });
    EXPECT_EQ(ShowMessageBox(frame->GetHandle(), "Save changes?", "Model", kBoxYesNoCancel | kBoxDefaultButton3),
              kAnswerCancel);
    EXPECT_EQ(nestedFrames, 1);
    EXPECT_TRUE(TakeStopRequest());
    EXPECT_EQ(ShowMessageBox(frame->GetHandle(), "Quit?", "Model", kBoxYesNo), kAnswerYes);
    EXPECT_EQ(nestedFrames, 1);
    ForgetStopRequests();
}
} // namespace

namespace
{
// A pane's bar: its dialog holds one tree.
class TreePaneBar : public DialogBar
{
  public:
    TreeControl tree;

  protected:
    void DoDataExchange(DataExchange& exchange) override { exchange.Control(1000, tree); }
};
} // namespace

// A docked dialog bar's tree is drawn as tree nodes, one drawn item a shown row named by its path; a
// person's click on a drawn button opens the folder and the next frame draws what lay inside, a click on a
// drawn text selects that item and the frame after shows it selected.
TEST_F(ImGuiFrontEndTest, ATreeInADialogBarIsDrawnAsNodesAndClicksOnThemReachTheTree)
{
    DialogTemplate layout;
    layout.style = kStyleChild;
    layout.rect = {0, 0, 120, 150};
    layout.caption = "Speech Actors";
    layout.controls.push_back({"SysListView32", "", 1000, {0, 0, 120, 150}, kStyleVisible});
    TreePaneBar bar;
    ASSERT_TRUE(bar.CreateDialogBar(frame->GetHandle(), layout, kDockRight, 12007));
    ASSERT_TRUE(bar.UpdateData(false));
    bar.tree.ModifyTreeStyle(0, kTreeHasButtons);
    bar.EnableDocking(kDockAny);
    Dock().AddBar(bar);
    Dock().DockControlBar(bar, DockSite::Right);
    const TreeItem root = bar.tree.InsertItem(kTreeRootItem, "Root");
    const TreeItem anna = bar.tree.InsertItem(root, "Anna");
    const TreeItem group = bar.tree.InsertItem(root, "Group");
    bar.tree.InsertItem(group, "Clara");
    bar.tree.Expand(root, TreeExpand::Expand);
    driver.Pump();
    DrawOne();
    for (const char* path : {"Model/Speech Actors/Root", "Model/Speech Actors/Root/Anna", "Model/Speech Actors/Root/Group"})
        EXPECT_TRUE(Inside(Drawn(path).rect, InFrame(bar.tree.GetHandle()))) << path;
    EXPECT_EQ(frontEnd.FindDrawnItem("Model/Speech Actors/Root/Group/Clara"), nullptr);
    EXPECT_EQ(Drawn("Model/Speech Actors/Root").check, 1);
    // Rows lie one below the other, a level further in.
    EXPECT_EQ(Drawn("Model/Speech Actors/Root/Group").rect.top - Drawn("Model/Speech Actors/Root/Anna").rect.top, kTreeRowHeight);
    EXPECT_EQ(Drawn("Model/Speech Actors/Root/Anna").rect.left - Drawn("Model/Speech Actors/Root").rect.left, kTreeIndent);

    const UiRect groupRow = Drawn("Model/Speech Actors/Root/Group").rect;
    driver.Click(frontEnd.PictureToScreen({groupRow.left - kTreeIndent / 2, (groupRow.top + groupRow.bottom) / 2}));
    EXPECT_TRUE(bar.tree.IsExpanded(group));
    driver.Advance(1000);
    driver.Click(Middle(Drawn("Model/Speech Actors/Root/Anna")));
    EXPECT_TRUE(bar.tree.IsSelected(anna));
    DrawOne();
    EXPECT_TRUE(Inside(Drawn("Model/Speech Actors/Root/Group/Clara").rect, InFrame(bar.tree.GetHandle())));
    EXPECT_EQ(Drawn("Model/Speech Actors/Root/Group").check, 1);
}
} // namespace UiTest
