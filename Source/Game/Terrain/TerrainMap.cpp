/*
 * Keeps the level's ground grids and moves them between their describing section, the map file,
 * image files and the code that samples them. The base class holds size, conversion, palette and
 * change event; the template under it owns the cells, which the base reaches through virtual
 * accessors, EncodeCells and DecodeCells. A section must pass CheckSection before a map is
 * constructed from it, because the constructor takes BlockSize for granted. Serialize (when
 * reading) and Restore announce the whole map themselves, while SetValue, SetValueScaled and
 * Resize fire nothing and leave that to the caller.
 */
#include "Source/Game/Terrain/TerrainMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/LittleEndian.h"
#include "Source/Game/Terrain/TgaImage.h"

QV_DEFINE_DESCRIPTOR(cTerrainMap, cObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cColorTerrainMap, cTerrainMap, NotCreatable)

namespace
{
// A margin off the far edge, so that the last cell is read as the first of a pair.
constexpr float kFarEdgeMargin = 0.00001f;

// ceil(size / block) as a cell count; negative sizes give no cells.
int64_t CellCount(float size, float block)
{
    // A partly covered block still gets a cell: size 100 with block 30 gives 3.33, so 4 cells.
    const double cells = std::ceil(double(size) / double(block));
    return cells > 0.0 ? int64_t(cells) : 0;
}

// A truncated quotient as a raw value before narrowing; 0 past the 64-bit range or for no number.
int64_t TruncateToRaw(double quotient)
{
    const double raw = std::trunc(quotient);
    // The bounds sit just inside the int64_t range, about 9.22e18, so the cast is defined. A NaN
    // fails both comparisons and gives 0.
    return raw > -9.2e18 && raw < 9.2e18 ? int64_t(raw) : 0;
}

// True when the file goes on with the name and its terminator; reads no further than those, so a
// block without a terminator costs each map only its own name's length.
bool ReadsName(cFile& file, const cString& name)
{
    const int32_t length = name.GetLength();
    std::vector<char> bytes(size_t(length) + 1);
    // Checking the terminator as well keeps a name from matching a longer one that begins with it,
    // as "Tile" would "TileMap". The file position has moved afterwards, so a caller that gets
    // false must seek back.
    return file.Read(bytes.data(), length + 1) == length + 1 && bytes[size_t(length)] == 0 &&
           std::equal(bytes.begin(), bytes.end() - 1, name.GetText());
}

// Block sizes are divisors in the cell counts and in both samplers, so zero must not get through.
bool IsUsableBlock(float value) { return std::isfinite(value) && value > 0.0f; }

// The format must hold exactly one %s, which takes the map's name.
cString Reason(const char* format, const cString& name)
{
    cString text;
    text.Format(format, name.GetText());
    return text;
}

// Does not return. A caller that has fired kPhaseChanging must fire kPhaseChanged before calling
// this, or listeners never see the change end.
void RefuseBlock(cFile& file, const cString& name, const char* what)
{
    cString detail;
    detail.Format("Terrain map \"%s\": %s", name.GetText(), what);
    throw new cFileException(file.GetName(), detail);
}

// A stored size read as a float: whole, finite and within the limits, else -1.
int64_t StoredCells(float value)
{
    // The finite and range tests come before the cast, which is therefore always in range. 12.5
    // and 16385 give -1, while 0 is accepted as an empty axis.
    if (!std::isfinite(value) || value < 0.0f || value > float(cTerrainMap::kMaxCellsPerAxis) ||
        std::trunc(value) != value)
        return -1;
    return int64_t(value);
}

// Only the low 8 bits count, copied to red, green and blue under full alpha: 128 gives 0xFF808080.
uint32_t Grey(int64_t level)
{
    const uint32_t v = uint32_t(level) & 0xFFu;
    return 0xFF000000u | (v << 16) | (v << 8) | v;
}
} // namespace

