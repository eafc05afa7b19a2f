// A unit AI's records of the units it knows (friends, enemies, mount targets) as one line of saved text:
// one short row a record instead of a section, the units named by entity id. A crowd in one another's reach
// holds a record per pair, so the row is what a save pays per pair: an enemy row writes only what cannot be
// told from the row before, from the AI's last place of looking or from where its unit stands.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct tKnownEnemyRow
{
    // The entity's id, 0 for a record whose unit is gone.
    uint32_t Unit = 0;
    // Attacker 1, Visible 2, VisibleByMe 4, SeesMe 8.
    uint32_t Flags = 0;
    // Penalty, Threat, Power, TimeSinceLastAttack, Direction, Distance, TimeSinceLastSeen, LastSeenPos x y z.
    std::array<float, 10> Values{};
    std::vector<int32_t> TargetStates;
    // LastSeenPos is where the unit stands when the records are made (its values wait till then).
    bool SeenWhereItStands = false;
    // Direction and Distance are those from the AI's place of looking to LastSeenPos (made with it).
    bool FromLookingPlace = false;
};

struct tKnownMountRow
{
    uint32_t Unit = 0;
    float Score = 0.0f;
};

struct tKnownUnits
{
    // Where the AI stood when it last brought an enemy record up to date.
    std::array<float, 3> LookingPlace{};
    std::vector<uint32_t> Friends;
    std::vector<tKnownEnemyRow> Enemies;
    std::vector<tKnownMountRow> Mounts;

    bool IsEmpty() const { return Friends.empty() && Enemies.empty() && Mounts.empty(); }
};

constexpr uint32_t kKnownEnemyFlagsMask = 15u;
// The indexes into tKnownEnemyRow::Values.
enum : size_t
{
    kEnemyPenalty,
    kEnemyThreat,
    kEnemyPower,
    kEnemySinceAttack,
    kEnemyDirection,
    kEnemyDistance,
    kEnemySinceSeen,
    kEnemySeenX,
    kEnemySeenY,
    kEnemySeenZ
};
constexpr size_t kMostKnownUnits = 1u << 20;
constexpr size_t kMostKnownTargetStates = 64;
// Rows that write nothing but their mark cost no words, so the count alone bounds what a short text makes.
constexpr size_t kMostKnownEnemies = 1u << 16;

// A value left out of a row must come back bit for bit, -0 and all.
inline bool SameFloatBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The text of the hidden "KnownUnits" entry; empty when there is no record.
std::string WriteKnownUnits(const tKnownUnits& known);
// Reads the text whole or not at all: false (and `known` left empty) for text that does not read whole.
bool ReadKnownUnits(std::string_view text, tKnownUnits& known);
