// The saved game's entity grid: every input is the world's "Sectors" text for a grid of 256 cells. What reads
// names only cells of the grid and entities it lists; what is refused reads nothing.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "Libs/Engine/Entities/SectorGridState.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int32_t kCells = 256;
    const cString text = QvFuzz::ToText(data, size);
    sSavedSectors read;
    if (!ReadSavedSectors(std::string_view(text.GetText(), size_t(text.GetLength())), kCells, read))
    {
        if (!read.Cells.empty() || !read.Entities.empty())
            std::abort();
        return 0;
    }
    std::set<uint32_t> ids;
    for (const sSavedSectorEntity& entity : read.Entities)
        if (entity.Id == 0 || !ids.insert(entity.Id).second || entity.SingleCell >= kCells)
            std::abort();
    for (const sSavedSectorCell& cell : read.Cells)
    {
        if (cell.Index < 0 || cell.Index >= kCells || cell.Members.empty())
            std::abort();
        for (uint32_t id : cell.Members)
            if (ids.count(id) == 0)
                std::abort();
    }
    return 0;
}
