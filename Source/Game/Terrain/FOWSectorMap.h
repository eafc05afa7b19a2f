// cFOWSectorMap: the cell work of the fog of war. The current map ("FOWMap") and the explored map
// ("StaticFOWMap"), byte maps of one size, are cut into square sectors; each sector keeps a valid flag, a
// floor every cell reaches and the sum of its cells, so that discs and clears touch only sectors that are
// invalid and can still change. Cells within the border band are capped by a quadratic gradient after
// every write. A flush pushes the changed sectors to the terrain's fog overlay and announces them in one
// message (type: the class id of cFOWSectorMap, parameter: tFOWChangedSectors, the changed list).
//
// Cell (x, y) stands for world point (x, y). Disc values are k x (r^2 - d^2) rounded to the nearest
// integer, ties to even, in 32-bit floats, so every build of the program writes the same bytes. The dirty
// set is kept by sector index and flushed in index order. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"

class cTerrainMap;

// The terrain's fog-of-war overlay as the fog of war drives it: the optimised terrain records the cell
// rectangles per block and rewrites them when drawn; the editable renderer marks its colours dirty and
// rebuilds them on FlushFogChanges.
class cFOWOverlayTarget
{
public:
    virtual ~cFOWOverlayTarget() = default;
    // Darkening by "FOWMap" and "StaticFOWMap" on or off over the level's cells (0, 0, cellsX, cellsY).
    virtual void SetFogDisplay(bool on, int32_t cellsX, int32_t cellsY) = 0;
    // The fog cells of the rectangle changed.
    virtual void MarkFogDirty(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // The rectangles of one flush are all marked.
    virtual void FlushFogChanges() = 0;
};

class cFOWSectorMap : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cFOWSectorMap)

    static constexpr int32_t kNoFloor = -1;
    static constexpr int32_t kFarBorder = 1024;

    struct cSector
    {
        bool Border = false;
        int32_t BorderDistanceX = kFarBorder;
        int32_t BorderDistanceY = kFarBorder;
        int32_t BorderDirectionX = 0;
        int32_t BorderDirectionY = 0;
        bool Valid = false;
        int32_t PreviousFloor = kNoFloor;
        int32_t Floor = kNoFloor;
        int32_t FirstCell = 0; // index of (X0, Y0) in the maps' cells
        int32_t X0 = 0;
        int32_t Y0 = 0;
        int32_t Sum = 0;
        int32_t PreviousSum = 0;
        float MinimumX = 0.0f;
        float MinimumY = 0.0f;
        float MaximumX = 0.0f;
        float MaximumY = 0.0f;
        float CentreX = 0.0f;
        float CentreY = 0.0f;
        // Scratch of the dirty set.
        bool InDirtySet = false;
    };

    using tChangedSectors = tPtrArray<const cSector*>;
    // The message parameter: the changed list, valid during the dispatch only.
    using tFOWChangedSectors = tMessageParameter<const tChangedSectors*>;

    cFOWSectorMap() = default;
    cFOWSectorMap(const cFOWSectorMap&) = delete;
    cFOWSectorMap& operator=(const cFOWSectorMap&) = delete;
    ~cFOWSectorMap() override = default;

    virtual void SetCurrentMap(cTerrainMap* map) { m_Current = map; }
    virtual cTerrainMap** GetCurrentMapAddress() { return &m_Current; }
    virtual void SetExploredMap(cTerrainMap* map) { m_Explored = map; }
    virtual cTerrainMap** GetExploredMapAddress() { return &m_Explored; }

    // Where flushes push their rectangles (not owned); none: nothing is pushed, sectors still turn valid.
    void SetOverlayTarget(cFOWOverlayTarget* target) { m_Target = target; }
    cFOWOverlayTarget* GetOverlayTarget() const { return m_Target; }

    // Builds the sectors over both maps. No sectors when a map is missing, is not a byte map, the two
    // differ in size, or the extent or sector size gives none; the sectors never reach past the maps.
    void Init(cTerrainMap* current, cTerrainMap* explored, int32_t sectorSize);
    // The border band of n sectors along every edge; ignored unless 0 < n <= the sector counts.
    void SetBorder(int32_t sectors);

    // Sets the current cells of the world rectangle to value in every sector that is not valid (first
    // invalidating them when asked); the explored map keeps its values.
    void ClearRect(float minX, float minY, float maxX, float maxY, uint8_t value, bool invalidate);
    // Invalidates the sectors of the world rectangle.
    void MarkRect(float minX, float minY, float maxX, float maxY);
    // Rasterises the disc inscribed in the world square into the sectors that are not valid.
    void RevealCircle(float minX, float minY, float maxX, float maxY, float k, uint8_t low, uint8_t mid,
                      uint8_t high, bool writeExplored);
    void ProcessBorderSectors();
    void FlushDirtySectors();
    void AnnounceAllSectors();

    void ClearSectorRect(cSector& sector, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t value);
    void FillSector(cSector& sector, uint8_t value, bool writeExplored);
    void RasteriseSector(cSector& sector, bool writeExplored);
    void ApplyBorderShade(cSector& sector);

    // The disc value at squared distance d2 of the disc last set by RevealCircle.
    int32_t DiscValue(float d2) const;

    int32_t GetSectorSize() const { return m_SectorSize; }
    int32_t GetSectorsX() const { return m_SectorsX; }
    int32_t GetSectorsY() const { return m_SectorsY; }
    int32_t GetBorderWidth() const { return m_BorderWidth; }
    float GetExtentX() const { return m_ExtentX; }
    float GetExtentY() const { return m_ExtentY; }
    const tArray<cSector>& GetSectors() const { return m_Sectors; }
    cSector& GetSector(int32_t sx, int32_t sy) { return m_Sectors[sy * m_SectorsX + sx]; }
    // Sector indexes of the dirty set in the order of entry.
    const tArray<int32_t>& GetDirtySet() const { return m_Dirty; }
    const tChangedSectors& GetChangedList() const { return m_Changed; }

private:
    struct tSectorRange
    {
        int32_t x0, y0, x1, y1; // cells, end exclusive
        int32_t sx0, sy0, sx1, sy1; // sectors, end exclusive
    };
    tSectorRange RangeOf(float minX, float minY, float maxX, float maxY) const;
    void AddDirty(cSector& sector);
    void Dispatch();
    uint8_t* CurrentCells() const;
    uint8_t* ExploredCells() const;

    cTerrainMap* m_Current = nullptr;
    cTerrainMap* m_Explored = nullptr;
    tArray<cSector> m_Sectors;
    tArray<int32_t> m_Dirty;
    float m_ExtentX = 0.0f;
    float m_ExtentY = 0.0f;
    int32_t m_SectorSize = 0;
    int32_t m_SectorsX = 0;
    int32_t m_SectorsY = 0;
    int32_t m_Stride = 0;
    bool m_HasExplored = false;
    float m_K = 0.0f;
    int32_t m_Low = 0;
    int32_t m_Mid = 0;
    int32_t m_High = 0;
    int32_t m_Range = 0;
    float m_CentreX = 0.0f;
    float m_CentreY = 0.0f;
    float m_Radius = 0.0f;
    float m_Radius2 = 0.0f;
    int32_t m_BorderWidth = 0;
    tChangedSectors m_Changed;
    cFOWOverlayTarget* m_Target = nullptr;
};
