// A unit on a hand-made model in a small world: it sits on the ground and tilts to the slope, lays wheel
// marks at the mark template's spacing through the world's wheel-track manager, and rolls its track
// texture through the frames found beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Controllers/UnitMark.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/WheelTrackManager.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace
{
// A unit model: the body with two wheel dummies and one track model whose material shows "track/X.".
class cUnitModelLoader : public cTLoader
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitModelLoader)
    bool CanLoad(const cString& extension) override { return extension == "TUNIT"; }
    // The file's contents are not read. The model is built in code and the path serves as its
    // name.
    tRefPtr<cTObject> Load(const cString& path, uint32_t) override
    {
        tRefPtr<cTGroup> group = new cTGroup();
        group->Register();
        group->SetName(path);
        // The two names share the beginning "WHEEL", which a mark template uses to reach both. No
        // place is set for them, so they stay at the model's origin.
        for (const char* name : {"WHEEL_L", "WHEEL_R"})
        {
            tRefPtr<cTNode> wheel = new cTGroup();
            wheel->Register();
            wheel->SetName(name);
            group->AddChild(wheel);
        }
        tRefPtr<cTModel> track = new cTModel();
        track->Register();
        track->SetName("TRACK_LEFT");
        tRefPtr<cTMaterial> material = new cTMaterial();
        material->Register();
        material->SetName("tracks");
        // The name ends in its dot without an extension. The frames belonging to it are the files
        // X_T1, X_T2 and so on in the same directory.
        material->m_Textures[0] = cTTexture::FindOrLoad("track/X.");
        track->m_Materials.Add(material.Get());
        group->AddChild(tRefPtr<cTNode>(track.Get()));
        return tRefPtr<cTObject>(group.Get());
    }
};
QV_DEFINE_DESCRIPTOR(cUnitModelLoader, cTLoader, Creatable)

// The game's world is the game's to set; the test puts its own in place and back.
struct cGameWorldAccess : cGame
{
    // Naming SetWorld through the derived struct satisfies the access check, while the member
    // pointer's type is still that of cGame. It can therefore be called on the real game object,
    // which is no cGameWorldAccess.
    static void Set(cGame* game, cWorld* world) { (game->*(&cGameWorldAccess::SetWorld))(world); }
};

// Writes the position again after the base class has handled the transform, so the entity's
// position is the one just given.
class cGroundFixtureEntity : public cQVEntity
{
public:
    void SetTransform(const tVec3& position, const tQuat& rotation) override
    {
        cQVEntity::SetTransform(position, rotation);
        SetPosition(position);
    }
};

