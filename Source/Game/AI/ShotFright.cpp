#include "Source/Game/AI/ShotFright.h"

#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Weapons/HitManager.h"

namespace
{
class cUnitAIShotFright final : public cShotScareSeam
{
public:
    void ReactToShot(cEntity* soldier, cShot* shot) override
    {
        // A soldier without a unit AI (the player's scripted extras) is not frightened.
        if (cUnitAIComponent* ai = cUnitAIComponent::Of(soldier))
            ai->OnShotNearby(shot);
    }
};
cUnitAIShotFright g_ShotFright;
} // namespace

void InstallShotFright() { InstallShotScareSeam(&g_ShotFright); }
