// A unit AI's records of the units it knows (friends, enemies, mount targets) as one line of saved text:
// one short row a record instead of a section, the units named by entity id. A crowd in one another's reach
// holds a record per pair, so the row is what a save pays per pair.
#pragma once

#include <array>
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
};

struct tKnownMountRow
{
    uint32_t Unit = 0;
    float Score = 0.0f;
};

struct tKnownUnits
{
    std::vector<uint32_t> Friends;
    std::vector<tKnownEnemyRow> Enemies;
    std::vector<tKnownMountRow> Mounts;

    bool IsEmpty() const { return Friends.empty() && Enemies.empty() && Mounts.empty(); }
};

constexpr uint32_t kKnownEnemyFlagsMask = 15u;
constexpr size_t kMostKnownUnits = 1u << 20;
constexpr size_t kMostKnownTargetStates = 64;

// The text of the hidden "KnownUnits" entry; empty when there is no record.
std::string WriteKnownUnits(const tKnownUnits& known);
// Reads the text whole or not at all: false (and `known` left empty) for text that does not read whole.
bool ReadKnownUnits(std::string_view text, tKnownUnits& known);
