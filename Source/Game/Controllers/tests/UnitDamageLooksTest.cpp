// A damaged vehicle's looks: dirt spots on its vertex colours (their strength, fall-off and floor, only
// on screen, with their message), the wreck in place of the body at death with the worn metal's own
// material, the wreck restored at activation, and the flying pieces' steps, bounces and rest.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/TMaterial.h"
#include "Source/Game/Controllers/UnitDamageController.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/Weapons/DamageReceiver.h"

using namespace ControllerTest;

namespace
{
// IsInView ignores its arguments and answers from the flag, so a test puts the whole scene on or
// off screen by setting inView.
class cViewStandIn : public cEffectPoolWorld
{
public:
    bool IsInView(float, float, float, bool, float) override { return inView; }
    sEffectLighting GetLighting() override { return {}; }
    bool inView = true;
};

// Keeps copies of the spots rather than the pointers the messages carry, so the tests can read
// them after the call that sent them has returned.
class cSpotEar : public cReferencedObject
{
public:
    void Heard(cRoutedMessage* message)
    {
        // A parameter of another type makes the cast null, and the message is passed over.
        if (auto* parameter = dynamic_cast<tMessageParameter<cDirtSpot*>*>(message->GetParameter()))
            spots.push_back(*parameter->GetValue());
    }
    std::vector<cDirtSpot> spots;
};

// A model whose vertices lie at the points given.
tRefPtr<cTModel> AddMesh(cTNode& parent, const char* name, const std::vector<tVec3>& points, const char* material = "")
{
    tRefPtr<cTModel> model = AddModel(parent, name);
    // The mesh gets positions but no colours. HullReds therefore stays empty until a dirt spot has
    // given the hull a colour buffer.
    model->CreateBuffers(int32_t(points.size()), 0, 0, 0, kBufferPositions);
    cTPositionBuffer* positions = model->m_Streams.GetPositions(0);
    positions->AllocateElements(int32_t(points.size()));
    tVec3* p = positions->Lock();
    for (size_t i = 0; i < points.size(); ++i)
        p[i] = points[i];
    positions->Unlock();
    tRefPtr<cTMaterial> look = new cTMaterial();
    look->Register();
    look->SetName(material);
    model->m_Materials.SetAt(0, look.Get());
    return model;
}

// Builds one tank per test from a shared model definition and listens for its dirt spots. MakeTank
// has to run before Model, HullReds or m_Receiver are used, since they all go through the entity
// it makes.
class UnitDamageLooksTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // The pool world is set to a member of the fixture, so TearDown has to set it back to null
        // before the fixture goes.
        SetEffectPoolWorld(&m_View);
        GetTimeManager()->ResetDomain(cString(kGameLogicDomain));
        m_Tank = DefineModel("tank", [] {
            tRefPtr<cTGroup> group = MakeGroup("TANK");
            // The vertices lie 0, 1, 1.2, 1.42 and 3 from the origin. For a spot of radius 1
            // there, that is the centre, the rim, the fading band, just past root two (1.4142) and
            // far outside.
            AddMesh(*group, "Hull", {{0, 0, 0}, {1, 0, 0}, {1.2f, 0, 0}, {1.42f, 0, 0}, {3, 0, 0}}, "KOPOTTFEM.MAT");
            // This material's name differs from the hull's in case alone, which lets the death
            // test show that the match is exact.
            AddMesh(*group, "Hull_dest", {{0, 0, 0}}, "kopottfem.mat");
            AddModel(*group, "PF_OBJECT_CRATE");
            tRefPtr<cTGroup> turret = MakeGroup("TURRET");
            group->AddChild(tRefPtr<cTNode>(turret.Get()));
            AddModel(*turret, "PIECE_HATCH", tVec3(2, 0, 1));
            AddModel(*turret, "PIECE_AT_CENTRE", tVec3(0, 0, 0));
            return group;
        });
        // Filters on the damage controller's class id, so one listener hears any tank a test
        // makes.
        GetMessageManager()->AddListener(cMessageListener::Make<&cSpotEar::Heard>(
            &m_Ear, cMessageListener::kFilterType, nullptr,
            int32_t(cUnitDamageController::GetClassDescriptor()->GetClassId()), 0));
    }
    void TearDown() override
    {
        // The listener points into the fixture, so it must be gone before m_Ear is destroyed.
        GetMessageManager()->RemoveListeners(&m_Ear, MessageCallback<&cSpotEar::Heard>());
        SetEffectPoolWorld(nullptr);
        ModelFixture::TearDown();
    }
    // Sets the hit points before OnEntityNotify and Start, so that a value of 0 gives a vehicle
    // already dead when it is activated. A second call moves m_Entity and m_Receiver on to the new
    // tank.
    cUnitDamageController* MakeTank(float hp = 100.0f, float pieceProbability = 1.0f, cDRSimpleBase* receiver = nullptr)
    {
        auto* looks = new cUnitDamageControllerBase;
        looks->SetPieceProbability(pieceProbability);
        m_Entity = MakeEntity(m_Tank, {looks, receiver != nullptr ? receiver : new cDRSimpleBase});
        // The result is used at once, so a receiver passed in must also be found as a cDRSimple,
        // as cDRVehicleBase is.
        m_Receiver = m_Entity->GetComponent<cDRSimple>();
        m_Receiver->GetBody()->SetHP(hp);
        auto* controller = Find<cUnitDamageController>(*m_Entity);
        controller->OnEntityNotify();
        controller->Start();
        return controller;
    }
    // Gives the first model of that name, or null when there is none. The callers use the result
    // unchecked, so they must ask for names that the tank has.
    cTModel* Model(const char* name) const
    {
        for (const tNodeRef<cTModel>& model : m_Entity->GetModel()->GetModels())
            if (model && model->GetName() == cString(name))
                return model.Get();
        return nullptr;
    }
    // The red channel of each vertex of the hull.
    std::vector<int32_t> HullReds() const
    {
        std::vector<int32_t> reds;
        cTColorBuffer* colours = Model("Hull")->m_Streams.GetColors(0);
        const tColor* c = colours != nullptr ? colours->GetElements() : nullptr;
        // A colour is packed in 32 bits with red in bits 16 to 23: 0xFFFFFFFF gives 255. The count
        // comes from the colour buffer and not from the positions, which matters once the two
        // differ in length.
        for (int32_t i = 0; c != nullptr && i < colours->GetCount(); ++i)
            reds.push_back(int32_t((c[i] >> 16) & 0xFF));
        return reds;
    }
    // Moves the clock alone. The pieces take their steps when UpdatePieces is called afterwards.
    static void Advance(float seconds) { GetTimeManager()->FindOrCreateDomain(cString(kGameLogicDomain))->Update(seconds); }

    std::string m_Tank;
    cEntity* m_Entity = nullptr;
    cDRSimple* m_Receiver = nullptr;
    cViewStandIn m_View;
    cSpotEar m_Ear;
};
} // namespace

