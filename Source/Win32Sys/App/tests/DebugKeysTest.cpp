// The designers' keys: dormant without the debug switch; with it F8 between the two editors, the keypad's
// multiply between the game and the level editor around the game's world (with the default-army and the
// blitzkrieg questions on the way into the game) and F11 the screenshot unless the shortcut screen has it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Shell/AppMode.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Editor/EditorFrame.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Platform/Ui/ModalHost.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Win32Sys/App/DebugKeys.h"

// A placed entity with the start mode of a blitzkrieg level.
class cTestDororizireEntity : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cTestDororizireEntity)

    int32_t GetDororizireMode() const { return m_Mode; }
    // The tests below use three values: 0 for a unit that exists in both kinds of start, 1 for one
    // that belongs to the blitzkrieg start only, 2 for one that belongs to the normal start only.
    virtual void SetDororizireMode(int32_t mode) { m_Mode = mode; }

private:
    static void DescribeClass(cClassDescriptor& descriptor)
    {
        using T = cTestDororizireEntity;
        // Gives the mode a property name, so that it can be reached through the class descriptor
        // without knowing this class.
        descriptor.AddProperty(cProperty::InitInt<&T::GetDororizireMode, &T::SetDororizireMode>("DororizireMode"));
    }

    int32_t m_Mode = 0;
};

QV_DEFINE_DESCRIPTOR(cTestDororizireEntity, cEntity, Creatable, &cTestDororizireEntity::DescribeClass)

namespace
{
// Returned by the render's GetTypeName and handed to SetRenderer in SetUp; both must use the same
// name for the engine to find this render.
constexpr const char* kKeysRenderName = "DEBUGKEYSRENDER";
constexpr const char* kLevel = "levels/test.lvl";

// A mode that draws and runs nothing, so that the tests can watch the application change between
// modes without a real game or editor behind them.
class cRecordingMode : public IAppMode
{
public:
    void Render() override {}
    void Frame() override {}
    void Enter(const cString& name) override
    {
        IAppMode::Enter(name);
        ++entered;
    }
    void Leave() override {}
    void Start() override {}
    void Stop() override {}

    int32_t entered = 0;
};

// A render that notes the file names it is asked to save to.
class cScreenshotRender : public cTRender
{
public:
    cString GetTypeName() override { return kKeysRenderName; }
    int32_t Init() override { return 1; }
    bool SaveScreenshot(cString fileName) override
    {
        saved.push_back(fileName.GetText());
        // Leaves a real file in the test's work folder, so that a later screenshot finds the name
        // taken.
        std::ofstream(fileName.GetText(), std::ios::binary) << "BM";
        return true;
    }
    std::vector<std::string> saved;
};

// Sets up an application with three modes, an engine with the recording render and scripted
// answers for the questions. Index 0 is the game, 1 the level editor and 2 the effect editor. The
// tests press keys through HandleDesignerKey and read back the mode, the game's state, the
// questions and the units left alive.
class DebugKeysTest : public WorkFolderTest::cWorkFolderTest
{
protected:
    void SetUp() override
    {
        // The base comes first: the relative paths used below and in the tests belong in its work
        // folder.
        cWorkFolderTest::SetUp();
        QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
        // Makes a failure the modal host notices, such as a question out of script, a failure of
        // the running test.
        m_Modal.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
        // The order in which the modes are added gives them their indexes, which the tests use as
        // plain numbers.
        for (cRecordingMode& mode : m_Modes)
            m_Application.AddAppMode(&mode);
        m_Application.SetAppMode(0, cString());
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        // Needs the running engine and the registered drivers, so it comes after both.
        ASSERT_EQ(g_Engine->SetRenderer(kKeysRenderName), 1);
        std::filesystem::create_directories("levels");
        // The game makes its world through this function. It has to be a cQVWorld, since
        // GiveTheGameAWorld casts to that type.
        SetGameWorldMaker([]() -> cWorld* { return new cQVWorld(); });
    }
    // Goes back in the opposite order: units, world, world maker, engine, and the work folder
    // last.
    void TearDown() override
    {
        for (tObjectRef<cEntity>& entity : m_Entities)
            if (entity.Get() != nullptr)
                entity->Release();
        // Looked up and tested, as a test may never have needed the game.
        if (cQVGame* game = cQVGame::FindInstance())
            game->DestroyWorld();
        // The maker is global and would otherwise reach into the next test.
        SetGameWorldMaker(nullptr);
        StopEngine();
        cWorkFolderTest::TearDown();
    }

