// The main view's screen: the camera follows its target as the scene widget is drawn, and the developers'
// keys of the screen, bound only with the switch, act on the running world.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraModifier.h"
#include "Libs/Interface/InputRecording.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/LevelCompanions.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/MainViewportDialog.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

namespace
{
// The game's world set by hand, as a level load would.
struct cWorldSetter : cQVGame
{
    // The member pointer is formed through the derived struct, which gives access even where the
    // base keeps the function protected, and is then applied to the plain game object. No
    // cWorldSetter is created.
    static void Set(cQVGame& game, cWorld* world) { (game.*(&cWorldSetter::SetWorld))(world); }
};

// A modifier that only keeps its flag.
class cFlagModifier : public cCameraModifier
{
public:
    // Apply leaves the camera state as it is, so a test can read the flag without the modifier
    // moving the view.
    bool Apply(cCameraState&, const cCameraState&) override { return true; }
};

class MainViewportDialogTest : public DialogLayoutFixture
{
protected:
    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        // The names have to match those the dialog binds to and those handed to Fire and Handlers,
        // since both look a shortcut up by its name.
        MakeLayout(Screen("MainViewport", "shortcut = SaveInputStream, 18, 73\nshortcut = FreeCameraMode, 18, 70\n" +
                                              Widget("MainScene", "Scene")));
        // The dialog takes the place of its input record from this name: Test.level gives Test.inp
        // in the same folder. The folder is not created here, so a test that writes has to create
        // it first.
        m_World.GetLevelFileName() = cString(m_Folder.string().c_str()) + "/Test.level";
        m_World.SetCameraCtrl(new cCameraController());
        // The game gets the address of a fixture member, so TearDown has to take it back before
        // the fixture dies.
        cWorldSetter::Set(*cQVGame::GetInstance(), &m_World);
    }
    void TearDown() override
    {
        // The world is taken from the game first, so that the game does not reach it while its
        // contents are destroyed.
        cWorldSetter::Set(*cQVGame::GetInstance(), nullptr);
        // As the game ends a world: its contents go while it is still whole.
        m_World.DestroyContents();
        // The settings outlive the test; a switch left on would bind the debug keys in the tests
        // that follow.
        SetSwitch(0.0f);
        DialogLayoutFixture::TearDown();
    }
    // Set this before the dialog is made: the tests expect the keys to be bound, or left alone, as
    // soon as the constructor returns.
    static void SetSwitch(float value) { GetSettings()->SetNumber(cString("debug/"), cString("FoldenWicker"), value, 2, 0); }
    static void Fire(const char* name)
    {
        // A name that is not in the table fires nothing and reports nothing, so a misspelt name
        // shows up only in the checks that follow the call.
        cVitrelShortcutTable& table = ScreenNamed("MainViewport")->GetShortcuts();
        for (int32_t i = 0; i < table.GetCount(); ++i)
            if (table.GetAt(i)->GetName() == cString(name))
                table.GetAt(i)->GetHandlers().FireEventToListeners(19);
    }
    // Adds up the handlers of the shortcuts with this name. Zero means either that nothing is
    // bound or that the layout has no such shortcut.
    static int32_t Handlers(const char* name)
    {
        int32_t count = 0;
        cVitrelShortcutTable& table = ScreenNamed("MainViewport")->GetShortcuts();
        for (int32_t i = 0; i < table.GetCount(); ++i)
            if (table.GetAt(i)->GetName() == cString(name))
                count += table.GetAt(i)->GetHandlers().GetCount();
        return count;
    }

    // The order of these members matters: m_Folder is initialised from the path of m_Directory, so
    // the directory has to be declared before it.
    Platform::TemporaryDirectory m_Directory;
    std::filesystem::path m_Folder = std::filesystem::path(m_Directory.GetPath()) / "level";
    cQVWorld m_World;
};