// Tests BlockSize first, then the level size, then the cell counts, so each step can rely on the
// one before. The reason pointer may be null. A level size of zero or less passes and describes a
// map without cells.
bool cTerrainMap::CheckSection(cInfSection& section, float sizeX, float sizeY, cString* reason)
{
    cInfEntry* block = section.FindEntry("BlockSize");
    if (block == nullptr || block->GetValueCount() < 2)
    {
        if (reason)
            *reason = Reason("Terrain map \"%s\" has no BlockSize of two values", section.Name);
        return false;
    }
    if (!IsUsableBlock(block->GetNumber(0)) || !IsUsableBlock(block->GetNumber(1)))
    {
        if (reason)
            *reason = Reason("Terrain map \"%s\" has a BlockSize that is not positive", section.Name);
        return false;
    }
    if (!std::isfinite(sizeX) || !std::isfinite(sizeY))
    {
        if (reason)
            *reason = Reason("Terrain map \"%s\": the level size is not finite", section.Name);
        return false;
    }
    const int64_t width = CellCount(sizeX, block->GetNumber(0));
    const int64_t height = CellCount(sizeY, block->GetNumber(1));
    // The axis tests run first, so the product is at most 16384 x 16384 = 2^28 and cannot
    // overflow. The total limit is tighter than both axis limits together: 16384 x 4096 is exactly
    // 2^26 and passes, 16384 x 4097 is refused.
    if (width > kMaxCellsPerAxis || height > kMaxCellsPerAxis || width * height > kMaxCellCount)
    {
        if (reason)
            *reason = Reason("Terrain map \"%s\" would have more cells than a level can hold", section.Name);
        return false;
    }
    return true;
}

cTerrainMap::cTerrainMap(cInfSection& section, float sizeX, float sizeY)
    : m_ChangeEvent(std::make_unique<cEventListenerList>())
{
    // Used without a null check: CheckSection has already established that the entry exists and
    // has two usable values.
    cInfEntry* block = section.FindEntry("BlockSize");
    m_BlockSize = tVec2(block->GetNumber(0), block->GetNumber(1));
    m_Width = int32_t(CellCount(sizeX, m_BlockSize.x));
    m_Height = int32_t(CellCount(sizeY, m_BlockSize.y));
    // Each optional key that is absent leaves the member's default: Scale 1, Translation 0,
    // Transfer 1, Linear false.
    if (cInfEntry* entry = section.FindEntry("Scale"))
        m_Scale = entry->GetNumber(0);
    if (cInfEntry* entry = section.FindEntry("Translation"))
        m_Translation = entry->GetNumber(0);
    if (cInfEntry* entry = section.FindEntry("Transfer"))
        m_Transfer = entry->GetValueAsInt(0);
    if (cInfEntry* entry = section.FindEntry("Linear"))
        m_Linear = entry->GetValueAsInt(0) != 0;
    m_Name = section.Name;
    if (cInfSection* values = section.FindSection("Values"))
    {
        // The palette keeps the order of the child sections. DropValuesPastPalette compares cells
        // with the number of entries, not with their Value fields.
        for (int32_t i = 0; i < values->GetSectionCount(); ++i)
        {
            cInfSection* child = values->GetSection(i);
            auto* value = new cTerrainMapValue();
            value->Name = child->Name;
            // A child without "Value" or "Color" keeps 0 and opaque white.
            if (cInfEntry* entry = child->FindEntry("Value"))
                value->Value = entry->GetValueAsInt(0);
            if (cInfEntry* entry = child->FindEntry("Color"))
            {
                // The entry lists red, green, blue, alpha, and the result is packed as ARGB.
                // Channels not given stay 255, so "255, 128, 0" becomes 0xFFFF8000. Each channel
                // keeps its low 8 bits, so 256 turns into 0.
                uint32_t channel[4] = {255, 255, 255, 255};
                for (int32_t c = 0; c < 4 && c < entry->GetValueCount(); ++c)
                    channel[c] = uint32_t(entry->GetValueAsInt(c)) & 0xFFu;
                value->Color = (channel[3] << 24) | (channel[0] << 16) | (channel[1] << 8) | channel[2];
            }
            m_Values.Add(value);
        }
    }
}

cTerrainMap::~cTerrainMap()
{
    // The map owns its palette entries, which the array holds as plain pointers.
    for (cTerrainMapValue* value : m_Values)
        delete value;
}

// Changes only how positions map to cells. The cell counts stay as they were, so the map then
// covers a different area.
void cTerrainMap::SetBlockSize(float x, float y) { m_BlockSize = tVec2(x, y); }