    static void SetSwitch(float value)
    {
        GetSettings()->AddNumberSetting(kDebugSwitchSection, kDebugSwitchKey, value, kSettingDeveloper, kSettingLocal);
        // The value is set once more after adding, so that it also holds if the setting was there
        // before.
        dynamic_cast<cNumberSetting*>(GetSettings()->FindSetting(kDebugSwitchSection, kDebugSwitchKey))->SetValue(value);
    }
    // The game's world on the test level; its default army placed or not.
    void GiveTheGameAWorld(bool armyPlaced)
    {
        cQVGame* game = cQVGame::GetInstance();
        // Keeps a world that is already there. A test can call this again just to set the army
        // flag back.
        if (game->GetWorld() == nullptr)
            game->CreateWorld();
        auto* world = dynamic_cast<cQVWorld*>(game->GetWorld());
        ASSERT_NE(world, nullptr);
        world->SetLevelFileName(kLevel);
        world->SetDefaultArmyPlaced(armyPlaced);
    }
    // An army section without units, next to the level file and with its base name. That the file
    // exists is enough to bring up the question about the default army.
    static void WriteDescription() { std::ofstream("levels/test.desc") << "[DefaultUnits]\r\n{\r\n}\r\n"; }
    void StartIn(int32_t mode) { m_Application.SetAppMode(mode, cString()); }
    int32_t Mode() const { return m_Application.GetCurrentModeIndex(); }
    cTestDororizireEntity* Place(int32_t dororizireMode)
    {
        auto* entity = new cTestDororizireEntity();
        entity->SetDororizireMode(dororizireMode);
        // The group is where the units of the level are looked for; the reference kept beside it
        // lets the test see later whether the unit still exists.
        cObjectGroups::GetInstance()->Add("Entities", entity);
        m_Entities.emplace_back(entity);
        return entity;
    }
    // Takes the place in the order of the Place calls. The reference turns null once the unit is
    // gone.
    bool Alive(size_t index) const { return m_Entities[index].Get() != nullptr; }
    static int32_t GameState() { return cQVGame::GetInstance()->GetGameState(); }

