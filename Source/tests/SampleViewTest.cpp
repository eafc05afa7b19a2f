// The sample battle played with a view that sees nothing: the tanks' guns hang under their rocking bodies,
// so the bodies must rock as they would on screen, or the shots would leave from where the camera is.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Libs/Engine/World/WorldRegistry.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Controllers/EntityDynamics.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/tests/SamplePlaySupport.h"

namespace
{
// Every point off screen, to every part of the game that asks.
class cBlindScreen : public cEffectPoolWorld, public cUnitAIWorldSeam
{
public:
    bool IsInView(float, float, float, bool, float) override { return false; }
    bool IsInView(const tVec3&, float) override { return false; }
    sEffectLighting GetLighting() override { return {}; }
};

class SampleView : public SamplePlay::cSamplePlayTest
{
};
} // namespace

TEST_F(SampleView, OffScreenTheBodiesUnderTheGunsRockAsOnScreen)
{
    std::vector<cEntityDynamics*> carrying;
    for (const tObjectRef<cEntity>& reference : World()->GetRegistry()->GetEntities())
        if (cEntity* entity = reference.Get())
            if (auto* dynamics = entity->GetComponent<cEntityDynamics>(); dynamics != nullptr && dynamics->GetBodyNode())
                if (auto* weapons = entity->GetComponent<cWeaponManager>())
                    for (int32_t i = 0; i < weapons->GetWeaponCount(); ++i)
                        for (cTNode* node = weapons->GetWeaponAt(i)->GetMuzzleNode(); node != nullptr;
                             node = node->GetParent())
                            if (node == dynamics->GetBodyNode().Get() &&
                                std::find(carrying.begin(), carrying.end(), dynamics) == carrying.end())
                                carrying.push_back(dynamics);
    ASSERT_GE(carrying.size(), 3u);

    cBlindScreen blind;
    SetEffectPoolWorld(&blind);
    SetUnitAIWorldSeam(&blind);
    std::vector<uint32_t> before;
    for (cEntityDynamics* dynamics : carrying)
        before.push_back(dynamics->GetStepsTaken());
    Run(50);
    SetEffectPoolWorld(nullptr);
    SetUnitAIWorldSeam(nullptr);
    // Two seconds at 50 steps a second, less what the timer still holds.
    for (size_t i = 0; i < carrying.size(); ++i)
        EXPECT_GE(carrying[i]->GetStepsTaken(), before[i] + 90u) << i;
}