int64_t cTerrainMap::ToRaw(float value) const
{
    if (m_Scale == 0.0f)
        return 0;
    // In float, as GetValueScaled computes the value. The truncated quotient of a value read from a
    // cell can fall one below its raw value (3 x 0.01 / 0.01 is 2.9999998), so a value that reads back
    // exactly as the nearest raw value takes that one: a read height written back changes nothing.
    const float quotient = (value - m_Translation) / m_Scale;
    // With Scale 0.5 and Translation 10, 11.5 gives quotient 3, reads back exactly and stays 3.
    // 11.3 gives 2.6, whose nearest value 3 reads back as 11.5, so it is truncated to 2.
    const float nearest = std::round(quotient);
    if (std::fabs(nearest) < 9.2e18f && nearest * m_Scale + m_Translation == value)
        return int64_t(nearest);
    return TruncateToRaw(double(quotient));
}

float cTerrainMap::SampleBilinear(float x, float y) const
{
    // Without cells there is nothing to read, and the clamps below would work with a maximum of
    // -1. The answer is what raw 0 converts to.
    if (m_Width <= 0 || m_Height <= 0)
        return m_Translation;
    float fx = x / m_BlockSize.x;
    float fy = y / m_BlockSize.y;
    const float maxX = float(m_Width - 1);
    const float maxY = float(m_Height - 1);
    // Written so that a position that is not a number lands on cell 0.
    fx = fx > 0.0f ? std::min(fx, maxX) : 0.0f;
    fy = fy > 0.0f ? std::min(fy, maxY) : 0.0f;
    // On a map 4 cells wide, 3 becomes 2.99999, giving x0 = 2 and x1 = 3 with nearly all the
    // weight on cell 3.
    if (fx == maxX)
        fx = maxX - kFarEdgeMargin;
    if (fy == maxY)
        fy = maxY - kFarEdgeMargin;
    // On a map one cell wide the margin makes fx slightly negative. It still truncates to cell 0,
    // and since both samples are then the same cell, the negative weight cancels out.
    const int32_t x0 = std::max(int32_t(fx), 0);
    const int32_t y0 = std::max(int32_t(fy), 0);
    const int32_t x1 = std::min(int32_t(fx + 1.0f), m_Width - 1);
    const int32_t y1 = std::min(int32_t(fy + 1.0f), m_Height - 1);
    const float tx = fx - float(x0);
    const float ty = fy - float(y0);
    const float a = float(GetValue(x0, y0));
    const float b = float(GetValue(x1, y0));
    const float c = float(GetValue(x0, y1));
    const float d = float(GetValue(x1, y1));
    // Blends along x in both rows, then along y. With a = 10, b = 20 and tx = 0.25 this is 20 +
    // 0.75 x -10 = 12.5. A cell's own value is met exactly at its index times BlockSize, not at
    // the middle of the block.
    const float r0 = b + (1.0f - tx) * (a - b);
    const float r1 = d + (1.0f - tx) * (c - d);
    const float v = r1 + (1.0f - ty) * (r0 - r1);
    return v * m_Scale + m_Translation;
}

float cTerrainMap::SampleNearest(float x, float y) const
{
    // With a block of 2, position 5.9 gives 2.95 and so cell 2; there is no rounding to the closer
    // cell.
    const float fx = x / m_BlockSize.x;
    const float fy = y / m_BlockSize.y;
    // Clamped as floats first, so that no position converts out of range.
    const int32_t cx = fx > 0.0f ? int32_t(std::min(fx, float(kMaxCellsPerAxis))) : 0;
    const int32_t cy = fy > 0.0f ? int32_t(std::min(fy, float(kMaxCellsPerAxis))) : 0;
    // The limit used above can still lie beyond this map's edge; GetValueClamped brings the
    // indexes into the grid.
    return GetValueScaled(cx, cy);
}

float cTerrainMap::GetValueScaled(int32_t x, int32_t y) const
{
    return float(GetValueClamped(x, y)) * m_Scale + m_Translation;
}

// Negative raw values wrap instead of stopping at 0: -1 is stored as 255 in a byte map and 65535
// in a word map.
void cTerrainMap::SetValueScaled(int32_t x, int32_t y, float value) { SetValue(x, y, uint32_t(uint64_t(ToRaw(value)))); }

void cTerrainMap::Fire(int32_t phase, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Set before the event goes out, because listeners read the rectangle from the map. A listener
    // that fires another change on the same map overwrites it for those called after.
    m_ChangedRect = tTerrainRect{x, y, width, height};
    m_ChangeEvent->FireEventToListeners(phase);
}

void cTerrainMap::NotifyChanging(int32_t x, int32_t y, int32_t width, int32_t height)
{
    Fire(kPhaseChanging, x, y, width, height);
}

