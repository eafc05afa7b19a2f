/*
 * Draws the game's screens with a running engine and looks in the scene graph for the text they
 * leave there. A helper walks the children of a screen's viewport and counts the text nodes that
 * have something to draw. One test follows a widget's text from its pixel rectangle to its corner
 * in the scene and then hides it. The other adds text to one screen from the handler of a later
 * one, within a single DrawScreens call.
 */
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "Libs/Interface/Font.h"
#include "Libs/Interface/InterfaceViewport.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TRender.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Source/Game/Game/GameInterface.h"

namespace
{
// A running engine, and "inf/fonts/fonts.inf" in the work folder naming one font of fixed-size glyphs.
class InterfaceScreenText : public WorkFolderTest::cWorkFolderTest
{
protected:
    // The work folder has to be there first, since the font files are written into it.
    void SetUp() override
    {
        cWorkFolderTest::SetUp();
        InterfaceTest::StartFontEngine(20, 30);
    }
    void TearDown() override
    {
        InterfaceTest::StopFontEngine();
        cWorkFolderTest::TearDown();
    }

    // The text nodes under the screen's viewport that hold quads, and the first quad's corner.
    static int32_t ShownTextNodes(cVitrelScreen& screen, tVec3* corner)
    {
        int32_t shown = 0;
        const tRefPtr<cTNode>& root = screen.GetViewport()->GetSceneRoot();
        for (int32_t i = 0; i < root->GetChildren().GetCount(); ++i)
        {
            cTNode* node = root->GetChildren()[i];
            // The child count is tested before child 0 is read below; an empty node has no model
            // to look at.
            if (node->IsHidden() || node->GetChildren().GetCount() == 0)
                continue;
            auto* model = dynamic_cast<cTModel*>(node->GetChildren()[0]);
            // A model without triangle sets holds no quads, so it does not count as shown text.
            if (model == nullptr || model->IsHidden() || !model->m_TriangleSets)
                continue;
            ++shown;
            // Each shown node overwrites the corner, so the last one wins. It is clear whose
            // corner it is only when the returned count is 1.
            if (corner != nullptr)
                *corner = model->m_Streams.GetPositions(0)->GetElements()[0];
        }
        return shown;
    }
};
} // namespace

TEST_F(InterfaceScreenText, ShownWidgetsDrawTheirTextAtTheirRectangle)
{
    cVitrel* root = GetInterfaceRoot();
    cVitrelText* text = FindTextWidget("MainViewport", "Text");
    ASSERT_NE(text, nullptr);
    text->SetRect(100.0f, 60.0f, 200.0f, 20.0f);
    text->SetText(cWString(u"Ready"));
    root->DrawScreens();
    cVitrelScreen* screen = root->FindScreen("MainViewport");
    ASSERT_NE(screen->GetViewport(), nullptr);
    tVec3 corner;
    ASSERT_EQ(ShownTextNodes(*screen, &corner), 1);
    // Pixels of a 1024 by 768 screen become coordinates from -1 to 1, so half the size, 512 and
    // 384, is the divisor. x = 100 gives about -0.805. The sign of y is turned because pixels
    // count downwards: y = 60 gives +0.84375, near the top.
    EXPECT_FLOAT_EQ(corner.x, 100.0f / 512.0f - 1.0f);
    EXPECT_FLOAT_EQ(corner.y, -(60.0f / 384.0f - 1.0f));

    // Hidden, it draws nothing from the next frame on.
    text->Show(false);
    // Begins a new frame, so the second DrawScreens is not part of the one in which the text was
    // still shown.
    g_Render->BeginFrame();
    root->DrawScreens();
    EXPECT_EQ(ShownTextNodes(*screen, nullptr), 0);
}

TEST_F(InterfaceScreenText, TextsLaidOutByALaterScreensHandlersAreDrawnInTheSameFrame)
{
    cVitrel* root = GetInterfaceRoot();
    cVitrelScreen* main = root->FindScreen("MainViewport");
    cVitrelScreen* inGame = root->FindScreen("InGameUI");
    int32_t drawn = 0;
    // Runs inside DrawScreens, just before InGameUI is drawn, and lays text into the other screen.
    // The nodes are counted right there, so they must exist at once and not only after a further
    // frame.
    inGame->AddEventHandler(kScreenEventBeforeDraw, new cVitrelCall(this, [&] {
                                main->GetTextRenderer()->LayoutMarkedUpText(cWString(u"#d#Track destroyed!"), 300.0f, 200.0f);
                                drawn = ShownTextNodes(*main, nullptr);
                            }));
    root->DrawScreens();
    // The shadow and the text.
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(ShownTextNodes(*main, nullptr), 2);
    // The handler refers to local variables, so it must not outlive the test on a screen that
    // does.
    inGame->RemoveEventHandlers(kScreenEventBeforeDraw, this);
}
