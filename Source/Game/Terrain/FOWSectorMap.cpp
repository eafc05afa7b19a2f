/*
 * Divides a pair of equally sized byte maps into square sectors and does clearing, disc drawing
 * and border darkening sector by sector. A sector's Valid flag means its result has been flushed,
 * and the clear, reveal and fill steps skip it until ClearRect with invalidate, or MarkRect, opens
 * it again. A pass therefore opens sectors, draws discs with RevealCircle, then calls
 * FlushDirtySectors, which marks the changed ones for the overlay and announces them in a message.
 * Floor (a lower bound of what was drawn) and Sum (the cell total) let sectors be skipped without
 * reading their cells.
 */
#include "Source/Game/Terrain/FOWSectorMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Terrain/TerrainMap.h"

namespace
{
// Larger sectors would let a sector's sum leave 32 bits.
constexpr int32_t kMaxSectorSize = 256;
// 2^30 is exact as a float and leaves room in an int32_t for the one that RangeOf adds afterwards.
constexpr float kCellLimit = 1073741824.0f;

// A world coordinate as a cell, truncated toward zero; far values stay far without overflowing.
int32_t TruncCell(float v)
{
    // Casting a float outside the int range is undefined, hence the clamp first. NaN would pass
    // through the clamp, so callers must rule it out beforehand.
    return int32_t(std::clamp(v, -kCellLimit, kCellLimit));
}

// The highest value a cell may have at distances dx and dy from the level's edges: 255 minus a
// quadratic loss for each axis inside the band. With width 16, dx 8 and dy 16 the loss is 255 * 64
// / 256 = 63, so the cap is 192. At dx 0 it is 0, and in a corner both losses add up below zero,
// which the clamp catches. The width must not be 0.
int32_t BorderCap(int32_t width, int32_t dx, int32_t dy)
{
    const int64_t b2 = int64_t(width) * width;
    const int64_t ex = width - dx;
    const int64_t ey = width - dy;
    int64_t v = 255;
    if (dy < width)
        v -= 255 * ey * ey / b2;
    if (dx < width)
        v -= 255 * ex * ex / b2;
    return int32_t(std::clamp<int64_t>(v, 0, 255));
}
} // namespace

QV_DEFINE_DESCRIPTOR(cFOWSectorMap, cReferencedObject, Creatable)

uint8_t* cFOWSectorMap::CurrentCells() const
{
    // The cast holds only for byte maps, so callers test m_HasExplored before they ask for cells.
    return static_cast<uint8_t*>(m_Current->GetCells());
}

uint8_t* cFOWSectorMap::ExploredCells() const
{
    return static_cast<uint8_t*>(m_Explored->GetCells());
}

