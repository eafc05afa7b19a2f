// Where the armies of a team begin: a plain entity (not a game entity) made from its template, which lists the
// unit categories that may start there and the team; the placed marker may override the team. PlaceEntities
// puts a new army on the map: support units become support calls, units take the start locations of their
// team and category one by one, the rest gather round their category's or team's locations, and a team without
// locations stands on a fixed point of the map. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/Vector.h"

class cMovementGrid;

// The probes of ring r in their order: j = 0, 1, ... while j <= 2 pi r, at the angle j / r, offsets
// (sin, cos) x r truncated toward zero; a probe equal to the one before it is left out.
struct tRingOffset
{
    int32_t x;
    int32_t y;
};
struct tRingOffsets
{
    const tRingOffset* First = nullptr;
    int32_t Count = 0;
};
tRingOffsets RingOffsets(int32_t r);

// Turns the entity to the rotation; a unit controller takes the pose at once, facing its heading.
void TurnEntityTo(cEntity* entity, const tQuat& rotation);

// The category names of templates ("Other", "Building", ...), in the order of their enumeration.
const tStringArray& GetCategoryNames();
// The category value of a name, false when no category has that name.
bool FindCategoryValue(const cString& name, int32_t& value);

// A string property holding category names joined by "|", chosen among all category names in the editor's
// multi-string editor.
class cCategoryListAttribute : public cNameSetAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cCategoryListAttribute)
    cCategoryListAttribute();
};

class cStartLocationBase : public cEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cStartLocationBase)

    // Category names joined by "|".
    virtual void SetCategories(cString v) { m_Categories = v; }
    virtual void SetTeam(int32_t v) { m_Team = v; }

    cString GetCategories() const { return m_Categories; }
    int32_t GetTeam() const { return m_Team; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString m_Categories;
    int32_t m_Team = 0;
};

class cStartLocation : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cStartLocation)

    // The marker keeps its own place, so a location without a model still has one.
    void SetPos(tVec3 position) override;
    tVec3 GetPos() override { return m_Place; }
    void OnModelLoaded() override;
    // Start: joins "Entities".
    void NotifyComponents() override;
    void AssignNewId() override;
    // The marker shows only while the location is inactive.
    void Activate() override;
    void Deactivate() override;

    // Negative: the template's team applies.
    virtual void SetTeam(int32_t v) { m_Team = v; }
    int32_t GetTeam() const { return m_Team; }
    // The location's team, else its template's.
    int32_t GetEffectiveTeam() const;
    tVec2 GetPlace();

    // Puts a new army on the map; the list is empty afterwards and its support units are destroyed.
    static void PlaceEntities(tArray<cEntity*>& entities);
    // At the free cell nearest (x, y) of the entity's size class, turned by the rotation.
    static void PlaceEntityAt(cEntity* entity, float x, float y, const tQuat& rotation);
    // The units set down earlier in one pass whose footprints are not in the grids (they have no registered
    // movement actor yet, as before play begins): the discs their stamps would make, counted per cell of
    // each grid asked about.
    class cUnstampedPlaces
    {
    public:
        void Add(int32_t x, int32_t y, int32_t sizeClass);
        // How many of the discs cover each cell of the grid (row by row); null while there are none.
        const uint16_t* CountsFor(const cMovementGrid& grid);

    private:
        struct tPlace
        {
            int32_t X = 0;
            int32_t Y = 0;
            int32_t SizeClass = 0;
        };
        struct tLayer
        {
            const cMovementGrid* Grid = nullptr;
            size_t Applied = 0; // places already counted in
            std::vector<uint16_t> Counts;
        };
        std::vector<tPlace> m_Places;
        std::vector<tLayer> m_Layers;
    };

    // The centre of a passable cell near (x, y), always inside the grid; (1.0, 1.0) when none is. With
    // unstamped places a cell counts as their stamps would make it.
    static tVec2 FindFreeCell(const cMovementGrid& grid, float x, float y, cUnstampedPlaces* unstamped = nullptr);
    static tVec2 FindFreeCell(float x, float y, int32_t sizeClass, cUnstampedPlaces* unstamped = nullptr);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    static void PlaceAt(cEntity* entity, float x, float y, const tQuat& rotation, cUnstampedPlaces& unstamped);
    void JoinEntities();
    int32_t m_Team = -1;
    tVec3 m_Place;
    bool m_InEntities = false;
};
