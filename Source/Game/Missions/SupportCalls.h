// The support calls of a team (its cSupport): an air strike (a plane made at an "AirStrikeEntry" area
// waits, attacks a position or an entity and leaves for an "AirStrikeExit" area), a reconnaissance flight
// (from "ReconEntry", wait, fly to the position, wait there, leave for "ReconExit") and an artillery
// barrage (every gun of the support's artillery waits a randomised delay and fires its shots at the
// position). Each call spends one of its kind (flag 0x400 calls even with none left) and, for the local
// player's team, starts a count-down line. Areas are those of the calling team whose template name holds
// the kind's name, in a multiplayer game also those of allied teams when it has none; the choice draws on
// the game's random stream, so every peer chooses alike. A call that finds no entry or exit area, or no
// plane template, is refused before it spends anything. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cEntity;
class cSupport;

inline constexpr int32_t kSupportForced = 0x400;
inline constexpr int32_t kSupportHitCaterpillar = 0x8;
inline constexpr int32_t kSupportHitTurret = 0x10;

// Unset values from "GameLogic/Support" (by the owner's side), the disable-time count-down, the counts
// announced once each, the artillery collected.
void ApplySupportDefaults(cSupport& support);
// The units of the world whose template name is ArtilleryBaseName or a leading part of it.
void CollectArtilleryUnits(cSupport& support);

// The plane, or null when refused. A plane time above 0 becomes the plane's AirStrikeTime.
cEntity* AirStrikeAtPosition(cSupport& support, const tVec3& position, int32_t flags, float planeTime);
// A damageable target is attacked at its turret (0x10), its tracks (0x8) or whole; any other entity's
// position at the time of the call. Null (refused) without a target.
cEntity* AirStrikeOnEntity(cSupport& support, cEntity* target, int32_t flags, float planeTime);
cEntity* Recon(cSupport& support, const tVec3& position, int32_t flags);
void Artillery(cSupport& support, const tVec3& position, int32_t flags);

// The area of the owner's team (or an ally's, in a multiplayer game) whose template name holds the name
// part, chosen on the game's random stream; null when there is none.
cEntity* FindSupportPoint(const cSupport& support, const cString& namePart);

// The support's message handling of planes whose orders are done.
void InstallSupportCalls();