TEST_F(UnitDamageLooksTest, ADeathSpotKeepsHalfToTwoThirdsAnImpactGoesToTheFloorAndBeyondRootTwoNothing)
{
    cUnitDamageController* looks = MakeTank();
    looks->AddDirtSpot({0, 0, 0}, 1.0f, 0.3f, 0.5f);
    std::vector<int32_t> reds = HullReds();
    ASSERT_EQ(reds.size(), 5u);
    for (int32_t i : {0, 1})
    {
        // The bounds are 0.5 and 0.65 of 255, truncated: 127.5 gives 127 and 165.75 gives 165.
        EXPECT_GE(reds[size_t(i)], 127);
        EXPECT_LE(reds[size_t(i)], 165);
    }
    EXPECT_GT(reds[2], reds[1] - 40) << "fading out between the radius and root two of it";
    EXPECT_EQ(reds[3], 255);
    EXPECT_EQ(reds[4], 255);

    // The vertex at 3 was out of the first spot's reach and still at 255, so its new value comes
    // from this spot alone.
    looks->AddDirtSpot({3, 0, 0}, 1.0f, 0.3f, 1.0f);
    EXPECT_EQ(HullReds()[4], 89) << "the floor: 0.35 x 255 truncated";
    ASSERT_EQ(m_Ear.spots.size(), 2u);
    EXPECT_EQ(m_Ear.spots[1].Position.x, 3.0f);
    EXPECT_EQ(m_Ear.spots[1].Strength, 1.0f);
}