void cTerrainMap::NotifyChanged(int32_t x, int32_t y, int32_t width, int32_t height)
{
    Fire(kPhaseChanged, x, y, width, height);
}

cEventListener* cTerrainMap::AddChangeListener(int32_t phase, cEvent::cCallBack* callback)
{
    return m_ChangeEvent->AddListener(phase, cEventListener::kAnySubId, callback);
}

void cTerrainMap::Serialize(cFile& file, eMapFileDirection direction)
{
    // With Transfer 0 the map neither writes a block nor consumes one, so the setting must be the
    // same for writing and reading.
    if (m_Transfer == 0)
        return;
    const int32_t cellSize = GetCellSize();
    const int64_t cellBytes = int64_t(m_Width) * m_Height * cellSize;
    if (direction == eMapFileDirection::Write)
    {
        file.WriteString(m_Name);
        // A block is the name, width and height as little-endian floats, then the cells row by
        // row. Counts up to 16384 are exact as floats.
        uint8_t sizes[8];
        Platform::StoreF32(sizes, float(m_Width));
        Platform::StoreF32(sizes + 4, float(m_Height));
        file.Write(sizes, 8);
        std::vector<uint8_t> bytes(static_cast<size_t>(cellBytes));
        EncodeCells(bytes.data());
        file.Write(bytes.data(), int32_t(cellBytes));
        m_BlockMatched = true;
        DropValuesPastPalette();
        return;
    }

    // From here on every way out, including the two that throw, must fire kPhaseChanged, so that
    // listeners get both phases as a pair.
    Fire(kPhaseChanging, 0, 0, m_Width, m_Height);
    m_StoredWidth = -1;
    m_StoredHeight = -1;
    const int32_t start = file.GetPosition();
    if (!ReadsName(file, m_Name))
    {
        // The block is another map's; it is left for that map.
        m_BlockMatched = false;
        file.Seek(start, cFile::kSeekStart);
        Fire(kPhaseChanged, 0, 0, m_Width, m_Height);
        return;
    }
    m_BlockMatched = true;
    uint8_t sizes[8] = {};
    file.Read(sizes, 8); // a short read leaves 0.0
    const int64_t storedWidth = StoredCells(Platform::LoadF32(sizes));
    const int64_t storedHeight = StoredCells(Platform::LoadF32(sizes + 4));
    // Each accepted axis is at most 16384, so even 4-byte cells need no more than 2^30 bytes. That
    // fits the int32_t that Seek takes below.
    const int64_t left = int64_t(file.GetSize()) - file.GetPosition();
    const char* refusal = nullptr;
    if (storedWidth < 0 || storedHeight < 0)
        refusal = "the stored size is not a whole number of cells within the limits";
    else if (storedWidth * storedHeight * cellSize > left)
        refusal = "the stored cells run past the end of the file";
    if (refusal != nullptr)
    {
        Fire(kPhaseChanged, 0, 0, m_Width, m_Height);
        RefuseBlock(file, m_Name, refusal);
    }
    // Set only once the block is accepted, so after a refusal both stay at -1. For a skipped block
    // they differ from the map's own size.
    m_StoredWidth = storedWidth;
    m_StoredHeight = storedHeight;
    if (storedWidth == m_Width && storedHeight == m_Height)
    {
        // Read whole before any cell changes; the read fills every byte or the block is refused.
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(cellBytes)]);
        if (file.Read(bytes.get(), int32_t(cellBytes)) != int32_t(cellBytes))
        {
            Fire(kPhaseChanged, 0, 0, m_Width, m_Height);
            RefuseBlock(file, m_Name, "the cells could not be read");
        }
        DecodeCells(bytes.get());
    }
    else
    {
        // Skipped by the bytes it has; the map keeps its cells.
        file.Seek(int32_t(storedWidth * storedHeight * cellSize), cFile::kSeekCurrent);
    }
    // Also runs when the block was skipped, and before the closing event, so listeners see the
    // corrected cells.
    DropValuesPastPalette();
    Fire(kPhaseChanged, 0, 0, m_Width, m_Height);
}

