// How a human dies: the death movement of its kind of death, the body turned where that needs it, and
// the unit controller's Dead set so that each death plays once.
#include "Libs/Engine/Entities/Entity.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Weapons/Flammability.h"

namespace
{
constexpr int32_t kDeathBurningState = 1;
constexpr int32_t kDeathBuildingSeat = 10;

bool IsGunCrewSeat(int32_t seat)
{
    return seat >= 5 && seat <= 7;
}
} // namespace

void cHumanController::Die(float blast, const tVec3& origin)
{
    if (GetDead())
        return;
    SetDead(true);
    const char* command = " DEATH ";
    if (GetMounted())
    {
        if (IsGunCrewSeat(m_MountPosition))
            Queue(" IDLE ", true, true, true, true);
    }
    else if (blast != 0.0f)
    {
        // The body falls away from the explosion.
        cPoseInterpolator& pose = GetPoseInterpolator();
        const float heading = SignedAngleXY(pose.TargetPos - origin, tVec3(1.0f, 0.0f, 0.0f));
        SetTargetHeading(heading);
        SetDirection(heading);
        pose.Heading = heading;
        command = " BLASTDEATH1 ";
    }
    else if (const auto* flammability = GetOwner() != nullptr ? GetOwner()->GetComponent<cFlammability>() : nullptr;
             flammability != nullptr && flammability->GetState() == kDeathBurningState &&
             m_Animator->GetRandomMovement(" BURNDEATH ") != nullptr)
    {
        command = " BURNDEATH ";
    }
    if (GetMounted() && m_MountPosition == kDeathBuildingSeat && GetOwner() != nullptr)
        GetOwner()->SetVisible(false);
    Queue(command, true, true, true, false);
}

void cHumanController::BlastDeath(float /*value*/, bool lethal)
{
    if (!lethal || GetDead())
        return;
    SetDead(true);
    Queue(" BLASTDEATH ", true, true, true, false);
}

void cHumanController::RunOver(const tVec3& origin)
{
    if (GetDead())
        return;
    SetDead(true);
    // Facing the vehicle; the rotation control turns him there.
    float heading = SignedAngleXY(GetPoseInterpolator().TargetPos - origin, tVec3(1.0f, 0.0f, 0.0f)) + float(kPi);
    while (heading > float(kPi))
        heading -= 2.0f * float(kPi);
    SetTargetHeading(heading);
    Queue(m_Animator->GetRandomMovement(" RUNOVER ") != nullptr ? " RUNOVER " : " DEATH ", true, true, true, false);
    SetQuickRotationMode(true);
}