// Starts a real engine with the hand-made loader and a world of 40 by 40, flat at height 0. A test
// fills in m_Base first, then calls MakeUnit, and from there drives the unit by writing to its
// pose.
class UnitGroundTest : public WorldTest::cWorldTest
{
protected:
    void SetUp() override
    {
        cWorldTest::SetUp();
        cUnitModelLoader::GetClassDescriptor();
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
        std::filesystem::create_directories("track");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before LoadModel asks for it.
        std::ofstream("unit.tunit") << "unit";
        m_Game = cGame::GetInstance();
        // Kept so that TearDown can give the game its former world back.
        m_SavedWorld = m_Game->GetWorld();
        m_World = new cQVWorld();
        m_World->CreateContents();
        cGameWorldAccess::Set(m_Game, m_World);
        m_World->SetSize(tVec2(40.0f, 40.0f));
        SetEnvironmentWorld(m_World);
        m_World->GetWheelTrackManager()->Init();
        FillHeights([](float, float) { return 0.0f; });
        m_Entity = new cGroundFixtureEntity();
        m_Entity->LoadModel("unit.tunit");
        ASSERT_NE(m_Entity->GetModel(), nullptr);
    }
    void TearDown() override
    {
        // The unit goes first because it points to the entity as its owner. The game and the
        // environment let go of the test's world before that is deleted, and the engine stops
        // last.
        delete m_Unit;
        delete m_Entity;
        cGameWorldAccess::Set(m_Game, m_SavedWorld);
        SetEnvironmentWorld(nullptr);
        delete m_World;
        StopEngine();
        cWorldTest::TearDown();
    }
    // Calls the function with cell indices. The slope test reads them as world units: x / 3 gives
    // 4 at position 12.
    void FillHeights(const std::function<float(float, float)>& height)
    {
        cTerrainMap* heights = m_World->GetTerrainMaps()->FindMap("HeightMap");
        for (int32_t y = 0; y < heights->GetHeight(); ++y)
            for (int32_t x = 0; x < heights->GetWidth(); ++x)
                heights->SetValueScaled(x, y, height(float(x), float(y)));
    }
    // The unit, made after the template is filled in.
    void MakeUnit()
    {
        m_Unit = new cUnitController();
        m_Unit->SetOwner(m_Entity);
        // The unit keeps using the fixture's own m_Base, which outlives it because TearDown
        // deletes the unit before the fixture's members go.
        m_Unit->SetBase(&m_Base);
        m_Unit->BindToOwner();
        m_Unit->SetStarted(true);
    }
    // Marks are laid size x (1 - overlap) apart: 0.5 and 0.2 give 0.4. The template is returned so
    // that a test can set more on it before MakeUnit.
    cUnitMarkBase* AddMarkBase(const char* dummy, float size, float overlap)
    {
        auto* mark = new cUnitMarkBase();
        mark->SetDummyName(dummy);
        mark->SetSize(size);
        mark->SetOverlap(overlap);
        m_Base.InsertWheelTrackMarkBase(mark, -1);
        return mark;
    }
    cPoseInterpolator& Pose() { return m_Unit->GetPoseInterpolator(); }
    // The list is not emptied between drives, so the tests compare its count with an earlier one.
    const tArray<cWheelTrackManager::tMark>& Marks() { return m_World->GetWheelTrackManager()->GetPending(); }
    // One wheel-track update at a new working position, the unit driving.
    void DriveTo(float x, float y)
    {
        Pose().TargetPos = tVec3(x, y, 0.0f);
        Pose().CurSpeed = 5.0f;
        m_Unit->UpdateWheelTracks();
    }

    cGame* m_Game = nullptr;
    cWorld* m_SavedWorld = nullptr;
    cQVWorld* m_World = nullptr;
    cGroundFixtureEntity* m_Entity = nullptr;
    cUnitControllerBase m_Base;
    cUnitController* m_Unit = nullptr;
};
} // namespace