// Drops the old sectors before checking anything, so each early return leaves a map with no
// sectors, on which the rectangle and disc calls loop over nothing.
void cFOWSectorMap::Init(cTerrainMap* current, cTerrainMap* explored, int32_t sectorSize)
{
    m_Current = current;
    m_Explored = explored;
    m_Sectors.SetCount(0);
    m_Dirty.SetCount(0);
    m_Changed.SetCount(0);
    m_SectorsX = 0;
    m_SectorsY = 0;
    m_Stride = 0;
    m_ExtentX = 0.0f;
    m_ExtentY = 0.0f;
    m_SectorSize = sectorSize;
    m_HasExplored = false;
    if (current == nullptr || explored == nullptr)
        return;
    m_ExtentX = float(current->GetWidth() - 1) * current->GetBlockSize().x;
    m_ExtentY = float(current->GetHeight() - 1) * current->GetBlockSize().y;
    m_Stride = current->GetWidth();
    // Both maps are read at the same cell index: they must be byte maps of one size.
    if (current->GetCellSize() != 1 || explored->GetCellSize() != 1 || explored->GetWidth() != current->GetWidth() ||
        explored->GetHeight() != current->GetHeight() || current->GetCells() == nullptr ||
        explored->GetCells() == nullptr)
        return;
    m_HasExplored = true;
    // Written as a negated comparison so that a NaN extent is refused too.
    if (!(m_ExtentX >= 1.0f) || !(m_ExtentY >= 1.0f) || sectorSize <= 0 || sectorSize > kMaxSectorSize ||
        m_Stride == 0)
        return;
    const int32_t s = sectorSize;
    // A block size above one would give more sectors than cells; the border shade reads one cell past.
    const int32_t extentSectorsX = TruncCell(m_ExtentX / float(s));
    const int32_t extentSectorsY = TruncCell(m_ExtentY / float(s));
    // With 257 cells of block size 2 and sectors of 8, the extent 512 asks for 64 sectors but the
    // cells allow 256 / 8 = 32. Taking one off the width keeps a spare column and row behind the
    // last sector, which ApplyBorderShade touches.
    m_SectorsX = std::min(extentSectorsX, (current->GetWidth() - 1) / s);
    m_SectorsY = std::min(extentSectorsY, (current->GetHeight() - 1) / s);
    if (m_SectorsX != extentSectorsX || m_SectorsY != extentSectorsY)
    {
        cString line;
        line.Format("cFOWSectorMap: \"%s\" covers %d x %d sectors of the level, its cells only %d x %d: the rest stays "
                    "dark\n",
                    current->GetName().GetText(), int(extentSectorsX), int(extentSectorsY), int(m_SectorsX),
                    int(m_SectorsY));
        Platform::DebugOutput(line.GetText());
    }
    if (m_SectorsX <= 0 || m_SectorsY <= 0)
    {
        m_SectorsX = m_SectorsY = 0;
        return;
    }
    m_Sectors.SetCount(m_SectorsX * m_SectorsY);
    for (int32_t sy = 0; sy < m_SectorsY; ++sy)
        for (int32_t sx = 0; sx < m_SectorsX; ++sx)
        {
            cSector& sector = m_Sectors[sy * m_SectorsX + sx];
            sector = cSector();
            sector.X0 = s * sx;
            sector.Y0 = s * sy;
            // Index of the sector's top left cell in both maps: sector (2, 1) of size 8 with a
            // stride of 257 starts at 8 * 257 + 16 = 2072.
            sector.FirstCell = sector.Y0 * m_Stride + sector.X0;
            sector.MinimumX = float(sector.X0);
            sector.MinimumY = float(sector.Y0);
            sector.MaximumX = float(sector.X0 + s);
            sector.MaximumY = float(sector.Y0 + s);
            sector.CentreX = (sector.MinimumX + sector.MaximumX) * 0.5f;
            sector.CentreY = (sector.MinimumY + sector.MaximumY) * 0.5f;
        }
}

// Marks the outer n sectors on each side and stores how the distance to the edge runs through
// them. With 10 sectors of 8 and n = 2, column 1 starts at distance 8 and counts up, while column
// 9 starts at 8 and counts down to 0 at its far side. An n that does not fit leaves the former
// border in place.
void cFOWSectorMap::SetBorder(int32_t n)
{
    if (m_Current == nullptr || m_Explored == nullptr || n <= 0 || n > m_SectorsX || n > m_SectorsY)
        return;
    const int32_t s = m_SectorSize;
    m_BorderWidth = s * n;
    for (int32_t sy = 0; sy < m_SectorsY; ++sy)
        for (int32_t sx = 0; sx < m_SectorsX; ++sx)
        {
            cSector& sector = m_Sectors[sy * m_SectorsX + sx];
            // An axis outside the band keeps one constant distance, because direction 0 cancels
            // the cell offset in ApplyBorderShade.
            sector.BorderDistanceX = sector.BorderDistanceY = kFarBorder;
            sector.BorderDirectionX = sector.BorderDirectionY = 0;
            if (sx < n)
            {
                sector.Border = true;
                sector.BorderDistanceX = std::min(kFarBorder, s * sx);
                sector.BorderDirectionX = 1;
            }
            else if (sx >= m_SectorsX - n)
            {
                sector.Border = true;
                sector.BorderDistanceX = std::min(kFarBorder, (m_SectorsX - sx) * s);
                sector.BorderDirectionX = -1;
            }
            if (sy < n)
            {
                sector.Border = true;
                sector.BorderDistanceY = std::min(kFarBorder, s * sy);
                sector.BorderDirectionY = 1;
            }
            else if (sy >= m_SectorsY - n)
            {
                sector.Border = true;
                sector.BorderDistanceY = std::min(kFarBorder, (m_SectorsY - sy) * s);
                sector.BorderDirectionY = -1;
            }
        }
}

