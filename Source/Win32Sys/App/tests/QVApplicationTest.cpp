/*
 * Drives the program object through its start-up, mode registration and shut-down, with a fake
 * clock, headless devices and a test window host in place of the machine's. The results are read
 * mostly from process-wide objects: the settings, log manager, input feed, input system, sound
 * system and the game's instance. Tests that call OnStart end with OnShutdown and then the input
 * system's own Shutdown, so that little is left for the next test. Mode registration needs a
 * cApplication to exist and can run without OnStart.
 */
#include <gtest/gtest.h>

#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Runtime/DirectInputDriver.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Runtime/InputSystem.h"
#include "Libs/Runtime/tests/InputHostTestSupport.h"
#include "Platform/Input/HeadlessInput.h"
#include "Platform/Input/InputWindowHost.h"
#include "Platform/System/Clock.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Objects/Setting.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Framework.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/GameStartOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Win32Sys/App/EffectEditorMode.h"
#include "Source/Win32Sys/App/QVApplication.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Editor/EditorFrame.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/SoundSystem/HeadlessSoundDevice.h"
#include "Libs/SoundSystem/SoundSystem.h"

#include <vector>

namespace
{
// Keeps the keys its debug-key hook was handed.
class cKeyRecordingProgram : public cQVApplication
{
public:
    std::vector<int32_t> keys;

protected:
    void HandleDebugKey(int32_t key) override { keys.push_back(key); }
};

class QVApplicationTest : public WorkFolderTest::cWorkFolderTest
{
protected:
    void SetUp() override
    {
        cWorkFolderTest::SetUp();
        QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
        // As the application object's start-up does before the program's own.
        GetSettings()->Load("Settings.ini");
    }

