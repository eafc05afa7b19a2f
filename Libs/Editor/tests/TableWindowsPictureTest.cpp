// The level editor's query table and entity statistics bar, as the editor frame makes them over a running
// world, drawn by the front end on OpenGL against committed PNGs among the editors' pictures
// (Platform/Ui/ImGui/tests/data) within the references' tolerance: a query over "Entities" with a text
// done into two of its rows, and the statistics after a person's "Refresh". Run it with
// QV_IMGUI_WRITE_REFERENCE=<folder> and look at the pictures before committing them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/Windows/EntityStatisticsBar.h"
#include "Libs/Editor/Windows/QueryTableDialog.h"
#include "Libs/Editor/tests/FaceCountingRender.h"
#include "Libs/Editor/tests/GlPictureWorld.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Scene/Engine.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Dialogs.h"
#include "Platform/Ui/Profile.h"

namespace EditorTest
{
namespace
{
class TableWindowsPictureTest : public GlPictureWorldFixture
{
protected:
    void SetUp() override
    {
        GlPictureWorldFixture::SetUp();
        if (!backend)
            return;
        ASSERT_EQ(g_Engine->SetRenderer(cString("FACECOUNTINGRENDER")), 1);
        Platform::SetConfigurationFolder(m_Folder.GetPath());
        ASSERT_TRUE(m_Profile.Open("Maker", "TablePictures"));
        m_Main = new cMainFrame(nullptr, "Qv", 0, 0, 640, 480); // goes with its window
        cEditorFrame::SetHostForTests(m_Main, &m_Profile);
        m_Frame.Start();
        // The names of the sample level's vehicles.
        const struct
        {
            const char* name;
            const char* model;
            int32_t faces;
        } placed[] = {{"tank1", "rod2.boxmod", 1200}, {"truck1", "rod1.boxmod", 480},
                      {"truck2", "rod1.boxmod", 480}, {"tower1", "rod3.boxmod", 96}};
        for (const auto& p : placed)
        {
            cEntity* entity = MakeWith(p.name, p.model, tVec3(10.0f * float(&p - placed), 5.0f, 0.0f));
            entity->SetName(cString(p.name));
            ASSERT_TRUE(entity->GetModel());
            render.faces[entity->GetModel()->GetModels()[0].Get()] = p.faces;
        }
    }
    void TearDown() override
    {
        if (!backend)
            return;
        m_Frame.Stop();
        cEditorFrame::SetHostForTests(nullptr, nullptr);
        Platform::SetConfigurationFolder({});
        if (m_Main != nullptr)
            m_Main->DestroyWindow();
        GlPictureWorldFixture::TearDown();
    }
    void Press(Platform::WindowId window, int32_t id)
    {
        const Platform::WindowId item = Platform::FindDialogItem(window, id);
        auto* button = dynamic_cast<Platform::ButtonControl*>(Platform::WindowObject::FromHandle(item));
        ASSERT_NE(button, nullptr) << id;
        button->Click();
        PumpDesktop();
    }

    Platform::Profile m_Profile;
    cMainFrame* m_Main = nullptr;
    cEditorFrame m_Frame;
    cFaceCountingRender render;
};

// "Entities" lists the world's entities a row each; "AddStr" with "_old" over the trucks' names renames
// them and the grid shows them anew.
TEST_F(TableWindowsPictureTest, AQueryOverEntitiesWithTheTrucksRenamed)
{
    cQueryTableDialog* query = m_Frame.GetQueryTable();
    ASSERT_NE(query, nullptr);
    query->SetWindowPosition(Platform::kNoWindow, 20, 20, 600, 300, Platform::kPlaceNoZOrder);
    query->ShowWindow(Platform::kShowNormal);
    ASSERT_EQ(query->GetScopeBox().GetLBText(3), "Entities");
    query->GetScopeBox().SetCurSel(3);
    query->GetQueryEdit().SetText("[Name,EntityBaseName,Pos]");
    Press(query->GetHandle(), kQueryTableRunId);
    Platform::GridControl& grid = query->GetGrid();
    ASSERT_TRUE(grid.SetCurrentCell(2, 0));
    ASSERT_TRUE(grid.SelectTo(3, 0));
    query->GetOperationBox().SetCurSel(3);
    query->GetValueEdit().SetText("_old");
    Press(query->GetHandle(), kQueryTableDoId);
    std::vector<std::string> rows;
    for (int32_t row = 0; row < grid.GetRowCount(); ++row)
    {
        std::string text;
        for (int32_t column = 0; column < grid.GetColumnCount(); ++column)
            text += (column > 0 ? "|" : "") + grid.GetText(row, column);
        rows.push_back(text);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Name|EntityBaseName|Pos", "tank1|rock|0,5,0", "truck1_old|rock|10,5,0",
                                              "truck2_old|rock|20,5,0", "tower1|rock|30,5,0"}));
    Compare("editor-query-entities");
}

// The bar docked at the right after "Refresh": faces, nodes and models of each entity drawn alone.
TEST_F(TableWindowsPictureTest, TheStatisticsAfterARefresh)
{
    cEntityStatisticsBar* bar = m_Frame.GetStatisticsBar();
    ASSERT_NE(bar, nullptr);
    bar->ShowWindow(Platform::kShowNormal);
    m_Main->RecalcLayout();
    // A person's press on "Refresh".
    const Platform::WindowId refresh = bar->GetDialogItem(kEntityStatisticsRefreshId);
    ASSERT_NE(refresh, Platform::kNoWindow);
    bar->SendMessage(Platform::kMessageCommand, Platform::MakeWParam(kEntityStatisticsRefreshId, Platform::kButtonClicked),
                     intptr_t(refresh));
    PumpDesktop();
    EXPECT_EQ(bar->GetList().GetRowLines(), (std::vector<std::string>{"tank1 | 1200 | 1 | 1", "tower1 | 96 | 1 | 1",
                                                                      "truck1 | 480 | 1 | 1", "truck2 | 480 | 1 | 1"}));
    Compare("editor-stats-refreshed");
}
} // namespace
} // namespace EditorTest