    cApplication m_Application;
    cRecordingMode m_Modes[3];
    cScreenshotRender m_Render;
    Platform::ScriptedModalHost m_Modal;
    std::vector<tObjectRef<cEntity>> m_Entities;
};

TEST_F(DebugKeysTest, WithoutTheSwitchOrWithItAtZeroNoKeyDoesAnything)
{
    // The first round runs without the setting, the second with it at 0. Both use one fixture, so
    // the order matters: the setting can't be absent again after the second.
    for (const bool present : {false, true})
    {
        SCOPED_TRACE(present);
        if (present)
            SetSwitch(0.0f);
        GiveTheGameAWorld(false);
        WriteDescription();
        // Switched off because an active shortcut screen would hold back F11 by itself and hide a
        // key that works when it should not.
        GetInterfaceRoot()->FindScreen("ShortCuts")->SetActive(false);
        for (const int32_t mode : {0, 1, 2})
        {
            StartIn(mode);
            for (const int32_t key : {kDebugKeyGameEditor, kDebugKeyEditors, kDebugKeyScreenshot})
            {
                HandleDesignerKey(key);
                EXPECT_EQ(Mode(), mode) << key;
            }
        }
        EXPECT_TRUE(m_Render.saved.empty());
        // The missing army and the description file would bring up a question if the multiply key
        // got through.
        EXPECT_TRUE(m_Modal.GetRequests().empty());
        // Looked up, never made.
        EXPECT_EQ(GetSettings()->FindSetting(kDebugSwitchSection, kDebugSwitchKey) != nullptr, present);
    }
}

TEST_F(DebugKeysTest, F8SwitchesBetweenTheTwoEditorsAndNothingElse)
{
    SetSwitch(1.0f);
    // From the game F8 does nothing, even with the switch on.
    HandleDesignerKey(kDebugKeyEditors);
    EXPECT_EQ(Mode(), 0);
    StartIn(1);
    HandleDesignerKey(kDebugKeyEditors);
    EXPECT_EQ(Mode(), 2);
    HandleDesignerKey(kDebugKeyEditors);
    EXPECT_EQ(Mode(), 1);
    HandleDesignerKey(65);
    EXPECT_EQ(Mode(), 1);
}

TEST_F(DebugKeysTest, MultiplySwitchesBetweenTheGameAndTheEditorsAroundOneWorld)
{
    SetSwitch(1.0f);
    HandleDesignerKey(kDebugKeyGameEditor);
    EXPECT_EQ(Mode(), 0); // no world yet

    // With the army placed and no units on the level, neither question comes up on the way back
    // into the game.
    GiveTheGameAWorld(true);
    cWorld* world = cQVGame::GetInstance()->GetWorld();
    HandleDesignerKey(kDebugKeyGameEditor);
    EXPECT_EQ(Mode(), 1);
    // The game's state is 5 while the editor has the world and 1 once the game runs again.
    EXPECT_EQ(GameState(), 5);
    HandleDesignerKey(kDebugKeyGameEditor);
    EXPECT_EQ(Mode(), 0);
    EXPECT_EQ(GameState(), 1);
    // From the effect editor the key leads straight to the game, not by way of the level editor.
    StartIn(2);
    HandleDesignerKey(kDebugKeyGameEditor);
    EXPECT_EQ(Mode(), 0);
    EXPECT_EQ(GameState(), 1);
    // One world all along: the editor edits the level the game runs.
    EXPECT_EQ(cQVGame::GetInstance()->GetWorld(), world);
}

TEST_F(DebugKeysTest, ALevelWithoutADescriptionFileStartsWithoutTheDefaultArmyQuestion)
{
    SetSwitch(1.0f);
    // The army is missing, but SetUp made the levels folder without a description file, so there
    // is nothing to place and nothing to ask.
    GiveTheGameAWorld(false);
    StartIn(1);
    HandleDesignerKey(kDebugKeyGameEditor);
    EXPECT_EQ(Mode(), 0);
    EXPECT_EQ(GameState(), 1);
    EXPECT_TRUE(m_Modal.GetRequests().empty());
}

TEST_F(DebugKeysTest, TheDefaultArmyQuestionHasThreeAnswersAndCancelKeepsTheEditor)
{
    struct tCase
    {
        int32_t answer;
        int32_t mode;
        int32_t placements;
    };
    // Cancel stays in the level editor; Yes and No both go on to the game, and only Yes asks the
    // editor to place the army.
    const tCase cases[] = {
        {Platform::kAnswerCancel, 1, 0},
        {Platform::kAnswerYes, 0, 1},
        {Platform::kAnswerNo, 0, 0},
    };
    SetSwitch(1.0f);
    WriteDescription();
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.answer);
        // The counter runs on from case to case, so each one measures from its own start.
        const int32_t placedBefore = GetEditorFrame()->GetDefaultArmyRequests();
        // Sets the flag back to not placed, which the question depends on, for each answer in
        // turn.
        GiveTheGameAWorld(false);
        Place(1); // a blitzkrieg level: Cancel must not reach its question
        StartIn(1);
        m_Modal.Expect({Platform::ModalKind::MessageBox, "Warning! No Default Army placed!\nDo you want to place it now?",
                        "Qvandor", Platform::kBoxYesNoCancel, {c.answer, {}, 0}});
        // After Yes or No the level's blitzkrieg unit brings up the second question. It is
        // answered with Cancel, which keeps the units and still starts the game.
        if (c.answer != Platform::kAnswerCancel)
            m_Modal.ExpectMessageBox(kBlitzkriegQuestion, "Qvandor - Dororizire", Platform::kAnswerCancel);
        HandleDesignerKey(kDebugKeyGameEditor);
        // A question that was expected but never asked would still be waiting here.
        EXPECT_EQ(m_Modal.GetPendingCount(), 0u);
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_EQ(GetEditorFrame()->GetDefaultArmyRequests() - placedBefore, c.placements);
    }
}

