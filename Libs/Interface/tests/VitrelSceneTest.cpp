/*
 * Checks the widget that draws a 3D scene through a viewport: which events it fires, how many
 * views it begins, where it places the viewport and who owns it. A viewport may be handed in with
 * SetViewport, made by the widget for the Create key, or taken from the screen. Most tests build
 * the widget with Make, set a viewport if needed, and draw it through DrawViews, which returns the
 * views begun and leaves the events in m_Events.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/VitrelScene.h"
#include "Libs/Interface/tests/VitrelFontFixture.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/Viewport.h"

namespace
{
// Records the widget's events as bare numbers, in the order they fire.
class VitrelSceneTest : public VitrelTest::cFontFixture
{
protected:
    cVitrelScene* Make(const std::string& keys)
    {
        MakeScreen("[Scene]\n{\ntype = Scene\n" + keys + "}\n");
        auto* scene = dynamic_cast<cVitrelScene*>(m_Screen->FindWidget("Scene"));
        for (int32_t event : {23, 24, 256, 257, 258, 259})
            scene->GetEvents().AddListener(event, -1, new cVitrelCall(this, [this, event] { m_Events.push_back(event); }));
        return scene;
    }
    // The views begun while the widget draws.
    int32_t DrawViews(cVitrelScene& scene)
    {
        // The counter belongs to the renderer and keeps running, so the difference is what this
        // one draw added.
        const int32_t before = g_Render->GetViewCounter();
        m_Events.clear();
        scene.Draw();
        return g_Render->GetViewCounter() - before;
    }

    std::vector<int32_t> m_Events;
};

TEST_F(VitrelSceneTest, WithoutAViewportItDrawsNoViewAndFiresOnlyTheDrawEvents)
{
    for (const char* keys : {"", "Create = 0\n"})
    {
        cVitrelScene* scene = Make(keys);
        EXPECT_EQ(scene->GetViewport(), nullptr);
        EXPECT_EQ(DrawViews(*scene), 0);
        // Event 24 fires twice even when nothing is drawn. With a viewport, the view's events fall
        // between the two.
        EXPECT_EQ(m_Events, (std::vector<int32_t>{23, 24, 24}));
    }
}

TEST_F(VitrelSceneTest, AViewportWithoutASceneBeginsAndEndsItsViewAndFiresNoSceneEvents)
{
    cVitrelScene* scene = Make("");
    // The widget keeps just a pointer to this local viewport, so it must not be drawn after the
    // test body ends.
    cTViewport viewport;
    scene->SetViewport(&viewport);
    EXPECT_EQ(DrawViews(*scene), 1);
    // The view itself adds 257; without a scene there is no 258, 256 or 259.
    EXPECT_EQ(m_Events, (std::vector<int32_t>{23, 24, 257, 24}));
}

TEST_F(VitrelSceneTest, AViewportMadeForCreateDrawsItsSceneBetweenTheEvents)
{
    cVitrelScene* scene = Make("Create = 1\n");
    ASSERT_NE(scene->GetOwnViewport(), nullptr);
    EXPECT_EQ(scene->GetViewport(), scene->GetOwnViewport());
    EXPECT_EQ(DrawViews(*scene), 1);
    EXPECT_EQ(m_Events, (std::vector<int32_t>{23, 24, 257, 258, 256, 259, 24}));
    // The screen's own viewport comes first, and takes the rectangle.
    cVitrelScene* own = Make("Render_Screen_Viewport = 0\nCreate = 1\nTwoDArea = 256, 192, 512, 384\n");
    EXPECT_EQ(own->GetViewport(), m_Screen->GetViewport());
    EXPECT_EQ(own->GetOwnViewport(), nullptr);
    EXPECT_FLOAT_EQ(m_Screen->GetViewport()->m_Left, 0.25f);
    EXPECT_FLOAT_EQ(m_Screen->GetViewport()->m_WidthFraction, 0.5f);
}

TEST_F(VitrelSceneTest, TheClearKeysClearTheLowTwoBitsOfTheViewportsFlags)
{
    struct tCase
    {
        const char* keys;
        uint32_t flags;
    };
    // DeleteBackground clears bit 0 and DeleteZBuffer clears bit 1, while a missing key sets its
    // bit. Starting from both 0x100 and 0x103 shows that the two bits are written whatever they
    // held, and that the higher bit is left alone.
    const tCase cases[] = {
        {"", 0x103u},
        {"DeleteBackground = 1\n", 0x102u},
        {"DeleteZBuffer = 1\n", 0x101u},
        {"DeleteBackground = 1\nDeleteZBuffer = 1\n", 0x100u},
    };
    for (const tCase& c : cases)
        for (uint32_t before : {0x100u, 0x103u})
        {
            cVitrelScene* scene = Make(c.keys);
            cTViewport viewport;
            viewport.m_SecondRenderValue = before;
            scene->SetViewport(&viewport);
            scene->Draw();
            EXPECT_EQ(viewport.m_SecondRenderValue, c.flags) << c.keys << before;
        }
}

TEST_F(VitrelSceneTest, SetViewportPlacesTheViewportAtItsRectangleAsFractionsOfTheInterface)
{
    cVitrelScene* scene = Make("TwoDArea = 512, 384, 256, 192\n");
    cTViewport viewport;
    scene->SetViewport(&viewport);
    // 512 / 1024 and 384 / 768 both give 0.5; the size, 256 by 192, gives 0.25 each way.
    EXPECT_FLOAT_EQ(viewport.m_Left, 0.5f);
    EXPECT_FLOAT_EQ(viewport.m_Top, 0.5f);
    EXPECT_FLOAT_EQ(viewport.m_WidthFraction, 0.25f);
    EXPECT_FLOAT_EQ(viewport.m_HeightFraction, 0.25f);
    EXPECT_EQ(viewport.m_FurtherValues[0], -1.0f);
    EXPECT_EQ(viewport.m_FurtherValues[1], -1.0f);
    // Null takes the viewport away again, and the widget draws no view from then on.
    scene->SetViewport(nullptr);
    EXPECT_EQ(DrawViews(*scene), 0);
    EXPECT_FLOAT_EQ(scene->GetLeft(), 512.0f) << "the widget keeps its rectangle";
    // Without a rectangle the viewport keeps its own.
    cVitrelScene* bare = Make("");
    cTViewport full;
    bare->SetViewport(&full);
    EXPECT_EQ(full.m_WidthFraction, 1.0f);
    EXPECT_EQ(full.m_FurtherValues[1], 0.0f);
}

TEST_F(VitrelSceneTest, AHandedInViewportOutlivesTheWidget)
{
    auto viewport = std::make_unique<cTViewport>();
    cVitrelScene* scene = Make("");
    scene->SetViewport(viewport.get());
    // The widget deletes only the viewport it made (a second delete here would be caught by the
    // address checker; one it made and kept would be a leak).
    m_Screen.reset();
    // Writing to the viewport after the widget is gone shows that it still belongs to the test.
    viewport->m_SecondRenderValue = 7u;
    EXPECT_EQ(viewport->m_SecondRenderValue, 7u);
    cVitrelScene* made = Make("Create = 1\n");
    EXPECT_NE(made->GetOwnViewport(), nullptr);
    m_Screen.reset();
}
} // namespace
