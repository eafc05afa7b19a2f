// What the level scripts' natives reach beyond the scripting library: a team's support calls
// (reconnaissance, air strikes, artillery) and the scripted reinforcements with the used-supply recount
// of the reinforcement rules (the cut scene is the game's cCutSceneSeam). The default keeps what it was asked, for tests to inspect, and acts on
// nothing; the missions' stage acts on the supports and the reinforcements. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cEntity;
class cSupport;

class cScriptStageSeam
{
public:
    virtual ~cScriptStageSeam() = default;

    // The support's calls; each answers the call's result (the default calls nothing: 0). A delay of -1.0
    // is the support's own; flag 0x400 lets a call go ahead with none of its kind left.
    virtual int32_t Recon(cSupport&, const tVec3&, int32_t) { return Called("Recon"); }
    virtual int32_t AirStrikeEntity(cSupport&, cEntity*, int32_t, float) { return Called("AirStrikeEntity"); }
    virtual int32_t AirStrikePos(cSupport&, const tVec3&, int32_t, float) { return Called("AirStrikePos"); }
    virtual void Artillery(cSupport&, const tVec3&, int32_t) { Called("Artillery"); }

    // The reinforcement rules' used supply counted for the team (and its allies).
    virtual void RecountUsedSupply(int32_t team) { recountedTeams.Add(team); }
    // The arrival of every scripted reinforcement of the ID, for no team, with an empty nationality.
    virtual void TriggerScriptedReinforcements(const cString& id, const tVec3&, const tVec3&, bool) { triggeredIds.Add(id); }

    tStringArray calls{1};
    tArray<int32_t> recountedTeams{1};
    tStringArray triggeredIds{1};

private:
    int32_t Called(const char* name)
    {
        calls.Add(cString(name));
        return 0;
    }
};

// The stage of the missions: the supports' calls, the used-supply recount and the scripted reinforcements
// act on the world; the rest is kept as the default keeps it.
class cMissionScriptStage : public cScriptStageSeam
{
public:
    int32_t Recon(cSupport& support, const tVec3& position, int32_t flags) override;
    int32_t AirStrikeEntity(cSupport& support, cEntity* target, int32_t flags, float planeTime) override;
    int32_t AirStrikePos(cSupport& support, const tVec3& position, int32_t flags, float planeTime) override;
    void Artillery(cSupport& support, const tVec3& position, int32_t flags) override;
    void RecountUsedSupply(int32_t team) override;
    void TriggerScriptedReinforcements(const cString& id, const tVec3& deploy, const tVec3& arrive, bool respectLimit) override;
};
// Installs the missions' stage (and the worlds' reinforcement rules); the uninstall goes back to the default.
void InstallMissionScriptStage();
void UninstallMissionScriptStage();

// The installed one; a default that keeps what it was asked when none was installed.
cScriptStageSeam* GetScriptStage();
// Not owned; null goes back to the default.
void SetScriptStage(cScriptStageSeam* stage);