TEST_F(UnitGroundTest, TheUnitSitsOnTheGroundTiltsToSlopesAndFollowsCliffsHalfAUnitATick)
{
    MakeUnit();
    FillHeights([](float, float) { return 4.0f; });
    Pose().TargetPos = tVec3(10.0f, 10.0f, 0.0f);
    m_Unit->FollowGround();
    EXPECT_FLOAT_EQ(Pose().TargetPos.z, 4.0f);
    EXPECT_FLOAT_EQ(m_Unit->GetFrontHeight(), 4.0f);
    EXPECT_FLOAT_EQ(m_Unit->GetSideHeight(), 4.0f);
    const tMatrix4 upright = tMatrix4::FromQuat(Pose().TargetRot);
    // Element 10 is the vertical part of the up axis, which is 1 in size when the unit stands
    // upright.
    EXPECT_NEAR(std::fabs(upright[10]), 1.0f, 1e-5f);

    // Rising one unit per three ahead.
    FillHeights([](float x, float) { return x / 3.0f; });
    Pose().TargetPos = tVec3(12.0f, 10.0f, 0.0f);
    // Without a valid earlier pose the front and side heights are taken straight from the ground.
    // Otherwise they move towards it by at most 0.5 a tick.
    m_Unit->SetGroundPoseValid(false);
    m_Unit->FollowGround();
    EXPECT_NEAR(Pose().TargetPos.z, 4.0f, 1e-4f);
    // The front height is read 3 ahead of the unit: 15 / 3 = 5 there against 4 under the unit
    // itself.
    EXPECT_NEAR(m_Unit->GetFrontHeight() - Pose().TargetPos.z, 1.0f, 1e-4f);
    const tMatrix4 pitched = tMatrix4::FromQuat(Pose().TargetRot);
    // A slope of one in three tilts the up axis to a vertical part of about 0.95.
    EXPECT_LT(std::fabs(pitched[10]), 0.99f);

    // A cliff of 2 just ahead: the front follows in four ticks, the unit's own height at once.
    FillHeights([](float x, float) { return x >= 15.0f ? 2.0f : 0.0f; });
    Pose().TargetPos = tVec3(10.0f, 10.0f, 0.0f);
    m_Unit->FollowGround();
    // The front point is now at 15.5, on top of the cliff, while the unit's own point is still
    // below it.
    Pose().TargetPos = tVec3(12.5f, 10.0f, 0.0f);
    m_Unit->SetGroundPoseValid(false);
    m_Unit->FollowGround();
    EXPECT_FLOAT_EQ(m_Unit->GetFrontHeight(), 2.0f);
    FillHeights([](float x, float) { return x >= 15.0f ? 2.0f : 0.0f; });
    // Back on the low ground, with the front point at 8, so that the climb below starts from
    // exactly 0.
    Pose().TargetPos = tVec3(5.0f, 10.0f, 0.0f);
    m_Unit->SetGroundPoseValid(false);
    m_Unit->FollowGround();
    ASSERT_FLOAT_EQ(m_Unit->GetFrontHeight(), 0.0f);
    const float expected[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.0f};
    for (int tick = 0; tick < 5; ++tick)
    {
        // The small moves keep the front point between 15.5 and 15.54, past the edge, and the unit
        // short of it. The front height climbs by 0.5 a tick and stops at 2 without overshooting.
        Pose().TargetPos = tVec3(12.5f + 0.01f * float(tick), 10.0f, 0.0f);
        m_Unit->FollowGround();
        EXPECT_FLOAT_EQ(m_Unit->GetFrontHeight(), expected[tick]) << tick;
        EXPECT_FLOAT_EQ(Pose().TargetPos.z, 0.0f);
    }

    // Off the map: on the zero plane, front and side heights kept.
    Pose().TargetPos = tVec3(-5.0f, 10.0f, 3.0f);
    m_Unit->FollowGround();
    // The height of 3 given here is replaced by 0, while the front height stays at the 2 it had
    // reached.
    EXPECT_EQ(Pose().TargetPos.z, 0.0f);
    EXPECT_FLOAT_EQ(m_Unit->GetFrontHeight(), 2.0f);
}

TEST_F(UnitGroundTest, MarksAreLaidOneSpacingApartNeverWhileTurningNorAcrossAJump)
{
    // An empty dummy name gives one emitter at the unit itself. Its spacing is 0.5 x (1 - 0.2) =
    // 0.4.
    AddMarkBase("", 0.5f, 0.2f);
    MakeUnit();
    ASSERT_EQ(m_Unit->GetWheelMarkCount(), 1);
    // The first update has no earlier position to draw from, so it merely records this one.
    DriveTo(1.0f, 1.0f);
    EXPECT_EQ(Marks().GetCount(), 0);
    // Marks at 1.0 to 2.2; the rest of the way waits for the next tick.
    DriveTo(3.0f, 1.0f);
    ASSERT_EQ(Marks().GetCount(), 4);
    // The first mark lies at the position of the previous tick. A mark is laid while more than one
    // spacing is left, which ends the row at 2.2: from 2.6 just 0.4 would remain.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(Marks()[i].Position.x, 1.0f + 0.4f * float(i), 1e-4f);
    EXPECT_NEAR(Marks()[0].Size.x, 0.5f, 1e-6f);

    // Turning on the spot: no marks, and the next drive starts afresh.
    const int32_t before = Marks().GetCount();
    // A speed of 5 without any change of place is what counts as turning on the spot.
    DriveTo(3.0f, 1.0f);
    // This drive restarts the trail at 3.3. The next is 0.3 long, less than one spacing, and lays
    // nothing either.
    DriveTo(3.3f, 1.0f);
    DriveTo(3.6f, 1.0f);
    EXPECT_EQ(Marks().GetCount(), before);
    DriveTo(4.2f, 1.0f);
    // From 3.3 to 4.2 there is room for marks at 3.3 and 3.7. At 4.1 less than a spacing is left.
    ASSERT_EQ(Marks().GetCount(), before + 2);
    EXPECT_NEAR(Marks()[before].Position.x, 3.3f, 1e-4f);

    // A jump of more than 10: nothing across the gap, not even on the next step.
    DriveTo(20.0f, 20.0f);
    // This step of 0.5 is longer than the spacing and would lay a mark, but after a jump the first
    // step serves to restart the trail.
    DriveTo(20.5f, 20.0f);
    EXPECT_EQ(Marks().GetCount(), before + 2);
}

