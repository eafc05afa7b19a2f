// The level editor's entities pane as a person uses it, drawn by the front end on OpenGL, against a
// committed PNG among the editors' pictures (Platform/Ui/ImGui/tests/data) within the references' tolerance:
// the sample level's entity names filed in test folders, tank1 locked and truck1 hidden by the pane's own
// menu, then the menu open again on tower1. Run it with QV_IMGUI_WRITE_REFERENCE=<folder> and look at the
// picture before committing it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/ObjectLists/EntityListTree.h"
#include "Libs/Editor/ObjectLists/EntityPane.h"
#include "Libs/Editor/ObjectLists/ItemFolderCommands.h"
#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Editor/tests/BoxedEntities.h"
#include "Platform/Gfx/Gl/tests/GlTestDevice.h"
#include "Platform/Ui/ImGui/ImGuiModalHost.h"
#include "Platform/Ui/ImGui/tests/ImGuiTestSupport.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr TestSupport::tImageTolerance kPaneTolerance{16, 0.004};
constexpr uint32_t kPaneViewColour = 0xFF3A6EA5u;

// The running world of the editor's tests, held beside the drawn frame.
class PaneWorld : public EditorTest::BoxedWorldFixture
{
public:
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    using BoxedWorldFixture::MakeWith;

private:
    void TestBody() override {}
};

class ObjectListPanePictureTest : public UiTest::ImGuiFrameTest
{
protected:
    void SetUp() override
    {
        backend = Platform::SharedGlBackend();
        if (!backend)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        m_World.Start();
        ImGuiFrameTest::SetUp();
        host.EnableCallLog(false);
        m_Previous = SetObjectListBarFactory(nullptr);
        InstallObjectListBar();
        m_Ctrl = std::make_unique<cEditorCtrl>();
        m_Ctrl->Activate();
        SetObjectListUndoStack(m_History.get());
        m_Folders.Register();
        m_Items.Register();
    }
    void TearDown() override
    {
        if (!backend)
            return;
        m_Items.Unregister();
        m_Folders.Unregister();
        SetObjectListUndoStack(nullptr);
        m_History.reset();
        m_Ctrl->Deactivate();
        m_Ctrl.reset();
        SetObjectListBarFactory(m_Previous);
        ImGuiFrameTest::TearDown();
        m_World.Stop();
    }
    // A left click on the row to select it, then a right click; the steps act in the menu's frames.
    void RightClickRow(const std::string& path)
    {
        const Platform::UiPoint row = Middle(Drawn(path));
        Platform::Desktop& desktop = Platform::GetDesktop();
        desktop.SetCursorPosition(row);
        desktop.PressMouseButton(Platform::kVirtualKeyLeftButton);
        desktop.ReleaseMouseButton(Platform::kVirtualKeyLeftButton);
        driver.Pump();
        Draw();
        desktop.PressMouseButton(Platform::kVirtualKeyRightButton);
        desktop.ReleaseMouseButton(Platform::kVirtualKeyRightButton);
        driver.Pump();
        Draw();
    }
    void Draw()
    {
        device->Clear(0, nullptr, Platform::kGfxClearTarget | Platform::kGfxClearZBuffer, kPaneViewColour, 1.0f, 0);
        DrawOne();
    }
    TestSupport::tPicture Shown()
    {
        const Platform::GfxPresentParameters& params = device->PresentParameters();
        return TestSupport::PictureFromXrgb(Platform::FrontBufferPixels(*device), int(params.backBufferWidth),
                                            int(params.backBufferHeight));
    }

    PaneWorld m_World;
    tObjectListBarFactory m_Previous = nullptr;
    std::unique_ptr<cEditorCtrl> m_Ctrl;
    std::unique_ptr<cUndoStack> m_History = std::make_unique<cUndoStack>();
    cItemCommands m_Items;
    cFolderCommands m_Folders;
};

TEST_F(ObjectListPanePictureTest, TheEntitiesPaneWithALockedTankAHiddenTruckAndItsMenuOpen)
{
    struct Placed
    {
        const char* name;
        const char* path;
    };
    for (const Placed& placed : {Placed{"tank1", "Vehicles/Tanks"}, Placed{"truck1", "Vehicles/Trucks"},
                                 Placed{"truck2", "Vehicles/Trucks"}, Placed{"crate1", "Props"},
                                 Placed{"fence1", "Props"}, Placed{"tower1", ""}})
        m_World.MakeWith(placed.name, "rod1.boxmod", tVec3(0, 0, 0))->SetEditorHierarchyPath(placed.path);
    cEntityEditor pane(frame.get());
    pane.InstallCommands();
    pane.Refill();
    pane.Show(true);
    Platform::TreeControl& tree = pane.GetBar()->GetTree();
    for (Platform::TreeItem item : tree.GetAllItems())
        tree.Expand(item, Platform::TreeExpand::Expand);
    frame->RecalcLayout();
    driver.Pump();
    Platform::ImGuiModalHost modal(frontEnd);
    frontEnd.SetInteractive(true);
    Draw();

    const std::string tank = "Model/Entities/Root/Vehicles/Tanks/tank1";
    const std::string truck = "Model/Entities/Root/Vehicles/Trucks/truck1";
    ClickAt("Entities/Menu/Lock");
    RightClickRow(tank);
    EXPECT_TRUE(steps.empty());
    ClickAt("Entities/Menu/Hide");
    RightClickRow(truck);
    EXPECT_TRUE(steps.empty());
    ASSERT_EQ(m_History->GetCount(), 2);
    EXPECT_EQ(std::string(m_History->GetStep(0)->GetName().GetText()), "Lock");
    EXPECT_EQ(std::string(m_History->GetStep(1)->GetName().GetText()), "Hide");

    TestSupport::tPicture open;
    steps.push_back([](int32_t) {});
    steps.push_back([&](int32_t) {
        open = Shown();
        Platform::GetDesktop().PressKey(Platform::kVirtualKeyEscape);
    });
    steps.push_back([](int32_t) { Platform::GetDesktop().ReleaseKey(Platform::kVirtualKeyEscape); });
    // On the tower below them, so that the menu leaves the tank's and the truck's rows in sight.
    RightClickRow("Model/Entities/Root/tower1");
    EXPECT_TRUE(steps.empty());
    for (Platform::TreeItem item : tree.GetAllItems())
    {
        const std::string text = tree.GetItemText(item);
        const uint32_t expected = text == "tank1" ? kEntityItemColourLocked
                                  : text == "truck1" ? kEntityItemColourHidden
                                                     : kEntityItemColourPlain;
        EXPECT_EQ(tree.GetItemColor(item), expected) << text;
    }
    TestSupport::CompareWithReference(open, std::string(QV_EDITOR_PICTURES_DIR), "editor-object-list",
                                      "QV_IMGUI_WRITE_REFERENCE", kPaneTolerance);
    pane.RemoveCommands();
}
} // namespace