    // Members are destroyed in reverse order, so the program, declared last, goes before the
    // clock, devices and hosts it was started on.
    Platform::FakeClock m_Clock;
    Platform::HeadlessInput m_Devices;
    Platform::HeadlessWindowHost m_Windows;
    InputTest::cTestHost m_Host;
    cKeyRecordingProgram m_Program;
};

TEST_F(QVApplicationTest, StartUpSeedsTheRandomSourceAndOpensBothInputPaths)
{
    m_Clock.tickMs = 12345;
    m_Program.OnStart();
    EXPECT_NE(GetLogManager()->FindChannel("WeaponManager"), nullptr);
    EXPECT_NE(GetLogManager()->FindChannel("SelectedEntityWeaponManager"), nullptr);
    // One fixed seed, whatever the clock says: both game streams start from it.
    EXPECT_EQ(GetRandomSeed(0), 1066246640);
    EXPECT_EQ(GetRandomSeed(1), 1066246640);
    ASSERT_NE(GetInputFeed(), nullptr);
    // The feed and the query are two interfaces. Casting both to cInputState compares the object
    // behind them: keys written through one must be readable through the other.
    EXPECT_EQ(dynamic_cast<cInputState*>(GetInputFeed()), dynamic_cast<cInputState*>(GetInputQuery()));
    auto* driver = dynamic_cast<cDirectInputDriver*>(InputSystem::Get()->GetDriver());
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(m_Devices.Keyboard().IsAcquired());
    ASSERT_EQ(m_Host.translators.GetCount(), 1);
    EXPECT_EQ(m_Host.translators[0], &driver->Translator());
    ASSERT_NE(InputSystem::Get()->GetKeyboard(), nullptr);

    m_Program.OnShutdown();
    EXPECT_EQ(GetLogManager()->FindChannel("WeaponManager"), nullptr);
    EXPECT_EQ(GetInputFeed(), nullptr);
    EXPECT_EQ(GetInputQuery(), nullptr);
    // The shut-down saved the store to the files it was loaded from.
    EXPECT_FALSE(WorkFolderTest::ReadBytes("Local Settings.ini").empty());
    // OnShutdown takes away the feed and the query; the input system is shut down separately, and
    // the translator list is checked after that.
    InputSystem::Get()->Shutdown();
    EXPECT_EQ(m_Host.translators.GetCount(), 0);
}

TEST_F(QVApplicationTest, WithoutInputDevicesTheInputStateStillServes)
{
    m_Devices.failOpen = true;
    m_Program.OnStart();
    EXPECT_NE(GetInputFeed(), nullptr);
    // The cast gives null both for no driver and for a driver of another kind, so either outcome
    // passes.
    EXPECT_EQ(dynamic_cast<cDirectInputDriver*>(InputSystem::Get()->GetDriver()), nullptr);
    EXPECT_EQ(m_Host.translators.GetCount(), 0);
    m_Program.OnShutdown();
    InputSystem::Get()->Shutdown();
}
TEST_F(QVApplicationTest, StartUpFollowsTheCommandLineAndTheModesBeginWithTheGame)
{
    // Declared before the framework so that the folder is still there while the framework is
    // destroyed. Profile values written by the start-up land here and not in the user's own
    // configuration.
    Platform::TemporaryDirectory configuration;
    Platform::SetConfigurationFolder(configuration.GetPath());
    Platform::Application framework("Qv");
    framework.SetRegistryKey("Zelmor");
    cApplication application;
    // The values come in three forms: a quoted word after a space, angle brackets, and an equals
    // sign.
    application.SetCommandLine("Qv.exe /host /name \"Red Baron\" /ip<10.0.0.1> /Difficulty=2 /Safe");
    application.SetScreenSize(1024, 768);
    // Set to 1 beforehand, so the 0 read after the start-up must have been written by it. The 1024
    // by 768 screen serves the same end for the 800 by 600 checked below.
    GetSettings()->AddNumberSetting(kGfxSection, "EnableShadow", 1.0f, kSettingUser, kSettingLocal);
    EXPECT_EQ(GetGameStartOptions(), &m_Program.GetStartOptions());

    m_Program.OnStart();
    EXPECT_TRUE(m_Program.GetHostFlag());
    EXPECT_FALSE(m_Program.GetClientFlag());
    EXPECT_EQ(m_Program.GetStartOptions().playerName, "Red Baron");
    EXPECT_EQ(m_Program.GetStartOptions().serverAddress, 0x0A000001u);
    ASSERT_NE(cQVGame::FindInstance(), nullptr);
    EXPECT_EQ(cQVGame::FindInstance()->GetDifficulty(), 2);
    // Made after "/host": the game starts in the menus' state 0.
    EXPECT_EQ(cQVGame::FindInstance()->GetGameState(), 0);
    EXPECT_EQ(application.GetSizeX(), 800);
    EXPECT_EQ(application.GetSizeY(), 600);
    EXPECT_EQ(dynamic_cast<cNumberSetting*>(GetSettings()->FindSetting(kGfxSection, "EnableShadow"))->GetValue(), 0.0f);
    EXPECT_EQ(framework.GetProfileInt("Options", "Difficulty", -1), 2);
    // The fallback of -1 tells a key that was never written from one written as 0.
    for (const char* key : {"Shadows", "DynamicDecals", "Fog", "TextureDetail", "ModelDetail", "ParticleDetail"})
        EXPECT_EQ(framework.GetProfileInt("Options", key, -1), 0) << key;

    // The game is started even though the program starts in another mode.
    application.SetStartAppMode(2);
    // Registration order fixes the indices: 0 the game, 1 the editor, 2 the effect editor. The
    // start mode of 2 set above therefore enters the effect editor.
    m_Program.OnModesRegister();
    ASSERT_EQ(application.GetAppModeCount(), 3);
    EXPECT_EQ(application.GetAppMode(0), cQVGame::FindInstance());
    EXPECT_TRUE(cQVGame::FindInstance()->IsStarted());
    EXPECT_EQ(application.GetAppMode(1), GetEditorFrame());
    EXPECT_EQ(application.GetAppMode(2), GetEffectEditorMode());
    EXPECT_EQ(application.GetCurrentModeIndex(), 2);
    EXPECT_TRUE(GetEffectEditorMode()->IsEntered());
    // A start mode beyond the list enters the game.
    EXPECT_TRUE(application.SetAppMode(3, cString()));
    EXPECT_EQ(application.GetCurrentModeIndex(), 0);

    application.LeaveCurrentMode();
    m_Program.OnShutdown();
    InputSystem::Get()->Shutdown();
    // Resets the process-wide folder before the temporary one is deleted at the end of the test.
    Platform::SetConfigurationFolder({});
}
} // namespace