TEST_F(UnitGroundTest, FullOverlapStillKeepsATenthApartAndDummiesGiveOneEmitterEach)
{
    // A full overlap works out as 0.5 x (1 - 1) = 0, a spacing that would never get anywhere along
    // the way. The lower limit of 0.1 takes its place.
    AddMarkBase("", 0.5f, 1.0f);
    cUnitMarkBase* wheels = AddMarkBase("WHEEL", 0.5f, 0.2f);
    wheels->SetTextureName("tracks/dirt.tga");
    AddMarkBase("NOSUCHNODE", 0.5f, 0.2f);
    MakeUnit();
    // The plain template gives one emitter, "WHEEL" one each for the left and right dummy, and the
    // name that no node has gives none.
    ASSERT_EQ(m_Unit->GetWheelMarkCount(), 3);
    cUnitMark* wheel = m_Unit->GetWheelMarkAt(1);
    ASSERT_NE(wheel->Texture, nullptr);
    EXPECT_STREQ(wheel->Texture->GetName().GetText(), "tracks/dirt.");
    EXPECT_EQ(m_Unit->GetWheelMarkAt(0)->Texture, nullptr);

    // The dummies stand at the origin of the model: only the plain emitter lays its 0.1 marks.
    DriveTo(1.0f, 1.0f);
    DriveTo(2.0f, 1.0f);
    // One unit of way at 0.1 apart gives marks from 1.0 to 1.8. The one at 1.9 waits, as no more
    // than a single spacing is left there.
    EXPECT_EQ(Marks().GetCount(), 9);
    EXPECT_NEAR(Marks()[1].Position.x - Marks()[0].Position.x, 0.1f, 1e-4f);
}

TEST_F(UnitGroundTest, TrackTexturesRollThroughTheFramesFoundBesideThem)
{
    // The frames are found by file name, in either format, so a single letter is enough as
    // contents. They must exist before MakeUnit, which collects them behind the material's own
    // texture: 1 + 2 = 3.
    std::ofstream("track/X_T1.TGA") << "x";
    std::ofstream("track/X_T2.DDS") << "x";
    MakeUnit();
    ASSERT_EQ(m_Unit->GetTrackModelCount(), 1);
    ASSERT_EQ(m_Unit->GetTrackTextureCount(), 3);
    EXPECT_STREQ(m_Unit->GetTrackTextureAt(1)->GetName().GetText(), "track/X_T1.");

    m_Entity->SetPosition(tVec3(5.0f, 5.0f, 0.0f));
    // Brings the frame to 1 and records the position and heading from which the cases below
    // measure.
    m_Unit->ComponentHook();
    ASSERT_EQ(m_Unit->GetTrackAnimFrame(), 1);
    const struct
    {
        float move, turn;
        // A move of 0.09 is enough alone and one of 0.05 is not, but a turn of 0.03 radians added
        // to the 0.05 tips it over.
        bool advances;
    } cases[] = {{0.09f, 0.0f, true}, {0.05f, 0.03f, true}, {0.05f, 0.0f, false}};
    for (const auto& c : cases)
    {
        const int32_t frame = m_Unit->GetTrackAnimFrame();
        // Measured from the last recorded place, so a case does not depend on how far the ones
        // before it went.
        m_Entity->SetPosition(m_Unit->GetTrackAnimPos() + tVec3(c.move, 0.0f, 0.0f));
        Pose().Heading = m_Unit->GetTrackAnimHeading() + c.turn;
        m_Unit->ComponentHook();
        // Compares for a change and not for an increase, since with frames 0 to 2 the step after
        // frame 2 has to go back.
        EXPECT_EQ(m_Unit->GetTrackAnimFrame() != frame, c.advances) << c.move << " " << c.turn;
    }
}