TEST_F(UnitDamageLooksTest, OffScreenNoDirtNoMessageAndASpotOfNoRadiusMarksOnlyItsCentre)
{
    cUnitDamageController* looks = MakeTank();
    m_View.inView = false;
    looks->AddDirtSpot({0, 0, 0}, 1.0f, 0.3f, 1.0f);
    // Off screen the controller returns before it has even set up its copy of the vertices.
    EXPECT_FALSE(looks->GetVerticesInitialized());
    EXPECT_TRUE(m_Ear.spots.empty());

    m_View.inView = true;
    // With no radius there is no distance to fade over. The vertex exactly at the centre takes the
    // full strength and drops to the floor of 89, while its neighbours, 0.2 and 1 away, keep 255.
    looks->AddDirtSpot({1, 0, 0}, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(HullReds(), (std::vector<int32_t>{255, 89, 255, 255, 255}));
}

TEST_F(UnitDamageLooksTest, AModelWhoseVerticesChangedIsDirtiedOverTheVerticesItStillHas)
{
    cUnitDamageController* looks = MakeTank();
    // Too far off to mark anything, the nearest vertex being 7 away, but it makes the controller
    // take its copy of the five vertices.
    looks->AddDirtSpot({10, 0, 0}, 1.0f, 0.0f, 1.0f);
    // The hull is rebuilt with two vertices; the kept copy still has five.
    cTModel* hull = Model("Hull");
    hull->CreateBuffers(2, 0, 0, 0, kBufferPositions);
    hull->m_Streams.GetPositions(0)->AllocateElements(2);
    tVec3* p = hull->m_Streams.GetPositions(0)->Lock();
    // Both new vertices lie at the centre of the next spot. They stay at 255 because distances are
    // measured on the kept copy, where the first two vertices are at 0 and 1. The copy's fifth
    // vertex, at 3, would be hit but has no counterpart in the mesh any more.
    p[0] = p[1] = tVec3{3, 0, 0};
    hull->m_Streams.GetPositions(0)->Unlock();
    looks->AddDirtSpot({3, 0, 0}, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(HullReds(), (std::vector<int32_t>{255, 255, 255, 255, 255}));

    // A colour buffer shorter than the copy: only its own vertices change.
    cTColorBuffer* colours = hull->m_Streams.GetColors(0);
    tRefPtr<cTColorBuffer> shorter = new cTColorBuffer();
    shorter->Register();
    shorter->AllocateElements(1);
    *shorter->Lock() = 0xFFFFFFFFu;
    shorter->Unlock();
    ASSERT_NE(colours, nullptr);
    hull->m_Streams.colors.SetAt(0, shorter.Get());
    // In the copy the vertices at 0 and 1 are both within reach. The buffer has room for one
    // colour, so writing the second would run past its end.
    looks->AddDirtSpot({0, 0, 0}, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(HullReds(), std::vector<int32_t>{89});
}

TEST_F(UnitDamageLooksTest, DeathShowsTheWreckClonesOnlyTheExactWornMetalAndHappensOnce)
{
    cUnitDamageController* looks = MakeTank();
    ASSERT_TRUE(looks->GetWreckNode());
    EXPECT_EQ(looks->GetWreckNode()->GetName(), cString("Hull_dest"));
    // Neither the loose "PF_OBJECT" part nor the turret group is the body.
    EXPECT_EQ(looks->GetIntactNode()->GetName(), cString("Hull"));
    EXPECT_TRUE(looks->GetWreckNode()->IsHidden());
    // The pointers are kept to tell a replaced material from one that was merely changed in place.
    cTMaterial* worn = Model("Hull")->m_Materials[0];
    cTMaterial* other = Model("Hull_dest")->m_Materials[0];

    // OnDamaged looks at the body's hit points: at 100 it does nothing, at 0 it carries out the
    // death.
    looks->OnDamaged();
    EXPECT_FALSE(looks->GetDead()) << "alive: no death";
    m_Receiver->GetBody()->SetHP(0.0f);
    looks->OnDamaged();
    EXPECT_TRUE(looks->GetDead());
    EXPECT_FALSE(looks->GetWreckNode()->IsHidden());
    EXPECT_TRUE(looks->GetIntactNode()->IsHidden());
    EXPECT_NE(Model("Hull")->m_Materials[0], worn);
    // The hull now has a material of its own, and the copy carries no name.
    EXPECT_EQ(Model("Hull")->m_Materials[0]->GetName(), cString());
    EXPECT_EQ(Model("Hull_dest")->m_Materials[0], other);
    ASSERT_EQ(m_Ear.spots.size(), 1u);
    EXPECT_EQ(m_Ear.spots[0].Strength, 0.5f);

    // Calling Die directly must stop at the dead flag, or a second spot would be heard.
    looks->Die();
    EXPECT_EQ(m_Ear.spots.size(), 1u);
}

TEST_F(UnitDamageLooksTest, AVehicleDeadAtActivationIsAWreckAtOnceWithoutFlyingPieces)
{
    cUnitDamageController* looks = MakeTank(0.0f);
    EXPECT_TRUE(looks->GetDead());
    EXPECT_FALSE(looks->GetWreckNode()->IsHidden());
    // The piece probability is 1 here, so it is the death at activation, not chance, that keeps
    // the pieces down.
    EXPECT_FALSE(looks->GetTimerActive());
    for (const cFlyingPiece& piece : looks->GetPieces())
        EXPECT_FALSE(piece.Flying);
    looks->Die();
    EXPECT_FALSE(looks->GetTimerActive()) << "a second death does nothing";
}

TEST_F(UnitDamageLooksTest, AVehicleReceiverWithoutAWreckToShowIsLeftAsItIsAtActivation)
{
    // The body has 0 hit points in both rounds. What decides is the vehicle receiver's separate
    // wreck value: at 0 nothing is shown, at 10 the wreck appears.
    for (const float wreck : {0.0f, 10.0f})
    {
        auto* receiver = new cDRVehicleBase;
        receiver->GetWreck()->SetHP(wreck);
        cUnitDamageController* looks = MakeTank(0.0f, 1.0f, receiver);
        ASSERT_NE(m_Entity->GetComponent<cDRVehicle>(), nullptr);
        EXPECT_EQ(looks->GetDead(), wreck > 0.0f) << wreck;
        EXPECT_EQ(looks->GetWreckNode()->IsHidden(), wreck <= 0.0f) << wreck;
    }
}

TEST_F(UnitDamageLooksTest, PiecesTakeFiveStepsInATenthOfASecondThenBounceAndRest)
{
    cUnitDamageController* looks = MakeTank();
    ASSERT_EQ(looks->GetPieces().GetCount(), 2);
    m_Receiver->GetBody()->SetHP(0.0f);
    looks->Die();
    ASSERT_TRUE(looks->GetTimerActive());
    EXPECT_TRUE(looks->GetPieces()[0].Flying);
    EXPECT_FALSE(looks->GetPieces()[1].Flying) << "a piece at the owner's own place stays";
    const float start = looks->GetSimTime();
    // The clock has not moved since the death, yet one step of 0.02 is taken. The argument of 0
    // shows that the steps follow the game logic clock and not the time passed in.
    looks->UpdatePieces(0.0f);
    EXPECT_FLOAT_EQ(looks->GetSimTime(), start + 0.02f);
    Advance(0.105f);
    looks->UpdatePieces(0.0f);
    // Five more steps lead from 0.02 to 0.12, the first multiple of 0.02 beyond the 0.105 on the
    // clock.
    EXPECT_FLOAT_EQ(looks->GetSimTime(), start + 0.12f);

    bool bounced = false;
    // The limit of 2000 frames, 40 seconds of game time, makes a piece that never comes to rest
    // fail the test instead of hanging it.
    for (int32_t frame = 0; frame < 2000 && looks->GetTimerActive(); ++frame)
    {
        const tVec3 before = looks->GetPieces()[0].Velocity;
        Advance(0.02f);
        looks->UpdatePieces(0.0f);
        const tVec3 after = looks->GetPieces()[0].Velocity;
        if (before.z < 0.0f && after.z > 0.0f)
        {
            bounced = true;
            // A step first adds 0.18 of fall, then the ground turns the speed round and keeps 0.3
            // of it: falling at 3 gives -3.18 x -0.3 = 0.954 upwards. Sideways speed is halved.
            EXPECT_NEAR(after.z, (before.z - 0.18f) * -0.3f, 1e-4f);
            EXPECT_NEAR(after.x, before.x * 0.5f, 1e-4f);
        }
    }
    EXPECT_TRUE(bounced);
    EXPECT_FALSE(looks->GetTimerActive()) << "the timer goes once nothing moves";
}

TEST_F(UnitDamageLooksTest, AStallIsNotCaughtUpStepByStepAndNoPieceFliesAtProbabilityZero)
{
    cUnitDamageController* looks = MakeTank();
    m_Receiver->GetBody()->SetHP(0.0f);
    looks->Die();
    const float start = looks->GetSimTime();
    // Thirty seconds would be 1500 steps of 0.02. One update has to bring the simulation time
    // level with the clock instead.
    Advance(30.0f);
    looks->UpdatePieces(0.0f);
    EXPECT_FLOAT_EQ(looks->GetSimTime(), GetTimeManager()->GetTime(kGameLogicDomain));
    EXPECT_LT(looks->GetSimTime() - start, 31.0f);

    cUnitDamageController* calm = MakeTank(100.0f, 0.0f);
    // m_Receiver belongs to the second tank by now, so this kills the calm one.
    m_Receiver->GetBody()->SetHP(0.0f);
    calm->Die();
    EXPECT_FALSE(calm->GetTimerActive());
    EXPECT_FALSE(calm->GetPieces()[0].Flying);
}