TEST_F(DebugKeysTest, APlacedDefaultArmyIsNotAskedFor)
{
    SetSwitch(1.0f);
    WriteDescription();
    // Differs from the case with the question only in the army flag, so the flag alone must keep
    // the question away.
    GiveTheGameAWorld(true);
    StartIn(1);
    HandleDesignerKey(kDebugKeyGameEditor);
    EXPECT_EQ(Mode(), 0);
    EXPECT_TRUE(m_Modal.GetRequests().empty());
}

TEST_F(DebugKeysTest, TheBlitzkriegQuestionDropsTheUnitsOfTheOtherStartMode)
{
    struct tCase
    {
        int32_t answer;
        bool alwaysAlive;
        bool blitzkriegOnlyAlive;
        bool normalOnlyAlive;
    };
    // Yes drops the units of the normal start, No those of the blitzkrieg start, and Cancel drops
    // none. The game starts after each of the three.
    const tCase cases[] = {
        {Platform::kAnswerYes, true, true, false},
        {Platform::kAnswerNo, true, false, true},
        {Platform::kAnswerCancel, true, true, true},
    };
    SetSwitch(1.0f);
    GiveTheGameAWorld(true);
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.answer);
        // Units that outlived the case before are released and their references cleared, so that
        // the indexes 0 to 3 again mean the four units placed next.
        for (tObjectRef<cEntity>& entity : m_Entities)
            if (entity.Get() != nullptr)
                entity->Release();
        m_Entities.clear();
        Place(0);
        Place(1);
        // Two units of the same mode, so that a handler which dropped only the first match would
        // fail.
        Place(2);
        Place(2);
        StartIn(1);
        m_Modal.ExpectMessageBox(kBlitzkriegQuestion, "Qvandor - Dororizire", c.answer);
        HandleDesignerKey(kDebugKeyGameEditor);
        EXPECT_EQ(Mode(), 0);
        EXPECT_EQ(Alive(0), c.alwaysAlive);
        EXPECT_EQ(Alive(1), c.blitzkriegOnlyAlive);
        EXPECT_EQ(Alive(2), c.normalOnlyAlive);
        EXPECT_EQ(Alive(3), c.normalOnlyAlive);
    }
}

TEST_F(DebugKeysTest, ALevelWhoseEntitiesAllExistAlwaysStartsWithoutTheBlitzkriegQuestion)
{
    SetSwitch(1.0f);
    GiveTheGameAWorld(true);
    // Units are there, but none depends on the kind of start, so an answer could change nothing
    // and no question is asked.
    Place(0);
    Place(0);
    StartIn(1);
    HandleDesignerKey(kDebugKeyGameEditor);
    EXPECT_EQ(Mode(), 0);
    EXPECT_TRUE(m_Modal.GetRequests().empty());
    EXPECT_TRUE(Alive(0) && Alive(1));
}

TEST_F(DebugKeysTest, F11TakesTheScreenshotUnlessTheShortcutScreenTakesTheKey)
{
    SetSwitch(1.0f);
    cVitrelScreen* shortCuts = GetInterfaceRoot()->FindScreen("ShortCuts");
    ASSERT_NE(shortCuts, nullptr);
    // Active and taking input, the shortcut screen gets F11 for itself and no picture is saved.
    shortCuts->SetActive(true);
    shortCuts->SetInputDisabled(false);
    HandleDesignerKey(kDebugKeyScreenshot);
    EXPECT_TRUE(m_Render.saved.empty());

    // Either condition alone frees the key: first the screen is active with its input disabled,
    // then it takes input but is not active.
    shortCuts->SetInputDisabled(true);
    HandleDesignerKey(kDebugKeyScreenshot);
    shortCuts->SetInputDisabled(false);
    shortCuts->SetActive(false);
    HandleDesignerKey(kDebugKeyScreenshot);
    // The press that the shortcut screen took used up no number, so the two pictures are 001 and
    // 002.
    EXPECT_EQ(m_Render.saved, (std::vector<std::string>{"ScreenShot_001.bmp", "ScreenShot_002.bmp"}));
}
} // namespace