// Lowers both maps to the border cap and never raises a cell, so applying it repeatedly does no
// more than once. It must follow each write to a border sector, since drawing a disc can lift
// cells above the cap again. Floor and Sum are not updated here: they describe the sector before
// the cap.
void cFOWSectorMap::ApplyBorderShade(cSector& sector)
{
    if (m_BorderWidth <= 0 || !m_HasExplored)
        return;
    uint8_t* current = CurrentCells();
    uint8_t* explored = ExploredCells();
    const int32_t s = m_SectorSize;
    // Runs to s inclusive, so the first row and column of the next sectors are capped as well; at
    // the far edges this is where the distance reaches 0.
    for (int32_t j = 0; j <= s; ++j)
    {
        const int32_t dy = sector.BorderDistanceY + sector.BorderDirectionY * j;
        const int32_t row = sector.FirstCell + j * m_Stride;
        for (int32_t i = 0; i <= s; ++i)
        {
            const int32_t dx = sector.BorderDistanceX + sector.BorderDirectionX * i;
            if (dx >= m_BorderWidth && dy >= m_BorderWidth)
                continue;
            const uint8_t cap = uint8_t(BorderCap(m_BorderWidth, dx, dy));
            current[row + i] = std::min(current[row + i], cap);
            explored[row + i] = std::min(explored[row + i], cap);
        }
    }
}

// Turns a world rectangle into half-open ranges of cells and of sectors, the latter clipped to the
// map. With sectors of 8, x from 10.5 to 24.2 gives cells 10 to 24 and sectors 1 to 3. The range
// may include a sector that holds none of the cells, so users clip again or test distances. NaN
// gives an empty range.
cFOWSectorMap::tSectorRange cFOWSectorMap::RangeOf(float minX, float minY, float maxX, float maxY) const
{
    tSectorRange r{};
    if (std::isnan(minX) || std::isnan(minY) || std::isnan(maxX) || std::isnan(maxY) || m_SectorSize <= 0)
        return r;
    const int32_t s = m_SectorSize;
    r.x0 = TruncCell(minX);
    r.y0 = TruncCell(minY);
    r.x1 = TruncCell(maxX) + 1;
    r.y1 = TruncCell(maxY) + 1;
    r.sx0 = std::max(r.x0 / s, 0);
    r.sy0 = std::max(r.y0 / s, 0);
    r.sx1 = std::min(r.x1 / s + 1, m_SectorsX);
    r.sy1 = std::min(r.y1 / s + 1, m_SectorsY);
    return r;
}

// The flag keeps an index from being queued twice before the next flush. The sector must be an
// element of m_Sectors, as its index comes from pointer arithmetic.
void cFOWSectorMap::AddDirty(cSector& sector)
{
    if (sector.InDirtySet)
        return;
    sector.InDirtySet = true;
    m_Dirty.Add(int32_t(&sector - m_Sectors.GetData()));
}

// Invalidating opens the whole of each touched sector, not just the part inside the rectangle.
// Without it, sectors already flushed keep their cells.
void cFOWSectorMap::ClearRect(float minX, float minY, float maxX, float maxY, uint8_t value, bool invalidate)
{
    const tSectorRange r = RangeOf(minX, minY, maxX, maxY);
    for (int32_t sy = r.sy0; sy < r.sy1; ++sy)
        for (int32_t sx = r.sx0; sx < r.sx1; ++sx)
        {
            cSector& sector = GetSector(sx, sy);
            if (invalidate)
                sector.Valid = false;
            ClearSectorRect(sector, r.x0, r.y0, r.x1, r.y1, value);
        }
}

void cFOWSectorMap::ClearSectorRect(cSector& sector, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t value)
{
    const int32_t s = m_SectorSize;
    const int32_t v = value;
    // For value 0, a sum of 0 already proves that there is nothing to clear.
    if (sector.Valid || sector.Sum == v * s * s || !m_HasExplored)
        return;
    AddDirty(sector);
    // Clips the rectangle to the sector's own cells: for X0 = 8, cells 10 up to 25 become columns
    // 2 up to 8.
    const int32_t i0 = std::max(x0 - sector.X0, 0);
    const int32_t i1 = std::min(x1 - sector.X0, s);
    const int32_t j0 = std::max(y0 - sector.Y0, 0);
    const int32_t j1 = std::min(y1 - sector.Y0, s);
    uint8_t* cells = CurrentCells() + sector.FirstCell;
    int32_t sum = 0;
    for (int32_t j = 0; j < s; ++j)
    {
        uint8_t* row = cells + j * m_Stride;
        if (j >= j0 && j < j1 && i0 < i1)
            std::memset(row + i0, value, size_t(i1 - i0));
        // The sum covers the whole sector, including cells outside the rectangle, because it
        // decides whether the sector is now uniform.
        for (int32_t i = 0; i < s; ++i)
            sum += row[i];
    }
    if (sum == v * s * s)
    {
        sector.Floor = v;
        sector.Sum = sum;
    }
    else
    {
        // The old floor no longer holds once cells were lowered, and keeping it would make
        // RasteriseSector skip discs that are needed. The sum -1 matches no uniform sector, so a
        // later clear is not skipped either.
        sector.Floor = kNoFloor;
        sector.Sum = -1;
    }
}