TEST_F(MainViewportDialogTest, TheCameraFollowsAsTheSceneIsDrawnAndTheDebugKeysNeedTheSwitch)
{
    // Both values run through the same steps, which shows that following the camera does not
    // depend on the switch while the key binding does.
    for (float value : {0.0f, 1.0f})
    {
        SCOPED_TRACE(value);
        SetSwitch(value);
        auto* dialog = new cMainViewportDialog();
        EXPECT_EQ(dialog->IsDebugBound(), value != 0.0f);
        EXPECT_EQ(Handlers("SaveInputStream"), value != 0.0f ? 1 : 0);
        // Drawn: the camera takes the "AnimLogic" clock, switch or not.
        GetTimeManager()->FindOrCreateDomain(cString(kAnimLogicDomain))->Update(0.5f);
        const float now = GetTimeManager()->GetTime(kAnimLogicDomain);
        // The clock has to be ahead of the camera's last update; otherwise the equality after the
        // draw could hold although the draw did nothing.
        ASSERT_GT(now, m_World.GetCameraCtrl()->GetLastUpdateTime());
        cVitrelWidget* scene = GetInterfaceRoot()->FindWidget("MainViewport", "MainScene");
        ASSERT_NE(scene, nullptr);
        scene->Draw();
        EXPECT_EQ(m_World.GetCameraCtrl()->GetLastUpdateTime(), now);
        dialog->Delete();
        // Deleting the dialog has to take its handler off the screen's shortcut, because the
        // screen outlives the dialog and a later key press would call into a deleted object.
        EXPECT_EQ(Handlers("SaveInputStream"), 0);
    }
}

TEST_F(MainViewportDialogTest, SaveInputStreamWritesTheGamesInputRecordBesideTheLevel)
{
    SetSwitch(1.0f);
    std::filesystem::create_directories(m_Folder);
    auto* dialog = new cMainViewportDialog();
    tArray<uint32_t>& values = cQVGame::GetInstance()->GetInputRecording().GetValues();
    // The recording belongs to the one game object, so values of an earlier test are dropped
    // first, and the test empties it again at its end.
    values.SetCount(0);
    // Zero and the largest 32-bit value are among them to show that neither is taken for an end
    // mark or cut short.
    for (uint32_t value : {7u, 0u, 0xFFFFFFFFu})
        values.Add(value);
    Fire("SaveInputStream");
    const cString written = cString(m_Folder.string().c_str()) + "/Test.inp";
    ASSERT_TRUE(std::filesystem::exists(written.GetText()));
    // Four values of 4 bytes make 16: the count 3, then 7, 0 and 0xFFFFFFFF.
    EXPECT_EQ(std::filesystem::file_size(written.GetText()), 16u); // the count and three values
    tArray<uint32_t> read{1};
    ReadInputRecordFile(written, read);
    ASSERT_EQ(read.GetCount(), 3);
    EXPECT_EQ(read[2], 0xFFFFFFFFu);

    // A level in a folder that is gone: nothing is written, the game goes on.
    m_World.GetLevelFileName() = cString(m_Folder.string().c_str()) + "/gone/Test.level";
    Fire("SaveInputStream");
    EXPECT_FALSE(std::filesystem::exists((m_Folder / "gone" / "Test.inp").string()));
    values.SetCount(0);
    dialog->Delete();
}

TEST_F(MainViewportDialogTest, FreeCameraSwitchesBothLimitsByThePitchBlockAndTheScrollBlockByItself)
{
    SetSwitch(1.0f);
    auto* dialog = new cMainViewportDialog();
    cCameraController* camera = m_World.GetCameraCtrl();
    auto* pitch = new cFlagModifier;
    auto* zoom = new cFlagModifier;
    auto* scroll = new cFlagModifier;
    camera->AddModifier("PitchBlock", pitch);
    camera->AddModifier("ZoomBlock", zoom);
    camera->AddModifier("ScrollBlock", scroll);
    // The pitch and zoom flags start out different on purpose. The first press reads pitch as on
    // and turns both off; if zoom were flipped by its own flag, it would come out on. The second
    // press reads pitch as off and turns both on, while scroll goes from on to off and back by its
    // own flag.
    pitch->SetActive(true);
    zoom->SetActive(false);
    scroll->SetActive(true);
    Fire("FreeCameraMode");
    EXPECT_FALSE(pitch->IsActive());
    EXPECT_FALSE(zoom->IsActive());
    EXPECT_FALSE(scroll->IsActive());
    Fire("FreeCameraMode");
    EXPECT_TRUE(pitch->IsActive());
    EXPECT_TRUE(zoom->IsActive());
    EXPECT_TRUE(scroll->IsActive());
    dialog->Delete();
}

TEST(MainViewportSpawns, TheNineTestSpawnsAndNothingBeyond)
{
    // Numbers 0 and 10 lie just outside the range 1 to 9 and give an empty name. Inside it the
    // first, the seventh and the last are checked.
    const struct
    {
        uint32_t number;
        const char* base;
    } kCases[] = {{0, ""}, {1, "ax_Rifleman"}, {7, "test_entity_mega_scout_ax"}, {9, "test_Churchill_MK2"}, {10, ""}};
    for (const auto& c : kCases)
        EXPECT_EQ(cMainViewportDialog::SpawnBaseName(c.number), cString(c.base)) << c.number;
}
} // namespace
