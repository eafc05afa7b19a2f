// Play start and stop of the level world. The engine's world starts play whenever the game mode becomes active
// and stops it when the mode is left (the editor, a menu); cQVWorld then prepares the level's first start
// (camera smoothing and field of view, the sight service reset), starts every service of the running level
// (effects, pauses released, recycler, its two ticks, the player's camera options, camera, sight and fog of war,
// weather, passability, the start camera, victory checks, water, wheel tracks, sound messages) and stops them
// again in the reverse manner. The world's ticks are registered exactly once per start and removed at every stop.
// The victory rules see the world through cWorldConquerView. Main thread only.
#pragma once

#include <cstdint>

#include "Source/Game/Game/ConquerOptions.h"

class cQVWorld;

// The world's tick frequencies, per domain second.
inline constexpr float kAnimTickFrequency = 50.0f;
inline constexpr float kGameLogicTickFrequency = 5.0f;
// The camera controller's smoothing of target, rotation and pitch at a level's first start.
inline constexpr float kFirstStartCameraSpeed = 50.0f;
inline constexpr float kFirstStartCameraDamp = 0.1f;
// The effect server's state while a level plays.
inline constexpr int32_t kEffectServerPlaying = 2;

// What the victory rules take of one entity: a headquarters (its team in unit.team), a unit (team, life and
// the support type of the template that judges it), or neither. The game entities install the reader.
enum class eConquerEntity : int32_t
{
    kOther,
    kHeadquarters,
    kUnit,
};
class cEntity;
using ConquerEntityReader = eConquerEntity (*)(cEntity& entity, sConquerUnit& unit);
void SetConquerEntityReader(ConquerEntityReader reader);

// The level as the victory rules count it: the headquarters and units of the entity table, in its order, as
// the installed reader sees them (none without one); the alliances, the player's team and the short
// information are the world's.
class cWorldConquerView : public cConquerWorld
{
public:
    explicit cWorldConquerView(cQVWorld& world) : m_World(world) {}
    void ListHeadquarters(tArray<int32_t>& teams) override;
    void ListUnits(tArray<sConquerUnit>& units) override;
    int32_t GetAlliance(int32_t row, int32_t column) override;
    int32_t GetPlayerTeam() override;
    void SetShortInfo(const cString& text) override;

private:
    cQVWorld& m_World;
};