namespace
{
TEST_F(QVApplicationTest, TheSoundSystemStartsFromItsSectionAndStopsEveryVoiceAtShutDown)
{
    // The setting and the headless device must both be in place before OnStart, which opens the
    // sound system.
    GetSettings()->SetNumber("Sound", "Enabled", 1.0f, kSettingUser, kSettingLocal);
    cSoundSystem* sound = cSoundSystem::GetInstance();
    sound->SetDevice(std::make_unique<cHeadlessSoundDevice>());
    m_Program.OnStart();
    ASSERT_TRUE(sound->IsOpen());
    tCountedRef<cSampleResource> sample(new cSampleResource("none.wav", false));
    // The counted reference keeps the voice alive past the shut-down, so its final state can still
    // be read.
    tCountedRef<cSoundVoice> voice = sound->CreateVoice(sample.Get(), 0);
    sound->StartVoice(voice.Get(), false);
    m_Program.OnShutdown();
    // Stopped at once, not by request.
    EXPECT_EQ(voice->m_State, kVoiceStopped);
    EXPECT_EQ(voice->m_Request, kVoiceRequestNone);
    EXPECT_FALSE(sound->IsOpen());
    InputSystem::Get()->Shutdown();
}

TEST_F(QVApplicationTest, AShutDownWithoutASoundSystemMakesOneAndShutsItDown)
{
    // OnStart is deliberately left out, so the shut-down has to cope with nothing having been
    // opened.
    m_Program.OnShutdown();
    ASSERT_NE(cSoundSystem::GetIfMade(), nullptr);
    EXPECT_FALSE(cSoundSystem::GetIfMade()->IsOpen());
}

TEST_F(QVApplicationTest, EveryKeyPressReachesTheDebugKeyHookUntilShutDown)
{
    m_Program.OnStart();
    GetInputFeed()->KeyDown(122);
    GetInputFeed()->KeyUp(122);
    GetInputFeed()->KeyDown(119);
    // The KeyUp in between adds no entry, and the presses keep their order.
    EXPECT_EQ(m_Program.keys, (std::vector<int32_t>{122, 119}));
    m_Program.OnShutdown();
    InputSystem::Get()->Shutdown();
}

TEST_F(QVApplicationTest, TheModesGetTheEditorsMenuAndTheGamesBaseData)
{
    cApplication application;
    m_Program.OnModesRegister();
    EXPECT_EQ(GetEditorFrame()->GetMenuResource(), 128);
    EXPECT_EQ(cQVGame::FindInstance()->GetBaseHolder()->GetEntityBasePath(), "inf/bases/");
    application.LeaveCurrentMode();
}
} // namespace

namespace
{
// The front end's films and menus take the same frames on every machine once the run's frames are set.
TEST_F(QVApplicationTest, ARunOfSetFramesWithoutALevelStepsEveryClockAFrameAtATime)
{
    // A limit of 0 leaves the fixed rate at 0, while 50 sets it to 25 frames a second: the rate
    // does not follow the number of frames.
    for (const int32_t frames : {0, 50})
    {
        SCOPED_TRACE(frames);
        cApplication application;
        m_Program.SetRunFrameLimit(frames);
        m_Program.OnModesRegister();
        EXPECT_FLOAT_EQ(GetTimeManager()->GetFixedRate(), frames > 0 ? 25.0f : 0.0f);
        application.LeaveCurrentMode();
        // The time manager is shared by the whole process, so a rate left at 25 would carry over
        // into later tests.
        GetTimeManager()->SetFixedRate(0.0f);
        m_Program.SetRunFrameLimit(0);
    }
}
} // namespace
