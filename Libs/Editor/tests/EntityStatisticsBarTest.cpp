// The entity statistics bar over a running world: each entity's model drawn alone in a test frame, the
// rows listed by name, refreshed without doubling, sorted by a person's click on a header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Editor/Windows/EntityStatisticsBar.h"
#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Editor/tests/FaceCountingRender.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Framework.h"

namespace EditorTest
{
namespace
{
// Holds the bar docked in a real frame window over the world of the base fixture. Members are
// destroyed in reverse order of declaration, so the bar goes before the frame and the frame before
// the renderer.
class EntityStatisticsBarTest : public BoxedWorldFixture
{
protected:
    void SetUp() override
    {
        BoxedWorldFixture::SetUp();
        ASSERT_EQ(g_Engine->SetRenderer(cString("FACECOUNTINGRENDER")), 1);
        ASSERT_TRUE(frame.CreateFrame("Editor", Platform::kStyleVisible, {0, 0, 1024, 768}));
        frame.EnableDocking(Platform::kDockAny);
        ASSERT_TRUE(bar.Create(&frame));
    }
    void TearDown() override
    {
        // Taken down in the reverse of the set-up: the bar before the frame it was created in, and
        // the world last.
        bar.DestroyWindow();
        frame.DestroyWindow();
        BoxedWorldFixture::TearDown();
    }
    cEntity* MakeDrawn(const char* name, int32_t faces)
    {
        cEntity* entity = MakeWith(name, "rod1.boxmod", tVec3(0, 0, 0));
        entity->SetName(cString(name)); // the rows show the entity's "Name"
        // The renderer's counts are keyed by the address of the entity's first model. With faces
        // at 0 no entry is written, so such an entity still has a model to draw but reports 0
        // faces.
        if (entity->GetModel() && faces > 0)
            render.faces[entity->GetModel()->GetModels()[0].Get()] = faces;
        return entity;
    }
    void ClickHeader(int32_t column)
    {
        // Starts 3 pixels inside the header and adds the widths of the columns to the left. With
        // widths 150, 60, 60 and 60, column 2 is pressed at x = 3 + 150 + 60 = 213.
        int32_t x = 3;
        for (int32_t c = 0; c < column; ++c)
            x += bar.GetList().GetColumn(c).width;
        Platform::Desktop& desktop = Platform::GetDesktop();
        desktop.SetCursorPosition(desktop.ClientToScreen(bar.GetList().GetHandle(), {x, 4}));
        desktop.PressMouseButton(Platform::kVirtualKeyLeftButton);
        desktop.ReleaseMouseButton(Platform::kVirtualKeyLeftButton);
        // The press and release reach the list as queued messages, so the sort has happened only
        // after they are dispatched.
        Pump();
    }
    void Pump()
    {
        Platform::Desktop& desktop = Platform::GetDesktop();
        Platform::QueuedMessage message;
        // Runs until the queue is empty, which includes messages that a handler posts while
        // another one is being dispatched.
        while (desktop.GetQueuedCount() > 0 && desktop.PeekMessage(message, true))
            desktop.DispatchMessage(message);
    }