namespace
{
class cAreaHeard : public cReferencedObject
{
public:
    void OnMessage(cRoutedMessage* message)
    {
        // The message carries a pointer to an area pointer, null when the parameter is of another
        // kind, so it is checked before the area is taken out.
        auto* area = GetParameterValue<cArea*>(message->GetParameter());
        heard.push_back({message->GetSender(), message->GetMessageNumber(), area != nullptr ? *area : nullptr});
    }
    struct tHeard
    {
        cReferencedObject* sender;
        int32_t number;
        cArea* area;
    };
    std::vector<tHeard> heard;
};
} // namespace

TEST_F(UnitGroundTest, CrossingOverlappingAreasTellsTheUnitAndItsPassengers)
{
    MakeUnit();
    cCircleArea first;
    cCircleArea second;
    cCircleArea inactive;
    first.SetPosition(tVec3(10.0f, 10.0f, 0.0f));
    first.SetRadius(5.0f);
    // Along y = 10 the first area spans x from 5 to 15 and the second from 9 to 19, so they
    // overlap between 9 and 15.
    second.SetPosition(tVec3(14.0f, 10.0f, 0.0f));
    second.SetRadius(5.0f);
    // Covers the same ground as the first area. If inactive areas were not left out, its messages
    // would raise the counts below.
    inactive.SetPosition(tVec3(10.0f, 10.0f, 0.0f));
    inactive.SetRadius(5.0f);
    inactive.SetActive(false);
    for (cCircleArea* area : {&first, &second, &inactive})
        area->AssignNewId();
    cGroundFixtureEntity passenger;
    m_Entity->Passengers.push_back(&passenger);

    cAreaHeard listener;
    const int32_t family = int32_t(cUnitController::GetClassDescriptor()->GetClassId());
    for (int32_t number : {kUnitMsgEnterArea, kUnitMsgExitArea})
        GetMessageManager()->AddListener(
            cMessageListener::Make<&cAreaHeard::OnMessage>(&listener, cMessageListener::kFilterType, nullptr, family, number));

    m_Unit->CheckAreaTransitions(tVec3(2.0f, 10.0f, 0.0f), tVec3(7.0f, 10.0f, 0.0f));
    // The way from 2 to 7 enters the first area alone. One message goes out for the unit and then
    // one for its passenger.
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0].number, kUnitMsgEnterArea);
    EXPECT_EQ(listener.heard[0].area, &first);
    EXPECT_EQ(listener.heard[0].sender, m_Entity);
    EXPECT_EQ(listener.heard[1].sender, &passenger);

    listener.heard.clear();
    m_Unit->CheckAreaTransitions(tVec3(7.0f, 10.0f, 0.0f), tVec3(12.0f, 10.0f, 0.0f));
    ASSERT_EQ(listener.heard.size(), 2u);
    // At 12 the unit is inside both areas. It was already in the first, so the second alone is
    // announced.
    EXPECT_EQ(listener.heard[0].area, &second);

    listener.heard.clear();
    m_Unit->CheckAreaTransitions(tVec3(12.0f, 10.0f, 0.0f), tVec3(30.0f, 30.0f, 0.0f));
    // Leaving two areas with two travellers gives four messages. Both travellers are told of one
    // area before the next, so entries 0 and 2 differ; which area comes first is left open.
    ASSERT_EQ(listener.heard.size(), 4u);
    EXPECT_EQ(listener.heard[0].number, kUnitMsgExitArea);
    EXPECT_NE(listener.heard[0].area, listener.heard[2].area);
    // The listener is a local object and must be unregistered before it goes out of scope.
    GetMessageManager()->RemoveListeners(&listener, MessageCallback<&cAreaHeard::OnMessage>());
    // The passenger is local too, while the entity lives until TearDown, so its list must not keep
    // the pointer.
    m_Entity->Passengers.clear();
}
