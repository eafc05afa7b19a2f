// cRecycler: keeps a long battle from filling the level with the dead. Every five seconds of "GameLogic" time it
// looks at the object groups "REC_Corpses", "REC_Wrecks" and "REC_Decals"; while a group holds as many entities
// as its limit or more, it destroys the one that died first, at most five per group and pass. The limits are the
// number settings "Max_Corpses", "Max_Wrecks" and "Max_Decals" of "GameLogic/Recycler" (registered with the
// defaults below when the stored settings lack them). An entity's time of death is its float property "DiedAt"
// (seconds of "GameLogic"; 0 is none, and such an entity is never chosen). The world owns one recycler, starts
// it when play begins and stops it when play ends; while the game is paused it does nothing. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"
#include "Source/Game/Game/GameSettings.h"

inline constexpr const char* kRecyclerGroupPrefix = "REC_";
inline constexpr const char* kRecycleCorpses = "Corpses";
inline constexpr const char* kRecycleWrecks = "Wrecks";
inline constexpr const char* kRecycleDecals = "Decals";
// The limits used when the stored settings have none.
inline constexpr float kDefaultMaxCorpses = kMaxCorpsesSetting.GetDefault();
inline constexpr float kDefaultMaxWrecks = kMaxWrecksSetting.GetDefault();
inline constexpr float kDefaultMaxDecals = kMaxDecalsSetting.GetDefault();
// One pass every five seconds of game time.
inline constexpr float kRecyclerFrequency = 0.2f;
inline constexpr int32_t kRecyclerAttempts = 5;

class cRecycler : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cRecycler)

    cRecycler() = default;
    ~cRecycler() override;

    // Registers the pass on "GameLogic" (0.2 per second of the domain).
    void Start();
    void Stop();
    void Tick(float elapsed);
    // One pass over the group "REC_" + kind.
    void Recycle(const cString& kind);
};
