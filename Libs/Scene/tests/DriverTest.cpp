/*
 * Checks how drivers are found by kind and name, how the engine installs and drops its renderer
 * and file loader, and what a renderer answers while its window is closed. The tests share
 * process-wide state: the driver list and the globals g_Engine, g_Render and g_FileLoader. A
 * recording renderer is on the list only while it lives, so a local or fixture member can be found
 * by name until its scope ends. It also logs the calls it gets, which is how the tests check the
 * order in which the engine drives it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/CollisionDriver.h"
#include "Libs/Scene/Driver.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/tests/RecordingRender.h"
#include "Libs/Scene/tests/SceneTestSupport.h"

using namespace SceneTest;
using ::testing::ElementsAre;

namespace
{
// Walks from the head of the list, so the newest driver comes first. The names are copied into
// strings and stay valid after a driver is destroyed.
std::vector<std::string> DriverNames()
{
    std::vector<std::string> names;
    for (cTDriver* driver = GetDriverList(); driver != nullptr; driver = driver->GetNext())
        names.push_back(driver->GetTypeName().GetText());
    return names;
}

TEST(DriverList, HoldsTheDriversNewestFirstAndFindsThemByKindAndExactName)
{
    RegisterSceneDrivers();
    // The second call must add nothing: the list below still holds five names, not ten.
    RegisterSceneDrivers();
    EXPECT_THAT(DriverNames(), ElementsAre("DEFAULTCOLLISION", "DEFAULTRENDER", "PCLOADER", "DEFAULTENGINE", "NOTHING"));
    // The renderer library's driver list runs last.
    cRecordingRender d3d9("D3D9RENDER");

    // One lookup and the name it should find. An empty name accepts any driver of the kind, and
    // the newest wins; any other name must match exactly.
    struct Case
    {
        int32_t kind;
        const char* name;
        const char* found; // null: none
    };
    // With two renderers listed, the empty name gives D3D9RENDER because it was added after
    // DEFAULTRENDER. Lower case, a trailing space or the right name under the wrong kind finds
    // nothing, and neither does kind 3, which no listed driver has.
    const Case kCases[] = {
        {kDriverRender, "", "D3D9RENDER"},
        {kDriverRender, "D3D9RENDER", "D3D9RENDER"},
        {kDriverRender, "d3d9render", nullptr},
        {kDriverRender, "DEFAULTRENDER", "DEFAULTRENDER"},
        {kDriverRender, "D3D9RENDER ", nullptr},
        {kDriverFileLoader, "PCLOADER", "PCLOADER"},
        {kDriverFileLoader, "pcloader", nullptr},
        {kDriverFileLoader, "D3D9RENDER", nullptr},
        {kDriverEngine, "", "DEFAULTENGINE"},
        {kDriverCollision, "", "DEFAULTCOLLISION"},
        {kDriverNone, "", "NOTHING"},
        {3, "", nullptr},
    };
    for (const Case& c : kCases)
    {
        cTDriver* driver = FindDriver(c.kind, c.name);
        // A missing driver becomes "(none)" on both sides, since a std::string must not be built
        // from a null pointer.
        const std::string found = driver != nullptr ? driver->GetTypeName().GetText() : "(none)";
        EXPECT_EQ(found, c.found != nullptr ? c.found : "(none)") << c.kind << " \"" << c.name << "\"";
    }
}

TEST(DriverList, DestroyedDriversLeaveTheListAndComeBackWithTheList)
{
    RegisterSceneDrivers();
    {
        // The inner scope ends this renderer's life, after which the previous head,
        // DEFAULTCOLLISION, must be first again.
        cRecordingRender temporary;
        EXPECT_EQ(DriverNames().front(), cRecordingRender::kDefaultTypeName);
    }
    EXPECT_EQ(DriverNames().front(), "DEFAULTCOLLISION");
    // The exit functions empty the list, and registering afterwards must fill it again with all
    // five drivers. Registration therefore cannot be a strict once-per-process step.
    RunAtExitFunctions();
    EXPECT_EQ(GetDriverList(), nullptr);
    RegisterSceneDrivers();
    EXPECT_EQ(DriverNames().size(), 5u);
}

// The renderer is on the driver list during each test but not installed; a test that wants it in
// the engine calls SetRenderer with its name.
class EngineDriverTest : public EngineTest
{
protected:
    cRecordingRender m_Render;
};

TEST_F(EngineDriverTest, InitMakesTheManagerOnceWithThePathInf)
{
    cTObjectManager* manager = g_Engine->GetObjectManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(g_Engine->GetTypeName(), "DEFAULTENGINE");
    EXPECT_EQ(g_Engine->GetPath(), "inf");
    // Changing the path first makes a repeated setup visible: if the second Init did its work
    // again, the path would be back at "inf" and the manager could be a different one.
    g_Engine->SetPath("System");
    EXPECT_EQ(g_Engine->Init(), 1);
    EXPECT_EQ(g_Engine->GetObjectManager(), manager);
    EXPECT_EQ(g_Engine->GetPath(), "System");
    EXPECT_EQ(g_Engine->m_AnimationDistance, 10.0f);
    EXPECT_EQ(g_Engine->m_ModelDetailScale, 0.004f);
}

TEST_F(EngineDriverTest, SetRendererInstallsByNameAndAnUnknownNameClearsTheSlot)
{
    // An unusual result shows that SetRenderer passes on what the renderer's Init returned instead
    // of a fixed success value.
    m_Render.m_InitResult = 5;
    EXPECT_EQ(g_Engine->SetRenderer(cRecordingRender::kDefaultTypeName), 5);
    EXPECT_EQ(g_Engine->GetRenderer(), &m_Render);
    EXPECT_EQ(g_Render, &m_Render);
    EXPECT_THAT(m_Render.GetCallNames(), ElementsAre("Init"));

    m_Render.ClearCalls();
    // The old renderer is closed and shut down even though no replacement is found, and both the
    // engine's slot and g_Render become null.
    EXPECT_EQ(g_Engine->SetRenderer("NORENDER"), 0);
    EXPECT_EQ(g_Engine->GetRenderer(), nullptr);
    EXPECT_EQ(g_Render, nullptr);
    EXPECT_THAT(m_Render.GetCallNames(), ElementsAre("CloseWindow", "Shutdown"));

    // With the default renderer nothing can be loaded and no window opens.
    EXPECT_EQ(g_Engine->SetRenderer("DEFAULTRENDER"), 0);
    // The return value cannot tell the two cases apart: 0 came back for the unknown name, and here
    // it is the default renderer's own Init result. Only the slot shows that one is installed.
    ASSERT_NE(g_Render, nullptr);
    EXPECT_EQ(g_Render->OpenWindow(1, 2), 0);
    tRefPtr<cTestTexture> texture = MakeNamed<cTestTexture>("a.tga");
    EXPECT_EQ(texture->GetCapabilities(), 0u);
    EXPECT_EQ(texture->RequestLoad(2), 0);
}

TEST_F(EngineDriverTest, DriversCannotBeSetBeforeInit)
{
    // Stopping clears g_Engine, so the engine has to be fetched from the driver list, where it
    // stays while uninitialised. Both setters then return 0 without calling the renderer.
    StopEngine();
    cTEngine* engine = dynamic_cast<cTEngine*>(FindDriver(kDriverEngine, "DEFAULTENGINE"));
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->IsInitialised());
    EXPECT_EQ(engine->SetRenderer(cRecordingRender::kDefaultTypeName), 0);
    EXPECT_EQ(engine->SetLoader("PCLOADER"), 0);
    EXPECT_EQ(engine->GetRenderer(), nullptr);
    EXPECT_EQ(engine->GetFileLoader(), nullptr);
    EXPECT_TRUE(m_Render.GetCalls().empty());
}

TEST_F(EngineDriverTest, ShutdownAndNewSceneReachTheDriversInOrder)
{
    g_Engine->SetRenderer(cRecordingRender::kDefaultTypeName);
    g_Engine->SetLoader("PCLOADER");
    ASSERT_NE(g_FileLoader, nullptr);
    EXPECT_EQ(g_FileLoader->GetTypeName(), "PCLOADER");
    // Drops the Init call logged during installation, so that the next check sees NewScene alone.
    m_Render.ClearCalls();

    g_Engine->NewScene();
    EXPECT_THAT(m_Render.GetCallNames(), ElementsAre("NewScene"));

    // A model in the loader's cache is released before the renderer goes.
    m_Render.SetCapabilities(cTestNode::GetClassDescriptor(), 1);
    tRefPtr<cTObject> copy = g_FileLoader->LoadFile("a.tmod", 0);
    ASSERT_TRUE(copy);
    // Letting go of the caller's copy leaves the loader's cached model as the one still to be
    // released. The log is cleared after this, so the single OnObjectUnregistered seen during the
    // stop belongs to that model.
    copy = nullptr;
    m_Render.ClearCalls();
    StopEngine();
    EXPECT_THAT(m_Render.GetCallNames(), ElementsAre("OnObjectUnregistered", "CloseWindow", "Shutdown"));
    EXPECT_EQ(g_Engine, nullptr);
    EXPECT_EQ(g_Render, nullptr);
    EXPECT_EQ(g_FileLoader, nullptr);
    // StopEngine left g_Engine null, so an engine is started again before the fixture is torn
    // down.
    StartEngine("");
}

// A renderer that dies while installed must take itself out of both slots, or the engine would
// keep a dangling pointer.
TEST_F(EngineDriverTest, DestroyedRendererLeavesTheEngine)
{
    {
        cRecordingRender shortLived("SHORT");
        g_Engine->SetRenderer("SHORT");
        EXPECT_NE(g_Render, nullptr);
    }
    EXPECT_EQ(g_Render, nullptr);
    EXPECT_EQ(g_Engine->GetRenderer(), nullptr);
}

TEST(DefaultRender, AnswersNothingWhileTheWindowIsClosed)
{
    cTRender render;
    EXPECT_EQ(render.GetTypeName(), "DEFAULTRENDER");
    EXPECT_EQ(render.GetKind(), kDriverRender);
    EXPECT_EQ(render.Init(), 0);
    // Starting at -1 proves that GetScreenSize writes both values; zeros would pass even if it
    // left them alone.
    int32_t width = -1, height = -1;
    render.GetScreenSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    render.BeginFrame();
    render.BeginView(nullptr);
    // One frame with two views gives counters of 1 and 2: views are counted on their own, even
    // with a null viewport and no window.
    render.BeginView(nullptr);
    EXPECT_EQ(render.GetFrameCounter(), 1);
    EXPECT_EQ(render.GetViewCounter(), 2);
    EXPECT_EQ(render.ReservedQuery(0, 0, 0), 1);
    EXPECT_EQ(render.IsBoxVisible(nullptr, tMatrix4::Identity), 1u);
    EXPECT_EQ(render.m_InterfaceWidth, 640.0f);
    EXPECT_EQ(render.GetCurrentViewport(), nullptr);
}

TEST(RecordingRender, ForgetsTheViewportWhenTheWindowCloses)
{
    cRecordingRender render;
    // A made-up address that is only compared and must never be dereferenced.
    auto* viewport = reinterpret_cast<cTViewport*>(uintptr_t(0x1000));
    render.BeginView(viewport);
    // No window is open yet, so the viewport just passed is not remembered. After OpenWindow the
    // same call keeps it.
    EXPECT_EQ(render.GetCurrentViewport(), nullptr);
    ASSERT_EQ(render.OpenWindow(1, 2), 1);
    render.ResizeWindow(800, 600);
    render.BeginView(viewport);
    EXPECT_EQ(render.GetCurrentViewport(), viewport);
    int32_t width = 0, height = 0;
    render.GetScreenSize(width, height);
    EXPECT_EQ(width, 800);
    // Closing drops the viewport and turns the width from 800 back to 0, while the generation
    // reads 1 after this one open and close.
    render.CloseWindow();
    EXPECT_EQ(render.GetCurrentViewport(), nullptr);
    render.GetScreenSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(render.GetGeneration(), 1);
}
} // namespace
