// The speech-actor pane in its dock bar, drawn by the front end on OpenGL, against a committed PNG among
// the editors' pictures (Platform/Ui/ImGui/tests/data) within the references' tolerance: the bar docked at
// the frame's right with the root open, two actors and a folder with its own actor, one actor selected.
// Run it with QV_IMGUI_WRITE_REFERENCE=<folder> and look at the picture before committing it.
#include <gtest/gtest.h>

#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Engine/Editor/SpeechActorEditor.h"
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
