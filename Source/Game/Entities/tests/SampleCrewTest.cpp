// The sample level's crews: a rifleman walks his stored path, and the soldiers stored in the seats of a
// truck, a dug-in field gun and a house at half its hit points take their seats' postures once play begins.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Controllers/DestructionManager.h"
#include "Source/Game/Controllers/DiginController.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Entities/tests/SampleLevelFixture.h"

namespace
{
class SampleCrew : public EntitiesTest::cSampleLevelFixture
{
protected:
    SampleCrew() : cSampleLevelFixture(EntitiesTest::kSampleHumanMovements) {}
    // Gives null for a null soldier as well as for a unit controller of another type, so the
    // result of Find can be passed straight in.
    static cHumanController* HumanOf(cSoldier* soldier)
    {
        return soldier != nullptr ? dynamic_cast<cHumanController*>(soldier->GetUnitController()) : nullptr;
    }
};
} // namespace

TEST_F(SampleCrew, TheRiflemanWalksHisStoredPathOnTheGroundToItsEnd)
{
    ASSERT_TRUE(LoadSampleLevel());
    cSoldier* walker = Find<cSoldier>("rifleman1");
    ASSERT_NE(walker, nullptr);
    cHumanController* human = HumanOf(walker);
    ASSERT_NE(human, nullptr);
    EXPECT_GT(human->GetAnimator()->GetMovementCount(), 10) << "the Rifleman list is bound";
    bool walked = false;
    // Twenty steps of 25 ticks, one second each, so that his height is compared with the ground
    // all along the path and not just at its end.
    for (int32_t second = 0; second < 20; ++second)
    {
        Run(25);
        // The samples are or-ed together because he is in the walk loop only while under way; by
        // the end he rests, and a single look there would miss it.
        walked |= human->GetAnimator()->GetAnimatorStatus()->GetCurrentNode() == human->GetWalkLoopNode();
        const tVec3 at = walker->GetPos();
        EXPECT_NEAR(at.z, World()->GetHeightAt(tVec2(at.x, at.y), false), 0.05f) << second;
    }
    EXPECT_TRUE(walked);
    // The path ends at (91, 114). The distance is taken in plan only, since the loop has already
    // checked the height.
    EXPECT_LT(std::hypot(walker->GetPos().x - 91.0f, walker->GetPos().y - 114.0f), 1.0f)
        << walker->GetPos().x << ", " << walker->GetPos().y;
    EXPECT_TRUE(human->IsRestingInStance()) << "he stands at the end";
}

TEST_F(SampleCrew, SoldiersStoredInTheirSeatsTakeThemWhenPlayBeginsAndStayOnThem)
{
    ASSERT_TRUE(LoadSampleLevel());
    Run(50);
    // Each row pairs a stored soldier with his carrier, the mount command his controller must hold
    // and the name of the node he sits on. The spaces round a posture are part of the string
    // compared.
    const struct
    {
        const char* soldier;
        const char* carrier;
        const char* posture;
        const char* seat;
    } seated[] = {
        {"driver3", "truck3", " CAR_DRIVER ", "POS_CAR_DRIVER01"},
        {"passenger3", "truck3", " CAR_PASSENGER ", "POS_CAR_PASSENGER02"},
        {"gunner1", "gun1", " CANNONSHOOTERRIGHT ", "POS_CANNON_SHOOTER_RIGHT"},
        {"gunner2", "gun1", " CANNONSHOOTERLEFT ", "POS_CANNON_SHOOTER_LEFT"},
        {"sentry1", "house1", " STOP ", "POS_BUILDING01"},
    };
    for (const auto& c : seated)
    {
        SCOPED_TRACE(c.soldier);
        cSoldier* soldier = Find<cSoldier>(c.soldier);
        // Looked up as cQVEntity because the carriers differ in type: gun1 is a cVehicle, house1 a
        // cBuilding.
        auto* carrier = Find<cQVEntity>(c.carrier);
        ASSERT_NE(soldier, nullptr);
        ASSERT_NE(carrier, nullptr);
        EXPECT_EQ(soldier->GetMount().Get(), carrier);
        cHumanController* human = HumanOf(soldier);
        EXPECT_TRUE(human->GetMounted());
        EXPECT_EQ(human->GetMountCommand(), cString(c.posture));
        ASSERT_NE(soldier->GetSeatNode(), nullptr);
        EXPECT_EQ(soldier->GetSeatNode()->GetName(), cString(c.seat));
        // Elements 12 to 14 are the translation of the seat node. Height is compared too, so a
        // seated man has to be at the level of his seat, wherever the ground lies.
        const tMatrix4& node = soldier->GetSeatNode()->GetWorldMatrix();
        EXPECT_NEAR(soldier->GetPos().x, node.m[12], 1e-3f);
        EXPECT_NEAR(soldier->GetPos().y, node.m[13], 1e-3f);
        EXPECT_NEAR(soldier->GetPos().z, node.m[14], 1e-3f);
        EXPECT_TRUE(soldier->IsVisible()) << "the local player's own men";
        cMountPoint* seats = carrier->GetComponent<cMountPoint>();
        ASSERT_NE(seats, nullptr);
        // The seat is checked from the carrier's side as well: the position at the soldier's own
        // index must count as mounted, or the two records would disagree about who sits where.
        EXPECT_EQ(seats->GetMountPosition(soldier->GetMountPosIndex())->GetMounted(), true);
        EXPECT_EQ(carrier->GetTeam(), 1);
    }
    // driver3 and passenger3 hold two of the truck's places, and two more stay free.
    EXPECT_EQ(Find<cVehicle>("truck3")->GetComponent<cMountPoint>()->CountFreePositions(), 2);
}