float cTerrainMap::ExportImage(const cString& fileName)
{
    int64_t low = std::numeric_limits<int64_t>::max();
    int64_t high = std::numeric_limits<int64_t>::min();
    for (int32_t y = 0; y < m_Height; ++y)
        for (int32_t x = 0; x < m_Width; ++x)
        {
            const int64_t v = GetValueClamped(x, y);
            low = std::min(low, v);
            high = std::max(high, v);
        }
    if (m_Width <= 0 || m_Height <= 0)
        low = high = 0;
    // A flat map would divide by zero below. Widening the range by one makes all its pixels black
    // and the answer 1 x Scale.
    if (low == high)
        high = low + 1;
    cPixelBuffer image;
    // The lowest raw value becomes 0 and the highest 255, with integer division between: in a
    // range of 100 to 300, 200 gives 100 x 255 / 200 = 127.
    if (image.Allocate(m_Width, m_Height))
        for (int32_t y = 0; y < m_Height; ++y)
            for (int32_t x = 0; x < m_Width; ++x)
                image.Pixels[size_t(y) * size_t(m_Width) + size_t(x)] =
                    Grey((GetValueClamped(x, y) - low) * 255 / (high - low));
    WriteBytesToFile(fileName, EncodeTgaImage(image, 24));
    return float(high - low) * m_Scale;
}

template <typename TCell>
tTerrainMapCells<TCell>::tTerrainMapCells(cInfSection& section, float sizeX, float sizeY, TCell initial)
    : cTerrainMap(section, sizeX, sizeY)
{
    // The base constructor has already set the width and height that GetCellCount multiplies.
    m_Cells.reset(new TCell[GetCellCount()]);
    m_Backup.reset(new TCell[GetCellCount()]());
    std::fill(m_Cells.get(), m_Cells.get() + GetCellCount(), initial);
}

template <typename TCell>
void tTerrainMapCells<TCell>::SetValue(int32_t x, int32_t y, uint32_t raw)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    // The cast keeps the low bits only: 300 is stored as 44 in a byte map.
    m_Cells[size_t(y) * size_t(m_Width) + size_t(x)] = TCell(raw);
}

template <typename TCell>
int32_t tTerrainMapCells<TCell>::GetValueClamped(int32_t x, int32_t y) const
{
    if (m_Width <= 0 || m_Height <= 0)
        return 0;
    // The result is signed, so a colour cell of 0xFFFFFFFF comes back as -1 here, while GetValue
    // returns it unsigned.
    return int32_t(GetValue(std::clamp(x, 0, m_Width - 1), std::clamp(y, 0, m_Height - 1)));
}

template <typename TCell>
void tTerrainMapCells<TCell>::Backup()
{
    std::copy(m_Cells.get(), m_Cells.get() + GetCellCount(), m_Backup.get());
    m_BackupHeld = true;
}

template <typename TCell>
void tTerrainMapCells<TCell>::Restore()
{
    if (!m_BackupHeld)
        return;
    Fire(kPhaseChanging, 0, 0, m_Width, m_Height);
    // The backup stays held, so the same state can be restored again until Backup replaces it or
    // Resize drops it.
    std::copy(m_Backup.get(), m_Backup.get() + GetCellCount(), m_Cells.get());
    Fire(kPhaseChanged, 0, 0, m_Width, m_Height);
}

template <typename TCell>
void tTerrainMapCells<TCell>::Resize(int32_t newWidth, int32_t newHeight, int32_t offsetX, int32_t offsetY)
{
    // Out-of-range sizes are clamped per axis, but a total above the limit leaves the map entirely
    // unchanged.
    newWidth = std::clamp(newWidth, 0, kMaxCellsPerAxis);
    newHeight = std::clamp(newHeight, 0, kMaxCellsPerAxis);
    if (int64_t(newWidth) * newHeight > kMaxCellCount)
        return;
    const TCell fill = GetCellCount() > 0 ? m_Cells[0] : TCell();
    std::unique_ptr<TCell[]> cells(new TCell[size_t(newWidth) * size_t(newHeight)]);
    std::fill(cells.get(), cells.get() + size_t(newWidth) * size_t(newHeight), fill);
    // Destination d takes source d - offset: both of the two copy rules, clipped to both grids.
    for (int64_t y = 0; y < newHeight; ++y)
    {
        // With offset 2, an old width of 4 and a new width of 8, columns 2 to 5 take old columns 0
        // to 3 and the rest keep the fill. A negative offset crops from the low side. 64-bit
        // arithmetic keeps extreme offsets from overflowing.
        const int64_t sy = y - offsetY;
        if (sy < 0 || sy >= m_Height)
            continue;
        for (int64_t x = 0; x < newWidth; ++x)
        {
            const int64_t sx = x - offsetX;
            if (sx >= 0 && sx < m_Width)
                cells[size_t(y * newWidth + x)] = m_Cells[size_t(sy * m_Width + sx)];
        }
    }
    // The size members change only now, since the copy above needs the old width as its row
    // stride. Pointers obtained earlier from GetCells are invalid from here on.
    m_Cells = std::move(cells);
    m_Width = newWidth;
    m_Height = newHeight;
    // The old backup has the old grid's layout, and Restore copies by the current cell count, so
    // it cannot be kept.
    m_Backup.reset(new TCell[GetCellCount()]());
    m_BackupHeld = false;
}

