/*
 * Runs the game singleton through start-up, single frames, a level's camera and the in-game
 * screens. The tests write small data files into the fixture's work folder, then let Start or Init
 * read them, so a file must exist before that call. What the game did is checked through the
 * global tables, the interface root and two kinds of listener: routed messages by type and scene
 * events on the MainScene widget. Game, tables and interface root are reached through global
 * accessors, so a test takes back the listeners it puts on a widget.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/Viewport.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

namespace fs = std::filesystem;

namespace
{
using GameStart = GameTest::cGameTest;

// Counts the game's messages by type.
struct cGameMessages : cReferencedObject
{
    // Subscribes to the two message types the tests look at. The filter is on the class id of
    // cQVGame together with the message number, so messages of other classes never reach the list.
    cGameMessages()
    {
        for (int32_t type : {kQVGameMsgInitDone, kQVGameMsgInterfaceDrawn})
            GetMessageManager()->AddListener(cMessageListener::Make<&cGameMessages::OnMessage>(
                this, cMessageListener::kFilterType, nullptr, int32_t(cQVGame::GetClassDescriptor()->GetClassId()),
                type));
    }
    void OnMessage(cRoutedMessage* message) { types.push_back(message->GetMessageNumber()); }
    // Message numbers in order of arrival. Comparing the whole list checks which messages came,
    // how many and in what order.
    std::vector<int32_t> types;
};

// Packs floats into a string as their raw bytes, four for each value in the machine's own byte
// order. Streaming the result writes exactly those bytes, zeros included, because the string
// carries its length.
std::string Floats(const std::vector<float>& values)
{
    std::string out(values.size() * 4, '\0');
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

TEST_F(GameStart, InitLoadsTheTablesAndTheMeleeIconAndAnnouncesItselfOnce)
{
    fs::create_directories("inf");
    std::vector<float> factors(2500, 1.0f);
    // The table has 2500 = 50 * 50 cells, and this is flat index 157: row 3, column 7. Only one
    // cell differs from 1.0, so reading (3, 7) as 0.25 and (7, 3) as 1.0 below proves that the
    // first argument is the row.
    factors[50 * 3 + 7] = 0.25f;
    std::ofstream("inf/damagetable.dat", std::ios::binary) << Floats(factors);
    // The length is given because a plain literal would end at the first zero byte. The 13 bytes
    // are "Sparks" and its zero, one lone zero, then "Dust" and its zero, so cell 1 is empty and
    // "Dust" still lands in cell 2.
    std::ofstream("inf/hiteffecttable.dat", std::ios::binary) << std::string("Sparks\0\0Dust\0", 13);
    WorkFolderTest::WriteCrLfFile("inf/NationalityTable.inf",
                                  "[British]\n{\n\tName = \"British\"\n\tRace = 2\n\tFlag = \"uk.tga\"\n}\n"
                                  "[German]\n{\n\tName = \"German\"\n\tRace = 1\n}\n");
    WorkFolderTest::WriteCrLfFile("inf/Game.inf", "[meleeicon]\n{\n\tname = \"icon.bmod\"\n\tSpeed = 5\n\tFront = 0.5\n}\n");
    // Listening has to begin before the first Start, or the announcement would be missed. Start
    // then runs twice and the list must hold a single entry.
    cGameMessages messages;
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->Start();
    EXPECT_TRUE(game->IsInitialised());
    EXPECT_EQ(messages.types, std::vector<int32_t>{kQVGameMsgInitDone});
    EXPECT_EQ(game->GetEffectDataBase(), "Gfx/Effects/QV_effects.fx");
    EXPECT_EQ(GetDamageTable().GetValue(3, 7), 0.25f);
    EXPECT_EQ(GetDamageTable().GetValue(7, 3), 1.0f);
    EXPECT_EQ(GetHitEffectTable().GetCell(0), "Sparks");
    EXPECT_TRUE(GetHitEffectTable().GetCell(1).IsEmpty());
    EXPECT_EQ(GetHitEffectTable().GetCell(2), "Dust");
    // An index past the last stored text gives an empty cell rather than an error.
    EXPECT_TRUE(GetHitEffectTable().GetCell(99).IsEmpty());
    ASSERT_EQ(GetNationalityTable().GetCount(), 2);
    ASSERT_NE(GetNationalityTable().FindItem("British"), nullptr);
    EXPECT_EQ(GetNationalityTable().FindItem("British")->GetFlag(), "uk.tga");
    EXPECT_EQ(GetNationalityTable().FindItem("German")->GetRace(), 1);
    EXPECT_EQ(game->GetMeleeIcon(), "icon.bmod");
    EXPECT_EQ(game->GetMeleeIconSpeed(), 5.0f);
    // The value is truncated before the test.
    EXPECT_FALSE(game->GetMeleeIconFront());
}

TEST_F(GameStart, WithoutDataFilesTheTablesStayAsMadeAndAShortDamageTableIsRefused)
{
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    EXPECT_EQ(GetDamageTable().GetValue(0, 0), 0.0f);
    EXPECT_EQ(GetNationalityTable().GetCount(), 0);
    EXPECT_EQ(game->GetMeleeIcon(), kDefaultMeleeIcon);

    // One byte short or one too many: neither is a table, and no cell changes.
    for (const size_t size : {size_t(9999), size_t(10001)})
    {
        // A full table is 2500 floats of 4 bytes, 10000 in all, so these sizes miss it by one on
        // either side. The stream is a temporary: it is flushed and closed at the end of this
        // statement, before cFile opens the same name.
        std::ofstream("wrong.dat", std::ios::binary | std::ios::trunc) << std::string(size, '\x01');
        cFile file("wrong.dat", cFile::kAccessRead);
        // The exception is thrown as a pointer. It is kept here so that the checks can run after
        // the handler, and it is deleted once it has been seen.
        cFileException* refused = nullptr;
        try
        {
            GetDamageTable().Serialize(file);
        }
        catch (cFileException* error)
        {
            refused = error;
        }
        ASSERT_NE(refused, nullptr) << size;
        delete refused;
        // Every byte written was 1, so a partly copied table would show up here as a value other
        // than zero.
        EXPECT_EQ(GetDamageTable().GetValue(0, 0), 0.0f) << size;
    }
}

TEST_F(GameStart, DynamicDecalsComeFromThePlayersProfileAndAreOnWithoutAStoredValue)
{
    struct Case
    {
        int32_t stored; // -1: no value in the profile
        bool on;
    };
    // The case without a stored value has to come first: the profile lasts for the whole test, and
    // once a later case has written the entry it stays there.
    for (const Case& c : {Case{-1, true}, Case{0, false}, Case{1, true}})
    {
        if (c.stored >= 0)
            Profile().WriteInt("Options", "DynamicDecals", c.stored);
        cQVGame* game = cQVGame::GetInstance();
        // Starts from the opposite of the expected value, so the check passes only if Init itself
        // has set the switch.
        game->SetDynamicDecals(!c.on);
        game->Init();
        EXPECT_EQ(game->GetDynamicDecals(), c.on) << c.stored;
    }
}

TEST_F(GameStart, EveryFrameDrawsTheScreensAndAnnouncesItAlsoWithoutALevel)
{
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    // Created after Start, so the list begins with the first frame and holds no message from
    // initialisation.
    cGameMessages messages;
    std::vector<int32_t> events;
    // Writes down each scene event under its own constant. The vector is reached through a pointer
    // because a local class cannot use the variables of the function around it.
    struct cRecorder : cObject
    {
        void Prepare() { events->push_back(kSceneEventPrepare); }
        void View() { events->push_back(kSceneEventViewBegun); }
        void Drawn() { events->push_back(kSceneEventSceneDrawn); }
        std::vector<int32_t>* events = nullptr;
    } recorder;
    recorder.events = &events;
    cVitrelWidget* scene = GetInterfaceRoot()->FindWidget("MainViewport", "MainScene");
    ASSERT_NE(scene, nullptr);
    scene->GetEvents().AddListener(kSceneEventPrepare, -1,
                                   new cEvent::cCallBackVoid(&recorder, cEvent::Function<&cRecorder::Prepare>()));
    scene->GetEvents().AddListener(kSceneEventViewBegun, -1,
                                   new cEvent::cCallBackVoid(&recorder, cEvent::Function<&cRecorder::View>()));
    scene->GetEvents().AddListener(kSceneEventSceneDrawn, -1,
                                   new cEvent::cCallBackVoid(&recorder, cEvent::Function<&cRecorder::Drawn>()));
    game->Render();
    game->Render();
    EXPECT_EQ(messages.types, (std::vector<int32_t>{kQVGameMsgInterfaceDrawn, kQVGameMsgInterfaceDrawn}));
    // Without a level the main scene has no view to draw: none of its scene events fire.
    EXPECT_TRUE(events.empty());
    for (const char* name : {"MainViewport", "InGameUI", "InGameUI2", "ShortCuts", "MiniMap"})
        EXPECT_NE(GetInterfaceRoot()->FindScreen(name), nullptr) << name;
    EXPECT_NE(GetInterfaceRoot()->FindWidget("MainViewport", "Text"), nullptr);
    EXPECT_NE(GetInterfaceRoot()->FindWidget("MainViewport", "TimerCounter"), nullptr);
    // The callbacks point at the local recorder, so they have to go before it leaves scope; the
    // widget belongs to the interface and lives on.
    scene->GetEvents().RemoveListeners(kSceneEventPrepare);
    scene->GetEvents().RemoveListeners(kSceneEventViewBegun);
    scene->GetEvents().RemoveListeners(kSceneEventSceneDrawn);
}

// The view takes its camera when it begins, so the camera controller must have placed the camera before the
// scene widget raises its first event.
TEST_F(GameStart, TheLevelsCameraIsPlacedBeforeItsViewBegins)
{
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    cWorld* world = game->CreateWorld();
    ASSERT_NE(world, nullptr);
    world->Activate();
    cCameraController* controller = world->GetCameraCtrl();
    ASSERT_NE(controller, nullptr);
    // Both states get the same values, so there is no distance left between the actual and the
    // target camera that a frame could move along.
    for (cCameraState* state : {&controller->GetActualState(), &controller->GetTargetState()})
    {
        state->m_cTarget = tVec3(40.0f, 30.0f, 0.0f);
        state->m_nDistance = 20.0f;
        state->m_nPitch = -0.7f;
    }
    // Worked out before the frame from the same state, as the matrix the camera must already have
    // when the first scene event is raised.
    const tMatrix4 expected = cCameraController::BuildCameraMatrix(controller->GetActualState());
    struct cRecorder : cObject
    {
        void Prepare()
        {
            // Takes the camera's matrix at the very moment of the event. Without a camera nothing
            // is added, and the check for exactly one entry fails instead of a null pointer being
            // followed.
            if (tRefPtr<cTCamera> camera = view->GetCamera())
                eyes.push_back(camera->GetWorldMatrix());
        }
        cTViewport* view = nullptr;
        std::vector<tMatrix4> eyes;
    } recorder;
    recorder.view = world->GetMainView();
    cVitrelWidget* scene = GetInterfaceRoot()->FindWidget("MainViewport", "MainScene");
    ASSERT_NE(scene, nullptr);
    scene->GetEvents().AddListener(kSceneEventPrepare, -1,
                                   new cEvent::cCallBackVoid(&recorder, cEvent::Function<&cRecorder::Prepare>()));
    game->Render();
    scene->GetEvents().RemoveListeners(kSceneEventPrepare);
    ASSERT_EQ(recorder.eyes.size(), 1u);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(recorder.eyes[0].m[i], expected.m[i], 1e-4f) << i;
    // The level is switched off before it is destroyed. The listener is already gone by now, since
    // its recorder holds a pointer to this world's view.
    world->Deactivate();
    game->DestroyWorld();
}

TEST_F(GameStart, TheSelectionSlotLayoutIsAddedEighteenTimesAndTheEndPanelOnce)
{
    fs::create_directories("Inf/Vitrel");
    // Three sections, of which two have a type. The Note section has none and must add no widget,
    // which keeps the total at two for each slot.
    WorkFolderTest::WriteCrLfFile("Inf/Vitrel/SelectionSlot.inf",
                                  "[TestSlot_Image]\n{\n\ttype = Image\n}\n[TestSlot_Button]\n{\n\ttype = "
                                  "Button\n}\n[Note]\n{\n\tName = \"no type: no widget\"\n}\n");
    WorkFolderTest::WriteCrLfFile("Inf/Vitrel/InGameUIEnd.inf", "[EndText]\n{\n\ttype = Text\n}\n");
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    cVitrelScreen* screen = GetInterfaceRoot()->FindScreen("InGameUI");
    ASSERT_NE(screen, nullptr);
    // Beside the sample layout's own widgets of the screen (its own slots among them): the fixture slot's two
    // widgets 18 times and the end panel.
    int32_t added = 0;
    for (int32_t i = 0; i < screen->GetWidgetCount(); ++i)
    {
        const std::string name = screen->GetWidget(i)->GetName().GetText();
        // The conditional operator binds last, so a widget counts if its name begins with
        // "TestSlot_" or is exactly "EndText".
        added += name.rfind("TestSlot_", 0) == 0 || name == "EndText" ? 1 : 0;
    }
    // 18 slots of 2 widgets make 36, and the end panel adds 1.
    EXPECT_EQ(added, 37);
    // Each copy gets its number as a suffix, counted from 1, so _1 and _18 exist and _19 does not.
    EXPECT_NE(screen->FindWidget("TestSlot_Image_1"), nullptr);
    EXPECT_NE(screen->FindWidget("TestSlot_Button_18"), nullptr);
    EXPECT_EQ(screen->FindWidget("TestSlot_Image_19"), nullptr);
    EXPECT_NE(screen->FindWidget("EndText"), nullptr);
}
} // namespace