void cFOWSectorMap::MarkRect(float minX, float minY, float maxX, float maxY)
{
    const tSectorRange r = RangeOf(minX, minY, maxX, maxY);
    for (int32_t sy = r.sy0; sy < r.sy1; ++sy)
        for (int32_t sx = r.sx0; sx < r.sx1; ++sx)
            GetSector(sx, sy).Valid = false;
}

// The disc's brightness at squared distance d2, rising from m_Low at the rim to a plateau of
// m_High. With k = 0.9, radius 20 and the range 0 to 255, distance 12 gives 0.9 * (400 - 144) =
// 230.4, so 230; the centre would give 360 and is held at 255. The negated test sends NaN to
// m_Low.
int32_t cFOWSectorMap::DiscValue(float d2) const
{
    const float t = m_K * (m_Radius2 - d2);
    if (!(t > 0.0f))
        return m_Low;
    if (t >= float(m_Range))
        return m_Low + m_Range;
    // The default rounding mode: to the nearest, ties to even.
    return m_Low + int32_t(std::nearbyint(t));
}

// Keeps the disc's parameters in members for DiscValue, RasteriseSector and FillSector. The radius
// is taken from the x extent alone, so the rectangle is expected to be square. Overlapping discs
// combine by maximum, which makes the order of calls irrelevant to the current map.
void cFOWSectorMap::RevealCircle(float minX, float minY, float maxX, float maxY, float k, uint8_t low, uint8_t mid,
                                 uint8_t high, bool writeExplored)
{
    m_K = k;
    m_Low = low;
    m_Mid = mid;
    m_High = high;
    m_Range = int32_t(high) - int32_t(low);
    m_CentreX = (minX + maxX) / 2.0f;
    m_CentreY = (minY + maxY) / 2.0f;
    m_Radius = (maxX - minX) / 2.0f;
    m_Radius2 = m_Radius * m_Radius;
    // A reversed range would give negative values that wrap in a byte.
    if (m_Range < 0)
        return;
    const tSectorRange r = RangeOf(minX, minY, maxX, maxY);
    for (int32_t sy = r.sy0; sy < r.sy1; ++sy)
        for (int32_t sx = r.sx0; sx < r.sx1; ++sx)
            RasteriseSector(GetSector(sx, sy), writeExplored);
}

void cFOWSectorMap::RasteriseSector(cSector& sector, bool writeExplored)
{
    if (sector.Floor >= m_High || sector.Valid || !m_HasExplored)
        return;
    // The best value comes from the point of the bounds nearest to the centre (a centre inside the
    // sector counts as distance 0 on that axis); the worst from the farthest corner.
    const float nearX = std::clamp(m_CentreX, sector.MinimumX, sector.MaximumX);
    const float nearY = std::clamp(m_CentreY, sector.MinimumY, sector.MaximumY);
    const float farX = m_CentreX > sector.CentreX ? sector.MinimumX : sector.MaximumX;
    const float farY = m_CentreY > sector.CentreY ? sector.MinimumY : sector.MaximumY;
    const float nx = nearX - m_CentreX;
    const float ny = nearY - m_CentreY;
    const float fx = farX - m_CentreX;
    const float fy = farY - m_CentreY;
    const int32_t vmax = DiscValue(nx * nx + ny * ny);
    // The far corner lies one cell past the last column and row, so vmin is never above the value
    // of a real cell.
    const int32_t vmin = DiscValue(fx * fx + fy * fy);
    // No cell could rise above what the sector was already given.
    if (sector.Floor >= vmax)
        return;
    AddDirty(sector);
    // The whole sector lies on the plateau. With k = 0.9, radius 20 and the centre in the middle
    // of a sector of 8, the far corner has d2 = 32 and t = 331, above 255, so no per-cell
    // distances are needed.
    if (vmin == m_High)
    {
        FillSector(sector, uint8_t(m_High), writeExplored);
        if (sector.Border)
            ApplyBorderShade(sector);
        return;
    }
    const int32_t s = m_SectorSize;
    uint8_t* current = CurrentCells() + sector.FirstCell;
    uint8_t* explored = ExploredCells() + sector.FirstCell;
    int32_t sum = 0;
    for (int32_t j = 0; j < s; ++j)
    {
        const float dy = float(sector.Y0 + j) - m_CentreY;
        const float dy2 = dy * dy;
        uint8_t* row = current + j * m_Stride;
        uint8_t* exploredRow = explored + j * m_Stride;
        for (int32_t i = 0; i < s; ++i)
        {
            if (row[i] < m_High)
            {
                const float dx = float(sector.X0 + i) - m_CentreX;
                const int32_t v = DiscValue(dx * dx + dy2);
                // What is explored is held at m_Mid and never lowered here: with m_Mid 192, a
                // value of 230 stores 192, and 100 stores 100 unless the cell was higher.
                if (writeExplored)
                    exploredRow[i] = uint8_t(std::max<int32_t>(exploredRow[i], std::min(v, m_Mid)));
                if (row[i] < v)
                    row[i] = uint8_t(v);
            }
            sum += row[i];
        }
    }
    // Cells only rise in this loop, so the floor from earlier discs still holds and the larger
    // bound can be kept.
    sector.Floor = std::max(sector.Floor, vmin);
    sector.Sum = sum;
    if (sector.Border)
        ApplyBorderShade(sector);
}

