// The speech-actor pane in its dock bar, drawn by the front end on OpenGL, against a committed PNG among
// the editors' pictures (Platform/Ui/ImGui/tests/data) within the references' tolerance: the bar docked at
// the frame's right with the root open, two actors and a folder with its own actor, one actor selected.
// Run it with QV_IMGUI_WRITE_REFERENCE=<folder> and look at the picture before committing it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Libs/Editor/ObjectLists/EntityListTree.h"
#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Editor/ObjectLists/SpeechActorEditor.h"
#include "Libs/Engine/Editor/SpeechActorList.h"
#include "Libs/Engine/Sound/SpeechActor.h"
#include "Platform/Gfx/Gl/tests/GlTestDevice.h"
#include "Platform/Ui/ImGui/tests/ImGuiTestSupport.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr TestSupport::tImageTolerance kPaneTolerance{16, 0.004};
constexpr uint32_t kPaneViewColour = 0xFF3A6EA5u;

class ObjectListBarPictureTest : public UiTest::ImGuiFrameTest
{
protected:
    void SetUp() override
    {
        backend = Platform::SharedGlBackend();
        if (!backend)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        ImGuiFrameTest::SetUp();
        host.EnableCallLog(false);
        m_Previous = SetObjectListBarFactory(nullptr);
        InstallObjectListBar();
        for (const char* name : {"Anna", "Boris"})
        {
            auto* actor = new cSpeechActor;
            actor->SetName(name);
            SpeechActorList().Add(actor);
        }
    }
    void TearDown() override
    {
        if (!backend)
            return;
        tSpeechActorList& actors = SpeechActorList();
        for (int32_t i = 0; i < actors.GetCount(); ++i)
            actors[i]->Destroy();
        actors.SetCount(0);
        SetObjectListBarFactory(m_Previous);
        ImGuiFrameTest::TearDown();
    }

    tObjectListBarFactory m_Previous = nullptr;
};

TEST_F(ObjectListBarPictureTest, TheSpeechActorPaneInItsDockBar)
{
    cSpeechActorEditor editor(frame.get());
    auto* bar = dynamic_cast<cObjectListBar*>(editor.GetBar());
    ASSERT_NE(bar, nullptr);
    editor.GetTree()->AddObject("Crew", SpeechActorList()[1], "Clara");
    editor.ShowBar(true);
    Platform::TreeControl& tree = bar->GetTree();
    for (Platform::TreeItem item : tree.GetAllItems())
        if (tree.GetItemText(item) == "Crew")
            tree.Expand(item, Platform::TreeExpand::Expand);
    for (Platform::TreeItem item : tree.GetAllItems())
        if (tree.GetItemText(item) == "Anna")
            tree.SelectOnly(item);
    frame->RecalcLayout();
    driver.Pump();
    device->Clear(0, nullptr, Platform::kGfxClearTarget | Platform::kGfxClearZBuffer, kPaneViewColour, 1.0f, 0);
    DrawOne();
    EXPECT_NE(frontEnd.FindDrawnItem("Model/Speech Actors/Root/Crew/Clara"), nullptr);
    const Platform::GfxPresentParameters& params = device->PresentParameters();
    const TestSupport::tPicture shown = TestSupport::PictureFromXrgb(
        Platform::FrontBufferPixels(*device), int(params.backBufferWidth), int(params.backBufferHeight));
    TestSupport::CompareWithReference(shown, std::string(QV_EDITOR_PICTURES_DIR), "editor-speech-actors-bar",
                                      "QV_IMGUI_WRITE_REFERENCE", kPaneTolerance);
}
} // namespace

namespace
{
// The entity list's colours as the front end draws them: a locked entity's row red, a hidden one's grey,
// both pink, the rest black, in a pane of the sample's entity names filed in test folders.
TEST_F(ObjectListBarPictureTest, TheEntityListColoursLockedAndHiddenEntities)
{
    cObjectListBar bar(frame.get(), "Entities");
    ASSERT_TRUE(bar.Create(frame.get(), kObjectListDialogId, kObjectListBarStyle, 12002));
    cEntityListTree tree;
    std::vector<std::unique_ptr<cReferencedObject>> objects;
    struct Row
    {
        const char* path;
        const char* name;
        uint32_t colour;
    };
    const Row rows[] = {
        {"Vehicles/Tanks", "tank1", kEntityItemColourLocked},
        {"Vehicles", "truck1", kEntityItemColourHidden},
        {"Vehicles", "truck2", kEntityItemColourLockedHidden},
        {"Props", "crate1", kEntityItemColourPlain},
        {"", "tower1", kEntityItemColourPlain},
    };
    for (const Row& row : rows)
    {
        objects.push_back(std::make_unique<cReferencedObject>());
        ASSERT_TRUE(tree.AddObject(row.path, objects.back().get(), row.name));
    }
    bar.AttachTree(&tree);
    bar.Show();
    Platform::TreeControl& control = bar.GetTree();
    for (Platform::TreeItem item : control.GetAllItems())
    {
        control.Expand(item, Platform::TreeExpand::Expand);
        for (const Row& row : rows)
            if (control.GetItemText(item) == row.name)
                control.SetItemColor(item, row.colour);
    }
    frame->RecalcLayout();
    driver.Pump();
    device->Clear(0, nullptr, Platform::kGfxClearTarget | Platform::kGfxClearZBuffer, kPaneViewColour, 1.0f, 0);
    DrawOne();
    const Platform::GfxPresentParameters& params = device->PresentParameters();
    const TestSupport::tPicture shown = TestSupport::PictureFromXrgb(
        Platform::FrontBufferPixels(*device), int(params.backBufferWidth), int(params.backBufferHeight));
    // The tank's row holds red text: some pixel far more red than green and blue.
    const Platform::ImGuiDrawnItem* tank = frontEnd.FindDrawnItem("Model/Entities/Root/Vehicles/Tanks/tank1");
    ASSERT_NE(tank, nullptr);
    int reddish = 0;
    for (int y = tank->rect.top; y < tank->rect.bottom; ++y)
        for (int x = tank->rect.left; x < tank->rect.right; ++x)
        {
            const size_t at = (size_t(y) * size_t(shown.width) + size_t(x)) * 3;
            const int r = shown.rgb[at], g = shown.rgb[at + 1], b = shown.rgb[at + 2];
            reddish += r > 150 && g < 90 && b < 90 ? 1 : 0;
        }
    EXPECT_GT(reddish, 3);
    TestSupport::CompareWithReference(shown, std::string(QV_EDITOR_PICTURES_DIR), "editor-object-list-colours",
                                      "QV_IMGUI_WRITE_REFERENCE", kPaneTolerance);
    bar.AttachTree(nullptr);
}
} // namespace