template <typename TCell>
void tTerrainMapCells<TCell>::EncodeCells(uint8_t* out) const
{
    // The buffer must hold GetCellCount() x sizeof(TCell) bytes. The store helpers fix the byte
    // order, so files do not depend on the host.
    for (size_t i = 0; i < GetCellCount(); ++i, out += sizeof(TCell))
    {
        if constexpr (sizeof(TCell) == 1)
            *out = m_Cells[i];
        else if constexpr (sizeof(TCell) == 2)
            Platform::StoreU16(out, m_Cells[i]);
        else
            Platform::StoreU32(out, m_Cells[i]);
    }
}

template <typename TCell>
void tTerrainMapCells<TCell>::DecodeCells(const uint8_t* in)
{
    // Reads as many bytes as the current grid needs, so Serialize calls it only when the stored
    // size equals the map's.
    for (size_t i = 0; i < GetCellCount(); ++i, in += sizeof(TCell))
    {
        if constexpr (sizeof(TCell) == 1)
            m_Cells[i] = *in;
        else if constexpr (sizeof(TCell) == 2)
            m_Cells[i] = Platform::LoadU16(in);
        else
            m_Cells[i] = Platform::LoadU32(in);
    }
}

// The template's members are defined in this source file, so other files link against these
// instances. Another cell width needs a line here and an extern one in the header.
template class tTerrainMapCells<uint8_t>;
template class tTerrainMapCells<uint16_t>;
template class tTerrainMapCells<uint32_t>;

cByteTerrainMap::cByteTerrainMap(cInfSection& section, float sizeX, float sizeY)
    : tTerrainMapCells<uint8_t>(section, sizeX, sizeY, 0)
{
}

void cByteTerrainMap::DropValuesPastPalette()
{
    // Without a palette there is no bound to check, and Linear maps keep all their values.
    if (m_Values.GetCount() == 0 || m_Linear)
        return;
    const uint32_t count = uint32_t(m_Values.GetCount());
    // With 5 named values, index 4 stays and 7 becomes 0. No event is fired here; Serialize does
    // that when reading.
    for (size_t i = 0; i < GetCellCount(); ++i)
        if (m_Cells[i] >= count)
            m_Cells[i] = 0;
}

namespace
{
// The raw value of physical 0, truncated and narrowed to 16 bits; 0 when Scale is 0.
uint16_t WordZero(cInfSection& section)
{
    // Read from the section because this runs before the base class is constructed. The defaults
    // must match those of m_Scale and m_Translation.
    float scale = 1.0f;
    float translation = 0.0f;
    if (cInfEntry* entry = section.FindEntry("Scale"))
        scale = entry->GetNumber(0);
    if (cInfEntry* entry = section.FindEntry("Translation"))
        translation = entry->GetNumber(0);
    // Scale 0.5 with Translation -100 gives 200. With Translation 100 the result is -200, which
    // wraps to 65336.
    return scale == 0.0f ? 0 : uint16_t(uint64_t(TruncateToRaw(double(-translation / scale))));
}
} // namespace

cWordTerrainMap::cWordTerrainMap(cInfSection& section, float sizeX, float sizeY)
    : tTerrainMapCells<uint16_t>(section, sizeX, sizeY, WordZero(section))
{
}

cColorTerrainMap::cColorTerrainMap(cInfSection& section, float sizeX, float sizeY)
    : tTerrainMapCells<uint32_t>(section, sizeX, sizeY, 0xFFFFFFFFu)
{
}

float cColorTerrainMap::ExportImage(const cString& fileName)
{
    cPixelBuffer image;
    // Cells are already ARGB and go out without scaling; 32 bits per pixel keep the alpha.
    if (image.Allocate(m_Width, m_Height))
        std::copy(m_Cells.get(), m_Cells.get() + GetCellCount(), image.Pixels);
    WriteBytesToFile(fileName, EncodeTgaImage(image, 32));
    return 1.0f;
}
