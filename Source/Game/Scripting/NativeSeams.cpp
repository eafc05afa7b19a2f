/*
 * Keeps the one stage through which the natives reach support calls and reinforcements, and
 * implements the missions' version of it. The current stage is a plain pointer that starts at a
 * built-in recording default and is never null. Installing the missions' stage redirects later
 * calls to the game's free functions, whose resulting objects go back to the scripts as handles.
 */
#include "Source/Game/Scripting/NativeSeams.h"

#include "Libs/Engine/Entities/Entity.h"
#include "Source/Game/Missions/ReinforcementArrival.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "Source/Game/Missions/SupportCalls.h"
#include "Source/Game/Scripting/NativeArguments.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
cScriptStageSeam g_DefaultStage;
cScriptStageSeam* g_Stage = &g_DefaultStage;
} // namespace

cScriptStageSeam* GetScriptStage() { return g_Stage; }

void SetScriptStage(cScriptStageSeam* stage) { g_Stage = stage != nullptr ? stage : &g_DefaultStage; }

int32_t cMissionScriptStage::Recon(cSupport& support, const tVec3& position, int32_t flags)
{
    // The leading :: is needed because the member of the same name hides the free function.
    return GameNativeArguments::HandleOf(::Recon(support, position, flags));
}

int32_t cMissionScriptStage::AirStrikeEntity(cSupport& support, cEntity* target, int32_t flags, float planeTime)
{
    return GameNativeArguments::HandleOf(AirStrikeOnEntity(support, target, flags, planeTime));
}

int32_t cMissionScriptStage::AirStrikePos(cSupport& support, const tVec3& position, int32_t flags, float planeTime)
{
    return GameNativeArguments::HandleOf(AirStrikeAtPosition(support, position, flags, planeTime));
}

void cMissionScriptStage::Artillery(cSupport& support, const tVec3& position, int32_t flags)
{
    ::Artillery(support, position, flags);
}

void cMissionScriptStage::RecountUsedSupply(int32_t team)
{
    if (cReinforcementSystem* rules = GetWorldReinforcements(cQVWorld::GetCurrentQVWorld()))
        rules->RecountSupply(team);
}

void cMissionScriptStage::TriggerScriptedReinforcements(const cString& id, const tVec3& deploy, const tVec3& arrive,
                                                        bool respectLimit)
{
    ::TriggerScriptedReinforcements(id, deploy, arrive, respectLimit);
}

void InstallMissionScriptStage()
{
    // SetScriptStage keeps only the pointer, so the stage is static and outlives this call.
    static cMissionScriptStage stage;
    InstallReinforcementRules();
    SetScriptStage(&stage);
}

void UninstallMissionScriptStage()
{
    // Undoes the installation in reverse: the stage is dropped before the rules it relies on.
    SetScriptStage(nullptr);
    UninstallReinforcementRules();
}
