// What the fog-of-war tests share: a recording overlay target, a listener of the changed-sector
// message, the two fog layers of a level, and a scripted world with its entities.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/FOWSectorMap.h"
#include "Source/Game/Terrain/Sight.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"

namespace TerrainTest
{
// Exact member-wise equality lets a test compare a whole recorded list of rectangles with the
// expected one.
struct FogRect
{
    int32_t x, y, w, h;
    bool operator==(const FogRect&) const = default;
};

// Draws nothing and only keeps what it is told. Displays, rectangles and flushes go to separate
// records, so the order between the three kinds of call is not kept. Nothing here resets them: a
// test that cares about later calls alone must clear them first.
class RecordingOverlay : public cFOWOverlayTarget
{
public:
    void SetFogDisplay(bool on, int32_t cellsX, int32_t cellsY) override
    {
        displays.push_back(on);
        // Unlike the on/off history, the cell counts are overwritten, so after several calls just
        // the last pair remains.
        lastCellsX = cellsX;
        lastCellsY = cellsY;
    }
    void MarkFogDirty(int32_t x, int32_t y, int32_t w, int32_t h) override { rects.push_back({x, y, w, h}); }
    void FlushFogChanges() override { ++flushes; }

    std::vector<bool> displays;
    int32_t lastCellsX = 0;
    int32_t lastCellsY = 0;
    std::vector<FogRect> rects;
    int32_t flushes = 0;
};

// Records every changed-sector message as the first cells of its sectors.
class SectorListener : public cReferencedObject
{
public:
    SectorListener()
    {
        // The class id of the cFOWSectorMap descriptor is the type to filter on.
        GetMessageManager()->AddListener(cMessageListener::Make<&SectorListener::OnMessage>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cFOWSectorMap::GetClassDescriptor()->GetClassId()),
            0));
    }
    void OnMessage(cRoutedMessage* message)
    {
        // The first cells are copied out as numbers, so a test can compare them later without
        // touching the sectors again. A parameter that yields null still adds an empty entry,
        // which keeps the size of messages equal to the number of messages received.
        std::vector<std::pair<int32_t, int32_t>> cells;
        auto* list = GetParameterValue<const cFOWSectorMap::tChangedSectors*>(message->GetParameter());
        if (list != nullptr)
            for (const cFOWSectorMap::cSector* sector : **list)
                cells.emplace_back(sector->X0, sector->Y0);
        messages.push_back(cells);
    }

    std::vector<std::vector<std::pair<int32_t, int32_t>>> messages;
};

// Both layers get the same block size, and the one size serves for width and height.
inline std::unique_ptr<cTerrainMapTable> MakeFogTable(float size, const char* blockSize = "1, 1")
{
    return MakeTable({MapSpec{"FOWMap", "ByteMap", blockSize}, MapSpec{"StaticFOWMap", "ByteMap", blockSize}}, size,
                     size);
}

// An entity of "Entities": an actor when asked, else a building-like object.
class cFogThing : public cReferencedObject, public cSightActor, public cFOWEntity
{
public:
    explicit cFogThing(bool isActor) : actor(isActor) {}

    // cSightActor
    cReferencedObject* GetSightObject() override { return this; }
    int32_t GetTeam() override { return team; }
    bool IsInvisible() override { return invisible; }
    bool IsAlive() override { return alive; }
    bool IsActive() override { return active; }
    tVec3 GetCurrentPosition() override { return position; }
    bool IsUnit() override { return unit; }
    bool HasModel() override { return sceneNode; }
    void SetModelVisible(bool) override {}
    void SetMountedVisible(bool) override {}

    // cFOWEntity
    cSightActor* GetSightActor() override { return actor ? this : nullptr; }
    bool IsDecal() override { return decal; }
    bool HasSceneNode() override { return sceneNode; }
    tVec3 GetCachedPosition() override { return position; }
    // The box is centred on the local origin and reaches half to either side. The outputs are
    // written even when the result is false, so a caller has to go by the return value.
    bool GetLocalBox(tVec3& centre, tVec3& halfExtent) override
    {
        centre = tVec3();
        halfExtent = half;
        return hasBox;
    }
    // Translation only, without rotation or scale: local (1, 0, 0) of an entity at (12, 12, 0)
    // becomes (13, 12, 0).
    tVec3 LocalToWorld(const tVec3& point) override { return point + position; }
    void SetVisible(bool v) override { visible = v ? 1 : 0; }
    // Colours for other layers are dropped, so they cannot overwrite the one a test checks.
    void SetColorLayer(int32_t layer, uint32_t argb) override
    {
        if (layer == 0)
            colour = argb;
    }

    bool actor;
    int32_t team = 1;
    bool invisible = false;
    bool alive = true;
    bool active = true;
    bool unit = false;
    bool decal = false;
    bool sceneNode = true;
    bool hasBox = false;
    tVec3 half;
    tVec3 position;
    // -1 until SetVisible is first called, which tells an entity that was never touched from one
    // that was hidden (0) or shown (1).
    int32_t visible = -1;
    uint32_t colour = 0x12345678u;
    cSectorMember member{this};
};

// A level set up through plain fields. GetEntities reads the list of things while the grid knows
// just the members linked into it, so a test that needs an entity in both must add it to the list
// and link its member itself.
class cFogWorld : public cFOWWorld
{
public:
    cTerrainMap* FindMap(const cString& name) const override { return table ? table->FindMap(name) : nullptr; }
    tVec2 GetWorldSize() const override { return size; }
    float GetBorderWidth() override { return border; }
    const cAlliance* GetAlliance() override { return &alliance; }
    int32_t GetPlayerTeam() override { return 1; }
    bool IsEmperorMode() override { return emperor; }
    cSectorGrid* GetEntityGrid() override { return &grid; }
    // Appends to the array without clearing it, in the order the things were added.
    void GetEntities(tPtrArray<cFOWEntity*>& out) override
    {
        for (auto& thing : things)
            out.Add(thing.get());
    }
    cFOWOverlayTarget* GetFogOverlay() override { return target != nullptr ? target : &overlay; }

    cTerrainMapTable* table = nullptr;
    tVec2 size;
    float border = 0.0f;
    cAlliance alliance;
    bool emperor = false;
    cSectorGrid grid;
    RecordingOverlay overlay;
    // Instead of the recording overlay when set.
    cFOWOverlayTarget* target = nullptr;
    // Declared after the grid and so destroyed before it: the entities and their sector members go
    // while the grid they may be linked into still exists.
    std::vector<std::unique_ptr<cFogThing>> things;
};

// The cast keeps the low eight bits, which is enough for the ByteMap layers of MakeFogTable. The
// map must not be null.
inline uint8_t Cell(cTerrainMap* map, int32_t x, int32_t y)
{
    return uint8_t(map->GetValue(x, y));
}
} // namespace TerrainTest
