// Terrain maps: grids of cells laid over the level's ground plane, one raw value per cell with a linear
// conversion to a physical value (raw x Scale + Translation). The level's height field, tiles, tile
// blend, vertex colours, passability and both fog-of-war layers are terrain maps. Only the terrain
// map table builds them (TerrainMapTable.h), one per section of "inf/TerrainMaps.inf", sized for the
// level; it also stores and loads them in the level's map file (docs/formats/LevelMaps.md).
// A caller that edits cells calls NotifyChanging for the rectangle, writes the cells, then
// NotifyChanged for the same rectangle; listeners read the rectangle from GetChangedRect.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Objects/Event.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cFile;
class cInfSection;

// One named value of a map's palette.
class cTerrainMapValue
{
public:
    cString Name;
    int32_t Value = 0;
    uint32_t Color = 0xFFFFFFFFu; // ARGB
};

struct tTerrainRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Which way Serialize moves the cells: the map file is opened for one or the other.
enum class eMapFileDirection
{
    Read,
    Write,
};

class cTerrainMap : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTerrainMap)

    // Event ids of the change event: before and after the cells change.
    static constexpr int32_t kPhaseChanging = 0;
    static constexpr int32_t kPhaseChanged = 1;
    // Limits the description file and the map file never reach in a real level; past them a map is
    // refused rather than allocated.
    static constexpr int32_t kMaxCellsPerAxis = 16384;
    static constexpr int64_t kMaxCellCount = int64_t(1) << 26;

    ~cTerrainMap() override;
    cTerrainMap(const cTerrainMap&) = delete;
    cTerrainMap& operator=(const cTerrainMap&) = delete;
    using cObject::Serialize;

    // Whether a section describes a map for a level of this size: "BlockSize" with two positive
    // finite values, and a cell count within the limits. False with the reason otherwise.
    static bool CheckSection(cInfSection& section, float sizeX, float sizeY, cString* reason);

    virtual void SetBlockSize(float x, float y);
    virtual const tVec2& GetBlockSize() const { return m_BlockSize; }
    virtual void SetScale(float scale) { m_Scale = scale; }
    virtual const float& GetScale() const { return m_Scale; }
    virtual void SetTranslation(float translation) { m_Translation = translation; }
    virtual const float& GetTranslation() const { return m_Translation; }
    virtual void SetTransfer(int32_t transfer) { m_Transfer = transfer; }
    virtual const int32_t& GetTransfer() const { return m_Transfer; }
    virtual void SetLinear(bool linear) { m_Linear = linear; }
    virtual const bool& GetLinear() const { return m_Linear; }

    // Writes one cell, narrowed to the cell width; nothing outside the grid.
    virtual void SetValue(int32_t x, int32_t y, uint32_t raw) = 0;
    // Row-major, cell (x, y) at y x Width + x; 1, 2 or 4 bytes per cell in host order.
    virtual void* GetCells() = 0;
    virtual const void* GetCells() const = 0;
    // The raw value of the nearest cell of the grid; 0 for a map without cells.
    virtual int32_t GetValueClamped(int32_t x, int32_t y) const = 0;
    // The raw value of cell (x, y), unsigned; the caller keeps x and y inside the grid.
    virtual uint32_t GetValue(int32_t x, int32_t y) const = 0;
    virtual void Backup() = 0;
    // Writes the backup over the cells, announcing the whole map; nothing at all while no backup is
    // held (never taken, or dropped by Resize), so an undo cannot flatten the map with zeroes.
    virtual void Restore() = 0;
    bool HasBackup() const { return m_BackupHeld; }
    // New size in cells; the old origin moves to (offsetX, offsetY). Cells that no old cell covers
    // take the old value of cell (0, 0). No notification.
    virtual void Resize(int32_t newWidth, int32_t newHeight, int32_t offsetX, int32_t offsetY) = 0;
    // Reads or writes the map's block of the level's map file when Transfer is set. A block of another
    // map is left in place. A block whose stored size cannot be real (negative, not finite, not whole,
    // beyond the limits or the bytes left) throws a cFileException* and the map keeps its cells; a
    // block of another size is skipped and the map keeps its cells.
    virtual void Serialize(cFile& file, eMapFileDirection direction);
    // Writes the map as an uncompressed TGA file: grey levels over the raw range for byte and word
    // maps (answers that range times Scale), the colours as they are for colour maps (answers 1).
    // Throws cFileException* when the file cannot be written.
    virtual float ExportImage(const cString& fileName);
    virtual int32_t GetCellSize() const = 0;

    // The physical value at a world position: bilinear between the four cells around it, clamped to
    // the grid. Index maps are interpolated too: callers sample them only where that is wanted.
    float SampleBilinear(float x, float y) const;
    // The physical value of the cell that holds a world position (position / BlockSize, truncated and
    // clamped to the grid), never interpolated: how index maps ("TileMap", "Passability",
    // "PathfinderMap") are read, where a blend of two indexes would name a third value.
    float SampleNearest(float x, float y) const;
    float GetValueScaled(int32_t x, int32_t y) const;
    // Raw = (value - Translation) / Scale truncated toward zero (0 when Scale is 0), narrowed to the
    // cell width without clamping.
    void SetValueScaled(int32_t x, int32_t y, float value);

    void NotifyChanging(int32_t x, int32_t y, int32_t width, int32_t height);
    void NotifyChanged(int32_t x, int32_t y, int32_t width, int32_t height);
    // Listens to one phase of the change event; the list owns the callback.
    cEventListener* AddChangeListener(int32_t phase, cEvent::cCallBack* callback);
    cEventListenerList& GetChangeEvent() { return *m_ChangeEvent; }
    const tTerrainRect& GetChangedRect() const { return m_ChangedRect; }

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    const cString& GetName() const { return m_Name; }
    bool IsBlockMatched() const { return m_BlockMatched; }
    // The cell counts of the block the last read found for this map (-1, -1 without one): a block of
    // another size is skipped by the read, and a reader that needs the file whole refuses it.
    int64_t GetStoredWidth() const { return m_StoredWidth; }
    int64_t GetStoredHeight() const { return m_StoredHeight; }
    int32_t GetNamedValueCount() const { return m_Values.GetCount(); }
    const cTerrainMapValue& GetNamedValue(int32_t index) const { return *m_Values[index]; }