    cFaceCountingRender render;
    Platform::FrameWindow frame;
    cEntityStatisticsBar bar;
};

TEST_F(EntityStatisticsBarTest, TheBarIsMadeHiddenAtTheRightAndListsNothingUntilRefresh)
{
    MakeDrawn("tank", 12);
    EXPECT_EQ(bar.GetWindowText(), "Entity Statistics");
    EXPECT_EQ(bar.GetDockingSides(), uint32_t(Platform::kDockRight));
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_EQ(Platform::GetDesktop().GetChildId(bar.GetHandle()), kEntityStatisticsBarId);
    // The columns, too, are made by the refresh and not by the creation of the bar.
    EXPECT_EQ(bar.GetList().GetColumnCount(), 0);
    EXPECT_EQ(bar.GetList().GetItemCount(), 0);
}

TEST_F(EntityStatisticsBarTest, RefreshDrawsEachModelAloneAndTwoRefreshesGiveTheSameRowsAndColumns)
{
    MakeDrawn("truck", 400);
    MakeDrawn("Tank", 12);
    cEntity* bare = Make("apc"); // no model: counts 0
    bare->SetName(cString("apc"));
    ASSERT_FALSE(bare->GetModel());
    // Has a model but no faces: its row differs from the row of "apc" in the node and model
    // counts.
    MakeDrawn("tank", 0);
    // A person's press on "Refresh".
    const Platform::WindowId refresh = bar.GetDialogItem(kEntityStatisticsRefreshId);
    ASSERT_NE(refresh, Platform::kNoWindow);
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        // Reset in each pass, so that the 3 expected below counts the frames of one refresh: four
        // entities less the one without a model.
        render.frames = 0;
        bar.SendMessage(Platform::kMessageCommand, Platform::MakeWParam(kEntityStatisticsRefreshId, Platform::kButtonClicked),
                        intptr_t(refresh));
        EXPECT_EQ(render.frames, 3) << "one test frame per entity with a model";
        EXPECT_EQ(bar.GetList().GetColumnCount(), 4) << pass;
        // Sorted byte-wise by name as they come.
        EXPECT_EQ(bar.GetList().GetRowLines(),
                  (std::vector<std::string>{"Tank | 12 | 1 | 1", "apc | 0 | 0 | 0", "tank | 0 | 1 | 1", "truck | 400 | 1 | 1"}))
            << pass;
    }
    const char* names[] = {"Entity", "Faces", "Nodes", "Models"};
    for (int32_t c = 0; c < 4; ++c)
    {
        EXPECT_EQ(bar.GetList().GetColumn(c).text, names[c]);
        EXPECT_EQ(bar.GetList().GetColumn(c).width, c == 0 ? 150 : 60);
    }
}

TEST_F(EntityStatisticsBarTest, AClickOnAHeaderSortsThatColumnLargestFirst)
{
    MakeDrawn("truck", 12);
    MakeDrawn("Tank", 400);
    MakeDrawn("apc", 90);
    bar.Refresh();
    // The bar is created hidden. It must be shown and laid out before the header has a place on
    // the screen that a click can hit.
    frame.GetDockManager()->ShowControlBar(bar, true);
    frame.RecalcLayout();
    struct Case
    {
        int32_t column;
        std::vector<std::string> names;
    };
    // The clicks act on one list in turn, so each case starts from the order the last one left.
    // Faces are compared as numbers: 400, 90, 12, where a comparison as text would put "90" first.
    // Columns 3 and 2 hold 1 in every row and so keep the order of the name sort.
    const Case cases[] = {
        {1, {"Tank", "apc", "truck"}},
        {0, {"truck", "apc", "Tank"}}, // byte-wise: small letters after capitals
        {3, {"truck", "apc", "Tank"}}, // ties keep their order
        {2, {"truck", "apc", "Tank"}},
        {1, {"Tank", "apc", "truck"}},
    };
    for (const Case& c : cases)
    {
        ClickHeader(c.column);
        std::vector<std::string> names;
        for (int32_t row = 0; row < bar.GetList().GetItemCount(); ++row)
            names.push_back(bar.GetList().GetItemText(row, 0));
        EXPECT_EQ(names, c.names) << c.column;
    }
    EXPECT_EQ(bar.GetList().GetItemText(0, 1), "400"); // the texts went with their rows
}

TEST_F(EntityStatisticsBarTest, WithoutARunningWorldTheListIsEmpty)
{
    MakeDrawn("tank", 12);
    bar.Refresh();
    EXPECT_EQ(bar.GetList().GetItemCount(), 1);
    // The row from the first refresh is still listed here, so the second refresh has to clear it
    // even though there is no world to read.
    m_Game->DestroyWorld();
    bar.Refresh();
    EXPECT_EQ(bar.GetList().GetItemCount(), 0);
}
} // namespace
} // namespace EditorTest