// Gives every cell of the sector one value, which makes Floor and Sum known without a count. It
// relies on the m_Mid that RevealCircle set.
void cFOWSectorMap::FillSector(cSector& sector, uint8_t value, bool writeExplored)
{
    if (sector.Valid || int32_t(value) <= sector.Floor || !m_HasExplored)
        return;
    const int32_t s = m_SectorSize;
    uint8_t* current = CurrentCells() + sector.FirstCell;
    uint8_t* explored = ExploredCells() + sector.FirstCell;
    const uint8_t seen = uint8_t(std::min<int32_t>(value, m_Mid));
    for (int32_t j = 0; j < s; ++j)
    {
        std::memset(current + j * m_Stride, value, size_t(s));
        if (writeExplored)
        {
            // The explored map only ever rises.
            uint8_t* row = explored + j * m_Stride;
            for (int32_t i = 0; i < s; ++i)
                row[i] = std::max(row[i], seen);
        }
    }
    sector.Floor = value;
    sector.Sum = s * s * int32_t(value);
}

// Opens the border sectors, darkens them and queues them. Having no floor, they count as changed
// in the next flush even if no disc touches them.
void cFOWSectorMap::ProcessBorderSectors()
{
    for (int32_t i = 0; i < m_Sectors.GetCount(); ++i)
    {
        cSector& sector = m_Sectors[i];
        if (!sector.Border)
            continue;
        sector.Valid = false;
        sector.Floor = kNoFloor;
        ApplyBorderShade(sector);
        AddDirty(sector);
    }
}

void cFOWSectorMap::Dispatch()
{
    if (m_Changed.IsEmpty())
        return;
    // The parameter is a local that points at m_Changed, and the next flush empties that list, so
    // receivers must not keep either.
    tFOWChangedSectors parameter(&m_Changed);
    GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), 0, cString(), &parameter);
}

// Compares each queued sector with its state at the last flush, so one that was cleared and
// redrawn to the same floor and sum is not sent again. The list of changed sectors is emptied at
// the start and stays readable until the next flush or announcement.
void cFOWSectorMap::FlushDirtySectors()
{
    m_Changed.SetCount(0);
    // Index order: the pushes and the message do not depend on where the sectors lie in memory.
    std::sort(m_Dirty.begin(), m_Dirty.end());
    const int32_t s = m_SectorSize;
    for (int32_t index : m_Dirty)
    {
        cSector& sector = m_Sectors[index];
        sector.InDirtySet = false;
        // A sector without a floor always counts as changed, since its sum may be the -1 left by a
        // partial clear.
        const bool unchanged =
            sector.Floor != kNoFloor && sector.Floor == sector.PreviousFloor && sector.Sum == sector.PreviousSum;
        if (!sector.Valid && !unchanged)
        {
            if (m_Target != nullptr)
                m_Target->MarkFogDirty(sector.X0, sector.Y0, s, s);
            // Closes the sector to further drawing until it is invalidated. An unchanged sector
            // skips this and stays as open as it was.
            sector.Valid = true;
            m_Changed.Add(&sector);
        }
        sector.PreviousFloor = sector.Floor;
        sector.PreviousSum = sector.Sum;
    }
    Dispatch();
    m_Dirty.SetCount(0);
    // One flush after the loop covers the sectors marked in it, and it runs even when none
    // changed.
    if (m_Target != nullptr)
        m_Target->FlushFogChanges();
}

// Sends the same message with every sector in it, leaving the dirty queue, the Valid flags and the
// overlay alone. It replaces the list left by the last flush.
void cFOWSectorMap::AnnounceAllSectors()
{
    m_Changed.SetCount(0);
    for (cSector& sector : m_Sectors)
        m_Changed.Add(&sector);
    Dispatch();
}
