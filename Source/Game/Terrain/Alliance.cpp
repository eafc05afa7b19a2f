/*
 * Holds the table of relations between teams, indexed by viewer and then other, and moves it to
 * and from a fixed little-endian block. SerializeFile picks the direction from the file's mode and
 * goes through ReadBlock or WriteFile, while Get narrows an entry to its signed low byte for every
 * reader, the colour choice included.
 */
#include "Source/Game/Terrain/Alliance.h"

#include <algorithm>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/LittleEndian.h"

QV_DEFINE_DESCRIPTOR(cAlliance, cObject, Creatable)

namespace
{
constexpr uint32_t kEnemyColor = 0xFFFF0000u;
constexpr uint32_t kOwnTeamColor = 0xFFA0FF50u;
constexpr uint32_t kAllyColor = 0xFF0000FFu;
constexpr uint32_t kOtherColor = 0xFF000000u;

bool IsTeam(int32_t team) { return team >= 0 && team < cAlliance::kTeamCount; }
} // namespace

cAlliance::cAlliance()
{
    for (int32_t a = 0; a < kTeamCount; ++a)
        for (int32_t b = 0; b < kTeamCount; ++b)
        {
            const bool neutral = a == 0 || b == 0 || a == kTeamCount - 1 || b == kTeamCount - 1;
            // The diagonal is tested first, so team 0 is still allied with itself: (0,0) gives 1,
            // (0,3) gives 0 and (1,2) gives -1.
            Relations[a * kTeamCount + b] = a == b ? 1 : neutral ? 0 : -1;
        }
}

int32_t cAlliance::Get(int32_t viewer, int32_t other) const
{
    if (!IsTeam(viewer) || !IsTeam(other))
        return 0;
    // A stored 256 has a low byte of 0 and so reads as neutral.
    return int32_t(int8_t(uint8_t(uint32_t(Relations[viewer * kTeamCount + other]) & 0xFFu)));
}

void cAlliance::Set(int32_t viewer, int32_t other, int32_t relation)
{
    if (IsTeam(viewer) && IsTeam(other))
        Relations[viewer * kTeamCount + other] = relation;
}

void cAlliance::SerializeFile(cFile& file)
{
    if (!file.IsReadOnly())
    {
        WriteFile(file);
        return;
    }
    if (file.IsEof())
        return;
    uint8_t bytes[kByteSize];
    const int32_t read = file.Read(bytes, kByteSize);
    // A negative count from a failed read would become a huge size_t and pass the length check, so
    // it is raised to 0 first.
    ReadBlock(bytes, size_t(std::max(read, 0)));
}

void cAlliance::WriteFile(cFile& file) const
{
    uint8_t bytes[kByteSize];
    WriteBlock(bytes);
    file.Write(bytes, kByteSize);
}

bool cAlliance::ReadBlock(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size < size_t(kByteSize))
        return false;
    for (int32_t i = 0; i < kTeamCount * kTeamCount; ++i)
        Relations[i] = int32_t(Platform::LoadU32(bytes + 4 * i));
    return true;
}

void cAlliance::WriteBlock(uint8_t (&bytes)[kByteSize]) const
{
    for (int32_t i = 0; i < kTeamCount * kTeamCount; ++i)
        Platform::StoreU32(bytes + 4 * i, uint32_t(Relations[i]));
}

uint32_t cAlliance::GetTeamRelationColor(int32_t team, int32_t playerTeam) const
{
    switch (Get(playerTeam, team))
    {
    case -1:
        return kEnemyColor;
    case 1:
        // The player's own team is green only while its own entry says 1.
        return team == playerTeam ? kOwnTeamColor : kAllyColor;
    default:
        return kOtherColor;
    }
}

bool cAlliance::operator==(const cAlliance& other) const
{
    // Compares whole entries, so 255 and -1 differ here although Get reads both as -1.
    return std::equal(std::begin(Relations), std::end(Relations), std::begin(other.Relations));
}