TEST_F(SampleCrew, TheGunIsStoredDugInAndTheHouseAtHalfItsHitPoints)
{
    ASSERT_TRUE(LoadSampleLevel());
    Run(5);
    auto* dig = Find<cVehicle>("gun1")->GetComponent<cDiginController>();
    ASSERT_NE(dig, nullptr);
    EXPECT_EQ(dig->GetDiginState(), kDiginDone);
    ASSERT_TRUE(dig->GetSandbagModel());
    EXPECT_FALSE(dig->GetSandbagModel()->IsHidden());
    // Stages are indexed from 0, so with two of them stage 1 is the last.
    ASSERT_EQ(dig->GetStageCount(), 2);
    EXPECT_FALSE(dig->GetStage(1)->IsHidden()) << "the last stage stands";

    auto* ruins = Find<cBuilding>("house1")->GetComponent<cDestructionManager>();
    ASSERT_NE(ruins, nullptr);
    ASSERT_EQ(ruins->GetFloorPartCount(), 3);
    // Half the hit points: the ruin shows with two of the three floor pieces.
    const auto shown = [](const cDestructionPart& part) {
        // A part whose node is empty or is no cTModel counts as not shown, the same as one with
        // the hidden flag set.
        const auto* model = dynamic_cast<const cTModel*>(part.Node.Get());
        return model != nullptr && (model->GetRenderFlags() & kModelHidden) == 0;
    };
    EXPECT_FLOAT_EQ(ruins->GetHitPointRatio(), 0.5f);
    EXPECT_TRUE(shown(ruins->GetRuinPart()));
    EXPECT_FALSE(shown(ruins->GetIntactPart()));
    // Half of three pieces is 1.5, and two are expected to stand, not one.
    EXPECT_EQ(ruins->GetStandingPartCount(), 2);
}

// The truck's level shows on its "VANIM_" part only, and on that truck only.
TEST_F(SampleCrew, AnUpgradedTruckWearsItsLevelsSkinOnItsOwnBed)
{
    ASSERT_TRUE(LoadSampleLevel());
    cVehicle* upgraded = Find<cVehicle>("truck3");
    cVehicle* plain = Find<cVehicle>("truck1");
    ASSERT_NE(upgraded, nullptr);
    ASSERT_NE(plain, nullptr);
    // Reads the first texture of the first material on the first node of that name. If a link in
    // that chain is absent the result is an empty string, which matches none of the skin names
    // expected below.
    const auto skinOf = [](cVehicle* truck, const char* part) {
        tArray<tNodeRef<cTNode>> found;
        CollectNamedNodes(cString(part), tRefPtr<cTNode>(truck->GetModel().Get()), found, false);
        auto* model = found.IsEmpty() ? nullptr : dynamic_cast<cTModel*>(found[0].Get());
        if (model == nullptr || model->m_Materials.IsEmpty() || model->m_Materials[0] == nullptr ||
            !model->m_Materials[0]->m_Textures[0])
            return std::string();
        // The name as the file resolver reads it: either slash, any case.
        std::string name = model->m_Materials[0]->m_Textures[0]->GetName().GetText();
        // Brings a name such as "Models\truck_l2." to "MODELS/TRUCK_L2.", the form used in the
        // comparisons. The cast to unsigned char is needed because std::toupper is undefined for
        // negative values other than EOF.
        for (char& c : name)
            c = c == '\\' ? '/' : char(std::toupper(static_cast<unsigned char>(c)));
        return name;
    };
    // Stored at the second level.
    EXPECT_EQ(skinOf(upgraded, "VANIM_BED"), "MODELS/TRUCK_L2.");
    EXPECT_EQ(skinOf(plain, "VANIM_BED"), "MODELS/TRUCK.");
    // The cab is no "VANIM_" part, so it must look the same on both trucks although their levels
    // differ.
    EXPECT_EQ(skinOf(upgraded, "Cab"), skinOf(plain, "Cab"));
    // Levels count from 0 but the skin names from 1, so level 2 wears TRUCK_L3.
    upgraded->SetLevel(2);
    EXPECT_EQ(skinOf(upgraded, "VANIM_BED"), "MODELS/TRUCK_L3.");
    // Looked at again after the change: a skin written into a material that both trucks share
    // would show up here on truck1.
    EXPECT_EQ(skinOf(plain, "VANIM_BED"), "MODELS/TRUCK.");
    // A level without its own skin file shows the plain one.
    upgraded->SetLevel(5);
    // Coming from TRUCK_L3, this also shows that the fallback replaces the skin worn before and
    // does not leave it on.
    EXPECT_EQ(skinOf(upgraded, "VANIM_BED"), "MODELS/TRUCK.");
}