protected:
    // The common part of construction: block size, cell counts, optional keys, name, named values.
    // The section has passed CheckSection.
    cTerrainMap(cInfSection& section, float sizeX, float sizeY);

    void Fire(int32_t phase, int32_t x, int32_t y, int32_t width, int32_t height);
    // Byte maps with named values drop indexes past the palette; nothing for the other kinds.
    virtual void DropValuesPastPalette() {}
    // The cells as little-endian bytes, and back.
    virtual void EncodeCells(uint8_t* out) const = 0;
    virtual void DecodeCells(const uint8_t* in) = 0;
    // Raw value of a physical one, before narrowing.
    int64_t ToRaw(float value) const;

    tVec2 m_BlockSize;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    float m_Scale = 1.0f;
    float m_Translation = 0.0f;
    int32_t m_Transfer = 1;
    bool m_Linear = false;
    cString m_Name;
    tPtrArray<cTerrainMapValue*> m_Values{1};
    std::unique_ptr<cEventListenerList> m_ChangeEvent;
    tTerrainRect m_ChangedRect;
    bool m_BlockMatched = false;
    int64_t m_StoredWidth = -1;
    int64_t m_StoredHeight = -1;
    bool m_BackupHeld = false;
};

// The cell storage and the cell operations of one cell width.
template <typename TCell>
class tTerrainMapCells : public cTerrainMap
{
public:
    void SetValue(int32_t x, int32_t y, uint32_t raw) override;
    void* GetCells() override { return m_Cells.get(); }
    const void* GetCells() const override { return m_Cells.get(); }
    int32_t GetValueClamped(int32_t x, int32_t y) const override;
    uint32_t GetValue(int32_t x, int32_t y) const override { return uint32_t(m_Cells[size_t(y) * size_t(m_Width) + size_t(x)]); }
    void Backup() override;
    void Restore() override;
    void Resize(int32_t newWidth, int32_t newHeight, int32_t offsetX, int32_t offsetY) override;
    int32_t GetCellSize() const override { return int32_t(sizeof(TCell)); }

    TCell* GetTypedCells() { return m_Cells.get(); }
    const TCell* GetTypedCells() const { return m_Cells.get(); }

protected:
    tTerrainMapCells(cInfSection& section, float sizeX, float sizeY, TCell initial);
    void EncodeCells(uint8_t* out) const override;
    void DecodeCells(const uint8_t* in) override;
    size_t GetCellCount() const { return size_t(m_Width) * size_t(m_Height); }

    std::unique_ptr<TCell[]> m_Cells;
    std::unique_ptr<TCell[]> m_Backup;
};

extern template class tTerrainMapCells<uint8_t>;
extern template class tTerrainMapCells<uint16_t>;
extern template class tTerrainMapCells<uint32_t>;

// Unsigned 8-bit cells, 0 at first. Answers the descriptor of cTerrainMap.
class cByteTerrainMap : public tTerrainMapCells<uint8_t>
{
public:
    cByteTerrainMap(cInfSection& section, float sizeX, float sizeY);

protected:
    void DropValuesPastPalette() override;
};

// Unsigned 16-bit cells, each at first the raw value of physical 0. Answers the descriptor of
// cTerrainMap.
class cWordTerrainMap : public tTerrainMapCells<uint16_t>
{
public:
    cWordTerrainMap(cInfSection& section, float sizeX, float sizeY);
};

// 32-bit ARGB cells, opaque white at first; the one map kind with a descriptor of its own.
class cColorTerrainMap : public tTerrainMapCells<uint32_t>
{
public:
    QV_DECLARE_DESCRIPTOR(cColorTerrainMap)

    cColorTerrainMap(cInfSection& section, float sizeX, float sizeY);
    float ExportImage(const cString& fileName) override;
};
