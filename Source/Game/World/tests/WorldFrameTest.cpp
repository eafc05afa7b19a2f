/*
 * Exercises what a cQVWorld does in each frame and over the life of a level: lights and shadows,
 * the order of the update steps, checksums, saving and loading, the terrain cache, and the release
 * of entities. Some tests build a world of their own, others go through the game, whose world is
 * replaced by a successful LoadLevel, so a world pointer has to be fetched again afterwards. Order
 * is checked through the shared seam log, which is cleared just before the call under test because
 * earlier steps write to it too. Time comes from the named domains of the time manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraKeyframer.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Interface/InputRecording.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Libs/Scene/TModel.h"
#include "Platform/Ui/ModalHost.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/MapVisualization2.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/Water.h"
#include "Source/Game/World/WorldSeams.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace fs = std::filesystem;

namespace
{
using WorldFrame = WorldTest::cWorldTest;

// The elements 0 to 2, 4 to 6 and 8 to 10 are the X, Y and Z axes, and 12 to 14 the position. The
// result is a reference to the light's own matrix, so one that is kept shows later changes.
const tMatrix4& SunMatrix(cQVWorld& world) { return world.GetSunLight()->GetLocalMatrix(); }

// Position and axes both come from the direction d. The sun stands at (128, 128, 0) - 20 x d, and
// its X axis is (d.y, -d.x, 0), which is zero when d is vertical.
TEST_F(WorldFrame, TheLightsTakeTheWorldsValuesAndTheSunStandsAgainstItsDirection)
{
    cQVWorld world;
    world.SetAmbientColor(0xFF102030u);
    world.SetDirLightIntensity(0.75f);
    world.SetDirLightDirection(tVec3(0.0f, 0.0f, -1.0f));
    world.ApplyLights();
    EXPECT_EQ(world.GetAmbientLight()->m_LightType, kAmbientLightType);
    EXPECT_EQ(world.GetAmbientLight()->m_Color, 0xFF102030u);
    EXPECT_EQ(world.GetSunLight()->m_LightType, kSunLightType);
    EXPECT_EQ(world.GetSunLight()->m_Intensity, 0.75f);
    EXPECT_EQ(world.GetSunLight()->m_RangeInner, 1.0f);
    EXPECT_EQ(world.GetSunLight()->m_RangeOuter, 15.0f);
    EXPECT_EQ(world.GetSunLight()->m_LightValue, -40.0f);
    const tMatrix4& down = SunMatrix(world);
    // Straight down: X and Y collapse, Z is the direction, the sun stands 20 above (128, 128).
    for (int i : {0, 1, 2, 4, 5, 6})
        EXPECT_EQ(down.m[i], 0.0f) << i;
    EXPECT_EQ(down.m[10], -1.0f);
    EXPECT_EQ(down.m[12], 128.0f);
    EXPECT_EQ(down.m[13], 128.0f);
    EXPECT_EQ(down.m[14], 20.0f);

    // A zero direction is taken as it is: all three axes become zero, and the sun falls back to
    // the point (128, 128, 0) with no division by the length.
    world.SetDirLightDirection(tVec3(0.0f, 0.0f, 0.0f));
    world.ApplyLights();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(SunMatrix(world).m[i], 0.0f) << i;
    EXPECT_EQ(SunMatrix(world).m[12], 128.0f);
    EXPECT_EQ(SunMatrix(world).m[14], 0.0f);

    world.SetDirLightDirection(tVec3(1.0f, 0.0f, 0.0f));
    world.ApplyLights();
    // X = (d.y, -d.x, 0) = (0, -1, 0); Y = X x d = (0, 0, 1).
    EXPECT_EQ(SunMatrix(world).m[1], -1.0f);
    EXPECT_EQ(SunMatrix(world).m[6], 1.0f);
    // 128 - 20 x 1 = 108: the sun is set back along X, against its direction.
    EXPECT_EQ(SunMatrix(world).m[12], 108.0f);
}

TEST_F(WorldFrame, TheShadowProjectionFollowsTheViewEveryFrame)
{
    cQVWorld world;
    world.Initialise();
    world.SetSize(tVec2(9.0f, 9.0f));
    world.StartLevel();
    // The focus is placed by hand, so the sun's position can be compared with the known point (4,
    // 4, 0).
    world.GetCameraCtrl()->GetActualState().m_cTarget = tVec3(4.0f, 4.0f, 0.0f);
    world.FitShadowLight();
    const tMatrix4& sun = SunMatrix(world);
    // The sun stands back from the focus along its direction (1, 1, -1) by the eye's distance.
    EXPECT_GT(sun.m[14], 0.0f);
    EXPECT_LT(sun.m[12], 4.0f);
    // The direction has equal X and Y parts and so has the focus, so the sun must be moved equally
    // far on both axes.
    EXPECT_FLOAT_EQ(sun.m[12], sun.m[13]);
    // 1.0 is the inner range that ApplyLights sets; another value shows that the fit to the view
    // has replaced it.
    EXPECT_NE(world.GetSunLight()->m_RangeInner, 1.0f);
    world.DestroyContents();
}

TEST_F(WorldFrame, TheShadowMapScrollsWithGameTimeKeepingTheSign)
{
    cQVWorld world;
    world.SetShadowMapTexture("Clouds.dds");
    world.SetShadowMapSpeed(tVec3(0.1f, -0.1f, 0.0f));
    cVirtualTimeManager* clock = GetTimeManager()->FindOrCreateDomain("GameLogic");
    // Resetting first makes the clock read exactly 12 after the update, whatever earlier steps
    // added to it.
    clock->ResetClock();
    clock->Update(12.0f);
    ASSERT_FLOAT_EQ(GetTimeManager()->GetTime("GameLogic"), 12.0f);
    world.UpdateShadowMapTexture();
    ASSERT_TRUE(world.GetShadowMapTextureObject());
    // Only the letters of the extension are cut from the texture's name; the point stays.
    EXPECT_EQ(world.GetShadowMapTextureObject()->GetName(), "Clouds.");
    // 12 seconds x 0.1 is 1.2, of which the fraction 0.2 is kept. The other axis gives -1.2 and
    // keeps -0.2, not the 0.8 that rounding down would give.
    EXPECT_NEAR(world.GetShadowMapTransform().m[12], 0.2f, 1e-5f);
    EXPECT_NEAR(world.GetShadowMapTransform().m[13], -0.2f, 1e-5f);
}

TEST_F(WorldFrame, TheFrameUpdateRunsItsStepsInOrder)
{
    cQVWorld world;
    world.Initialise();
    world.SetSize(tVec2(9.0f, 9.0f));
    world.StartLevel();
    // Whatever starting the level has logged is dropped, so that the list below holds a single
    // frame.
    GetWorldSeamLog().clear();
    world.UpdateFrame();
    // The whole log is compared, so a step that is added, dropped or moved fails here. A
    // deliberate change of the frame's order has to be made in this list too.
    const std::vector<std::string> expected = {
        "Weather.Update",       "Water.Update",        "WheelTracks.Update",
        "GadgetManager.Update", "ShadowLight",        "DebugLine",       "Lights",
        "RangeSight.Update",    "RangePrimary.Update", "RangeSecondary.Update", "IconMove.Update",
        "IconAttack.Update",    "IconAirStrike.Update", "IconRecon.Update", "IconArtillery.Update",
        "RangeManager.Update",  "RecordingTimer",
    };
    EXPECT_EQ(GetWorldSeamLog(), expected);
    // The effect server's frame ran on the "AnimLogic" clock.
    EXPECT_EQ(cEffectServer::GetInstance()->GetClock(), GetTimeManager()->GetTime(kAnimLogicDomain));
    world.DestroyContents();
}

TEST_F(WorldFrame, WithWaterTheSunIsNormalisedAndLightsTheWater)
{
    // Setting a size is what gives this world its water; the world named dry further down has
    // neither size nor water.
    cQVWorld world;
    world.SetSize(tVec2(9.0f, 9.0f));
    world.SetDirLightDirection(tVec3(0.0f, 0.0f, -2.0f));
    world.SetDirLightIntensity(0.5f);
    world.UpdateFrame();
    EXPECT_EQ(world.GetDirLightDirection().z, -1.0f);
    // Times the reciprocal of the length, not divided by it: (1, 0, -6) gives z -0.986393929, not -0.986393869.
    world.SetDirLightDirection(tVec3(1.0f, 0.0f, -6.0f));
    world.UpdateFrame();
    // The expected value is worked out the same way as in the world, since the comparison is exact
    // to the last bit.
    const float reciprocal = 1.0f / std::sqrt(37.0f);
    EXPECT_EQ(world.GetDirLightDirection().z, -6.0f * reciprocal);
    // Makes sure that the chosen direction tells the two ways of computing apart; if both gave the
    // same float, the check above would prove nothing.
    EXPECT_NE(world.GetDirLightDirection().z, -6.0f / std::sqrt(37.0f));
    cQVWorld dry;
    dry.SetDirLightDirection(tVec3(0.0f, 0.0f, -2.0f));
    dry.UpdateFrame();
    // Without water the direction keeps its length of 2, so code that reads it cannot count on a
    // unit vector.
    EXPECT_EQ(dry.GetDirLightDirection().z, -2.0f);

    // The water's models take the sun's brightness, truncated to a byte, as their grey.
    ASSERT_NE(world.GetWater(), nullptr);
    // A bare model hung into the water's group shows the colour that the group's models are given.
    tRefPtr<cTModel> probe = new cTModel();
    world.GetWater()->GetGroup()->AddChild(probe);
    // The grey is -z of the normalised direction times the intensity, held between 0 and 1, times
    // 255 and cut to a whole number. A sun from below, a level or zero direction and a negative
    // intensity all end at black, and an intensity of 3 ends at white.
    const struct
    {
        tVec3 sun;
        float intensity;
        uint32_t colour;
    } cases[] = {
        {{0.0f, 0.0f, -2.0f}, 0.5f, 0xFF7F7F7Fu},  // 127.5
        {{0.0f, 0.0f, -1.0f}, 0.999f, 0xFFFEFEFEu}, // 254.7
        {{0.0f, 0.0f, -1.0f}, 3.0f, 0xFFFFFFFFu},
        {{3.0f, 0.0f, -4.0f}, 1.0f, 0xFFCCCCCCu}, // z -0.8: 204
        {{0.0f, 0.0f, 0.0f}, 1.0f, 0xFF000000u},
        {{0.0f, 1.0f, 1.0f}, 1.0f, 0xFF000000u},
        {{0.0f, 0.0f, -1.0f}, -1.0f, 0xFF000000u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.colour);
        world.SetDirLightDirection(c.sun);
        world.SetDirLightIntensity(c.intensity);
        // The colour is passed on by the frame update, not by the setters, so each case needs its
        // own frame.
        world.UpdateFrame();
        EXPECT_EQ(probe->GetColor(), c.colour);
    }
}

TEST_F(WorldFrame, TheDebugLineAndTheRecordingTimerAreWrittenEveryFrame)
{
    cQVWorld world;
    world.Initialise();
    world.StartLevel();
    cQVGame* game = cQVGame::GetInstance();
    cVitrelText* text = FindTextWidget("MainViewport", "Text");
    cVitrelText* timer = FindTextWidget("MainViewport", "TimerCounter");
    game->SetShowDebugInfo(true);
    world.UpdateFrame();
    // Only the first 12 characters are compared, as what follows them depends on the build.
    EXPECT_EQ(cString(text->GetText()).Left(12), cString("#d#FPS: 0.00"));
    EXPECT_NE(cString(text->GetText()).Find("Compiled at: "), -1);
    // The getter returns a reference, and the flag is written through it. With the interface
    // hidden the debug text is emptied, not left showing the last line.
    game->GetInterfaceVisible() = false;
    world.UpdateFrame();
    EXPECT_TRUE(text->GetText().IsEmpty());
    game->GetInterfaceVisible() = true;
    game->SetShowDebugInfo(false);

    auto* recorder = static_cast<cCameraKeyframer*>(world.GetCameraCtrl()->FindNamed("CameraKeyframer"));
    recorder->SetRecording(true);
    // The start is set 1.5 seconds before the present game time, and no time passes before the
    // frame, so the timer reads 1.50.
    recorder->SetStartTime(GetTimeManager()->GetTime("GameLogic") - 1.5f);
    world.UpdateFrame();
    EXPECT_TRUE(timer->IsShown());
    EXPECT_EQ(cString(timer->GetText()), cString("1.50"));
    recorder->SetRecording(false);
    world.UpdateFrame();
    // The frame after the recording ends has to hide the timer again.
    EXPECT_FALSE(timer->IsShown());
    world.DestroyContents();
}

TEST_F(WorldFrame, TheGameDrawsThroughTheSceneWidgetAndUpdatesTheWorldInsideTheView)
{
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    ASSERT_NE(dynamic_cast<cQVWorld*>(game->GetWorld()), nullptr);
    int32_t drawn = 0;
    struct cCounter : cReferencedObject
    {
        void OnMessage(cRoutedMessage*) { ++*count; }
        // Points at the test's own counter, and must be set before the first message arrives.
        int32_t* count = nullptr;
    } counter;
    counter.count = &drawn;
    GetMessageManager()->AddListener(cMessageListener::Make<&cCounter::OnMessage>(
        &counter, cMessageListener::kFilterType, nullptr, int32_t(cQVGame::GetClassDescriptor()->GetClassId()),
        kQVGameMsgInterfaceDrawn));
    GetWorldSeamLog().clear();
    game->Render();
    EXPECT_EQ(drawn, 1);
    // The recording timer is the last step of the world's frame, so its single entry shows that
    // one Render updates the world once and to the end.
    EXPECT_EQ(Calls({"RecordingTimer"}).size(), 1u);
    // From here the game has no world: Render must still announce the drawn interface, but no step
    // of a world may run.
    game->DestroyWorld();
    GetWorldSeamLog().clear();
    game->Render();
    EXPECT_EQ(drawn, 2);
    EXPECT_TRUE(Calls({"RecordingTimer"}).empty());
}

TEST_F(WorldFrame, ALevelThatFailsToLoadLeavesTheGameWithItsWorld)
{
    fs::create_directories("levels");
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    cWorld* before = game->GetWorld();
    // Takes the place of real message boxes and keeps each request, so the error's caption can be
    // read afterwards.
    Platform::ScriptedModalHost host;
    Platform::ScriptedModalHost* modal = &host;
    modal->onFailure = [](const std::string&) {};
    // The text breaks off before the closing brace, which makes the load fail. Binary mode writes
    // the line ends as they stand here.
    std::ofstream("levels/Broken.lvl", std::ios::binary) << "[World : cQVWorld]\r\n{\r\n\tSize = 5, 5\r\n";
    EXPECT_FALSE(game->LoadLevel("levels/Broken.lvl", false));
    // The pointer is the same as before, so a failed load must not have put another world in its
    // place.
    EXPECT_EQ(game->GetWorld(), before);
    ASSERT_FALSE(modal->GetRequests().empty());
    EXPECT_EQ(modal->GetRequests().back().caption, "Level load error!");
}

TEST_F(WorldFrame, ALevelSavedWithRecordedValuesWritesThemAndReadsThemBackThroughTheGame)
{
    fs::create_directories("levels");
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    auto* world = static_cast<cQVWorld*>(game->GetWorld());
    world->SetSize(tVec2(5.0f, 5.0f));
    // The recording belongs to the game and not to the world, so this reference stays good across
    // the loads below.
    tArray<uint32_t>& values = game->GetInputRecording().GetValues();
    EXPECT_EQ(&GetInputRecording(), &game->GetInputRecording());
    values.Add(11u);
    values.Add(0xDEADBEEFu);
    world->SaveLevel("levels/Recorded.lvl");
    // The record lies beside the level with the extension inp: the count 2, then the values, each
    // as four bytes with the lowest first. The length 12 is given because the text contains zero
    // bytes.
    EXPECT_EQ(WorkFolderTest::ReadBytes("levels/Recorded.inp"),
              std::string("\x02\0\0\0\x0B\0\0\0\xEF\xBE\xAD\xDE", 12));
    // Emptied, so that the two values can only come back from the file.
    values.SetCount(0);
    ASSERT_TRUE(game->LoadLevel("levels/Recorded.lvl", false));
    ASSERT_EQ(values.GetCount(), 2);
    EXPECT_EQ(values[0], 11u);
    EXPECT_EQ(values[1], 0xDEADBEEFu);
    // A level without a record leaves the recording as it is.
    values.SetCount(0);
    // A value that the removed file never held, so it is clear that the load neither cleared nor
    // refilled the list.
    values.Add(5u);
    fs::remove("levels/Recorded.inp");
    ASSERT_TRUE(game->LoadLevel("levels/Recorded.lvl", false));
    ASSERT_EQ(values.GetCount(), 1);
    EXPECT_EQ(values[0], 5u);
}

TEST_F(WorldFrame, SavingAndLoadingALevelGivesTheSameChecksumAndStartsIt)
{
    fs::create_directories("levels");
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    auto* world = static_cast<cQVWorld*>(game->GetWorld());
    world->SetSize(tVec2(9.0f, 9.0f));
    // One cell away from its default lets the test see that the layer's contents, and not just its
    // size, come back.
    world->GetTerrainMaps()->FindMap("HeightMap")->SetValue(3, 4, 250);
    world->SetPlayerTeam(1);
    world->SaveLevel("levels/Saved.lvl");
    // Taken while the first world is still the game's own; the load below replaces it.
    const uint32_t checksum = world->ComputeChecksum();
    ASSERT_TRUE(game->LoadLevel("levels/Saved.lvl", false));
    auto* loaded = static_cast<cQVWorld*>(game->GetWorld());
    // The old pointer is only compared here, never followed, since the game has a new world by
    // now.
    ASSERT_NE(loaded, world);
    EXPECT_EQ(loaded->ComputeChecksum(), checksum);
    EXPECT_EQ(loaded->GetTerrainMaps()->FindMap("HeightMap")->GetValue(3, 4), 250u);
    // Every other team has its computer player, started; the level is presented and its camera made.
    EXPECT_EQ(loaded->GetAIs().GetCount(), 7);
    EXPECT_EQ(loaded->FindAIOfTeam(1), nullptr);
    ASSERT_NE(loaded->FindAIOfTeam(0), nullptr);
    EXPECT_TRUE(loaded->FindAIOfTeam(0)->Listening);
    EXPECT_TRUE(loaded->GetVisualsEnabled());
    EXPECT_NE(loaded->GetCameraCtrl()->FindNamed("KBScroll"), nullptr);
    EXPECT_NE(loaded->GetPassabilityGrid(), nullptr);
    EXPECT_NE(game->GetGameMode(), nullptr);
}

// The checksum sums what the game decides: moving the camera leaves it as it is, a world value does not.
TEST_F(WorldFrame, TheChecksumLeavesTheCameraOutButNotTheWorldsOwnValues)
{
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    auto* world = static_cast<cQVWorld*>(game->GetWorld());
    ASSERT_NE(world->GetCameraCtrl(), nullptr);
    const uint32_t before = world->ComputeChecksum();
    // The camera has an actual state and a target state, and both are moved, so that neither can
    // slip into the sum unnoticed.
    for (cCameraState* state : {&world->GetCameraCtrl()->GetActualState(), &world->GetCameraCtrl()->GetTargetState()})
    {
        state->m_cTarget = tVec3(40.0f, 12.0f, 3.0f);
        state->m_nDistance += 25.0f;
        state->m_nRotate += 1.0f;
    }
    EXPECT_EQ(world->ComputeChecksum(), before);
    // The counter-check: a sum that ignored everything would pass the comparison above, but not
    // this one.
    world->SetDamageMultiplier(world->GetDamageMultiplier() + 0.5f);
    EXPECT_NE(world->ComputeChecksum(), before);
}

// Two runs whose worlds differ only in their clock have parted; two that differ only in how often the game
// was saved, or in what their message windows showed, play the same battle.
TEST_F(WorldFrame, TheChecksumCountsTheGameClockButNotTheSavesBookkeeping)
{
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    auto* world = static_cast<cQVWorld*>(game->GetWorld());
    cVirtualTimeManager* clock = GetTimeManager()->FindOrCreateDomain("GameLogic");
    // Puts the clock at a known 12 seconds before the first sum is taken.
    clock->ResetClock();
    clock->Update(12.0f);
    const uint32_t before = world->ComputeChecksum();
    struct Case
    {
        const char* name;
        std::function<void()> change;
        // Whether the change has to alter the checksum; false means that it must leave it alone.
        bool counts;
    };
    const Case cases[] = {
        {"the game clock a frame on", [&] { clock->Update(0.02f); }, true},
        {"one save more", [&] { world->SetSaveCounter(world->GetSaveCounter() + 1); }, false},
        // Each peer's message window shows its own texts.
        {"the message window's last text", [&] { world->SetMessagePanel(cString("#image=bridge#Take the bridge")); }, false},
    };
    for (const Case& c : cases)
    {
        // The changes stay in force from case to case, so each one is measured against a sum taken
        // just before it.
        const uint32_t unchanged = world->ComputeChecksum();
        c.change();
        EXPECT_EQ(world->ComputeChecksum() != unchanged, c.counts) << c.name;
    }
    EXPECT_NE(world->ComputeChecksum(), before);
}

// A new level whose maps the renderer can carry (32 cells a side, with the tile blend map), saved as file.
cQVGame* SaveRenderableLevel(const char* file)
{
    // The description must be in place before the size is set, since the layers are made from it;
    // the blend map is added to the usual ones. A size of 33 points gives the 32 cells.
    WorkFolderTest::WriteCrLfFile("inf/TerrainMaps.inf",
                                  std::string(WorldTest::kMapDescription) + "[TileMapBlend]\n{\n\ttype = ByteMap\n\tBlockSize = 1, 1\n}\n");
    fs::create_directories("levels");
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    auto* world = static_cast<cQVWorld*>(game->GetWorld());
    world->SetSize(tVec2(33.0f, 33.0f));
    world->SaveLevel(file);
    return game;
}

TEST_F(WorldFrame, AStaleOrDamagedTerrainCacheIsMadeAgainFromTheMaps)
{
    cQVGame* game = SaveRenderableLevel("levels/Cached.lvl");
    auto* world = static_cast<cQVWorld*>(game->GetWorld());
    // Computed from the same tile map that the level was saved with, so it has to match the sum in
    // the cache's header.
    const uint32_t tiles = cQVWorld::TileMapChecksum(world->GetTerrainMaps()->FindMap("TileMap"));
    // Builds the five bytes that open a cache: the version, then the checksum with its lowest byte
    // first. Version 6 and the sum 0x01020304 give 06 04 03 02 01.
    const auto header = [](uint8_t version, uint32_t sum) {
        std::string bytes(1, char(version));
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(uint8_t(sum >> (8 * i))));
        return bytes;
    };

    // The first start makes the cache: version, tile checksum, then the optimised terrain.
    fs::remove("levels/Cached.opt");
    ASSERT_TRUE(game->LoadLevel("levels/Cached.lvl", false));
    const std::string made = WorkFolderTest::ReadBytes("levels/Cached.opt");
    // The cases below cut this file after its first and its fifth byte, so there must be a body
    // behind the header.
    ASSERT_GT(made.size(), 5u);
    EXPECT_EQ(made.substr(0, 5), header(6, tiles));
    auto* started = static_cast<cQVWorld*>(game->GetWorld());
    ASSERT_NE(started->GetTerrainPresentation(), nullptr);
    // The terrain is drawn from a cache even on the first start, but one just built from the maps;
    // only WasLoadedFromCache tells the two apart.
    EXPECT_TRUE(started->GetTerrainPresentation()->HasCache());
    EXPECT_FALSE(started->GetTerrainPresentation()->HasVisualization());
    EXPECT_FALSE(started->GetTerrainPresentation()->WasLoadedFromCache());

    struct Case
    {
        const char* name;
        std::string bytes;
        bool rebuilt;
    };
    // Each of the first four files fails at a different point: no room for the checksum, the wrong
    // version, the sum of other tiles, and a correct header before a body that cannot be read. The
    // last is the untouched file and must be used as it is.
    const Case cases[] = {
        {"short", std::string(1, '\x06'), true},
        {"version 5", std::string(1, '\x05') + made.substr(1), true},
        {"other tiles", header(6, tiles + 1) + made.substr(5), true},
        {"damaged body", header(6, tiles) + std::string(3, '\xFF'), true},
        {"current", made, false},
    };
    for (const Case& c : cases)
    {
        {
            // The inner block closes the file, so its bytes are on disk before the level is
            // loaded.
            std::ofstream file("levels/Cached.opt", std::ios::binary | std::ios::trunc);
            file << c.bytes;
        }
        ASSERT_TRUE(game->LoadLevel("levels/Cached.lvl", false)) << c.name;
        const cTerrainPresentation* terrain = static_cast<cQVWorld*>(game->GetWorld())->GetTerrainPresentation();
        ASSERT_NE(terrain, nullptr) << c.name;
        EXPECT_EQ(terrain->WasLoadedFromCache(), !c.rebuilt) << c.name;
        EXPECT_TRUE(terrain->HasCache()) << c.name;
        EXPECT_FALSE(terrain->HasVisualization()) << c.name;
        // A rebuilt cache must match the first one byte for byte, so building it from the same
        // maps always has to give the same result.
        EXPECT_EQ(WorkFolderTest::ReadBytes("levels/Cached.opt"), made) << c.name;
    }

    // Without the option the editable renderer draws and no cache is read or written.
    game->SetUseOptimized(false);
    fs::remove("levels/Cached.opt");
    ASSERT_TRUE(game->LoadLevel("levels/Cached.lvl", false));
    EXPECT_FALSE(fs::exists("levels/Cached.opt"));
    const cTerrainPresentation* plain = static_cast<cQVWorld*>(game->GetWorld())->GetTerrainPresentation();
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->HasVisualization());
    EXPECT_FALSE(plain->HasCache());
}

// Looks through the scene's roots only and compares the nodes themselves; a node that hangs deeper
// in the scene is not found.
bool InScene(cQVWorld& world, const cTNode* node)
{
    for (const tNodeRef<cTNode>& root : world.GetScene().GetRoots())
        if (root.Get() == node)
            return true;
    return false;
}

// The editors paint only the editable renderer: a level drawn from its cache changes over to one built from
// the maps, in the scene in place of the cache, with the fog drawn on it; asked again, it stays.
TEST_F(WorldFrame, ALevelOnItsOptimisedTerrainBecomesEditableOnce)
{
    cQVGame* game = SaveRenderableLevel("levels/Editable.lvl");
    ASSERT_TRUE(game->LoadLevel("levels/Editable.lvl", false));
    auto* world = static_cast<cQVWorld*>(game->GetWorld());
    cTerrainPresentation* terrain = world->GetTerrainPresentation();
    ASSERT_NE(terrain, nullptr);
    ASSERT_TRUE(terrain->HasCache());
    // Holding a reference keeps the group alive after the cache is dropped, so its address cannot
    // be reused by the new group and the check below stays meaningful.
    const tRefPtr<cTGroup> cached = terrain->GetCache()->GetGroup();

    cMapVisualization* editable = world->MakeTerrainEditable();
    ASSERT_NE(editable, nullptr);
    EXPECT_EQ(terrain->GetVisualization(), editable);
    EXPECT_FALSE(terrain->HasCache());
    EXPECT_TRUE(InScene(*world, editable->GetGroup().Get()));
    EXPECT_FALSE(InScene(*world, cached.Get()));
    ASSERT_NE(world->GetFOWManager(), nullptr);
    ASSERT_NE(world->GetFOWManager()->GetSectorMap(), nullptr);
    // The fog's sector map must have been pointed at the new renderer's overlay; otherwise it
    // would go on drawing to that of the dropped cache.
    EXPECT_EQ(world->GetFOWManager()->GetSectorMap()->GetOverlayTarget(), world->GetFogOverlay());
    // The same pointer comes back, so a second request does not build the renderer anew and lose
    // what was painted.
    EXPECT_EQ(world->MakeTerrainEditable(), editable);
}

TEST_F(WorldFrame, TheTerrainEntersTheWorldsSceneAndLeavesItWithTheLevel)
{
    WorkFolderTest::WriteCrLfFile("inf/TerrainMaps.inf",
                                  std::string(WorldTest::kMapDescription) + "[TileMapBlend]\n{\n\ttype = ByteMap\n\tBlockSize = 1, 1\n}\n");
    // The option sits on the game, yet it decides the renderer for this separate world as well.
    cQVGame::GetInstance()->SetUseOptimized(false);
    cQVWorld world;
    world.SetSize(tVec2(33.0f, 33.0f));
    world.StartLevel();
    cTerrainPresentation* terrain = world.GetTerrainPresentation();
    ASSERT_NE(terrain, nullptr);
    ASSERT_TRUE(terrain->HasVisualization());
    // Kept by reference, so the group can still be looked for after the level has let go of its
    // terrain.
    const tRefPtr<cTGroup> group = terrain->GetVisualization()->GetGroup();
    ASSERT_TRUE(group);
    EXPECT_TRUE(InScene(world, group.Get()));
    world.EndLevel();
    EXPECT_EQ(world.GetTerrainPresentation(), nullptr);
    EXPECT_FALSE(InScene(world, group.Get()));
}
} // namespace

namespace
{
TEST_F(WorldFrame, EndingALevelClearsTheSelectionFirstAndTheMapLayersLast)
{
    cQVWorld world;
    world.Initialise();
    world.SetSize(tVec2(9.0f, 9.0f));
    world.StartLevel();
    GetWorldSeamLog().clear();
    world.EndLevel();
    // Calls keeps the matching entries in the order they were logged. The selection and markers
    // are cleared while the layers still exist, and the layers go last.
    EXPECT_EQ(Calls({"Interface.", "RangeManager.", "DestroyMapLayers"}),
              (std::vector<std::string>{"Interface.ClearSelection", "RangeManager.ClearMarkers", "DestroyMapLayers"}));
    EXPECT_FALSE(world.GetMapsCreated());
    EXPECT_EQ(world.GetTerrainMaps(), nullptr);
    // A level that was never given a size has no layers to end.
    cQVWorld empty;
    empty.Initialise();
    GetWorldSeamLog().clear();
    // Ending such a level must pass over the missing layers without logging their destruction.
    empty.EndLevel();
    EXPECT_EQ(Calls({"DestroyMapLayers"}).size(), 0u);
}
} // namespace

namespace
{
TEST_F(WorldFrame, AnEntityHandedOverForReleaseGoesAtTheNextTickOnlyWhileItIsInTheLevel)
{
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    auto* world = static_cast<cQVWorld*>(game->GetWorld());
    auto* entity = new cEntity();
    entity->AssignId();
    // Assigning the id has already entered the entity in the level's registry, and membership
    // there decides whether it may be released.
    ASSERT_TRUE(world->GetRegistry()->Contains(entity));
    // This reference does not keep the entity alive; it reads null once the entity is gone, which
    // makes the moment of release visible.
    tObjectRef<cEntity> watched(entity);
    // Handing over only queues the entity: it lives on until the next game logic tick.
    world->AddPendingRelease(entity);
    EXPECT_NE(watched.Get(), nullptr);
    world->UpdateGameLogic(0.2f);
    EXPECT_EQ(watched.Get(), nullptr);
    // One that is not in the level is left alone.
    auto* outside = new cEntity();
    tObjectRef<cEntity> kept(outside);
    world->AddPendingRelease(outside);
    world->UpdateGameLogic(0.2f);
    EXPECT_EQ(kept.Get(), outside);
    // The world left this entity alone, so the test has to give it up itself.
    outside->Release();
    // Two ticks of 0.2 seconds were run, and both count towards the elapsed time.
    EXPECT_FLOAT_EQ(world->GetElapsedTime(), 0.4f);
}
} // namespace

namespace
{
TEST_F(WorldFrame, EveryEntityWithoutAHiddenModelHasItsOverlayUpdatedEachFrame)
{
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    auto* world = static_cast<cQVWorld*>(game->GetWorld());
    for (int i = 0; i < 3; ++i)
        (new cEntity())->AssignId();
    // The call counter runs on from frame to frame, so the number for one frame is the difference
    // across it.
    auto overlaysOfOneFrame = [world] {
        const uint64_t before = GetEntityOverlayCalls();
        world->UpdateFrame();
        return GetEntityOverlayCalls() - before;
    };
    const uint64_t first = overlaysOfOneFrame();
    // At least three, since the new level may hold entities besides those made here.
    EXPECT_GE(first, 3u);
    EXPECT_EQ(overlaysOfOneFrame(), first);
    (new cEntity())->AssignId();
    // One more entity means exactly one more call, so an entity is updated once in a frame, not
    // several times.
    EXPECT_EQ(overlaysOfOneFrame(), first + 1);
}

TEST_F(WorldFrame, TheCompassHeadingIsTheFacingOfTheEntityNamedCompass)
{
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    auto* world = static_cast<cQVWorld*>(game->GetWorld());
    // Without an entity of that name the heading is zero, not an error.
    EXPECT_EQ(world->GetCompassAngle(), 0.0f);
    auto* compass = new cEntity();
    compass->AssignId();
    compass->SetStringID("Compass");
    // An unturned compass already reads a quarter turn, so the heading is not the bare rotation
    // angle.
    EXPECT_FLOAT_EQ(world->GetCompassAngle(), float(kPi / 2.0));
    compass->SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, float(kPi / 2.0)));
    // A quarter turn about the up axis: the heading moves by a quarter turn.
    const float turned = world->GetCompassAngle();
    // The absolute value accepts either sense of turning: the heading may have gone from a quarter
    // turn to zero or to a half turn.
    EXPECT_NEAR(std::fabs(turned - float(kPi / 2.0)), float(kPi / 2.0), 1e-5f);
}
} // namespace

