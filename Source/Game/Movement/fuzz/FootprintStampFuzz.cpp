// Footprints come from model files: every input is read as triangles of float coordinates (any bit
// pattern: NaN, infinities, huge values) stamped into a small grid with +1 and then with -1. The stamps
// must end (no walk over far vertices), stay inside the grid and leave every byte and counter as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Source/Game/Movement/Footprint.h"
#include "Source/Game/Movement/MovementGrid.h"

namespace
{
class cFuzzOwner : public cFootprintOwner
{
public:
    bool CanBeRunOver() const override { return RunOver; }
    int32_t GetSide() const override { return Side; }
    bool RunOver = false;
    int32_t Side = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    cFuzzOwner owner;
    owner.RunOver = (data[0] & 1) != 0;
    owner.Side = (data[0] >> 1) & 3;
    const float width = float(1 + data[1] % 64);
    const float height = float(1 + (data[1] >> 2) % 64);
    data += 2;
    size -= 2;
    cFootprintShape shape(&owner);
    for (size_t offset = 0; offset + 24 <= size && shape.GetPointCount() < 3 * 64; offset += 24)
    {
        float v[6];
        std::memcpy(v, data + offset, sizeof(v));
        shape.AddTriangle(tVec2(v[0], v[1]), tVec2(v[2], v[3]), tVec2(v[4], v[5]));
    }
    cMovementGrid grid(0, width, height, nullptr);
    const std::vector<int32_t> sums = grid.GetSums();
    shape.Stamp(grid, 1);
    shape.Stamp(grid, -1);
    // Side counters saturate at 0 and 15, so only the cell sums must come back exactly.
    if (grid.GetSums() != sums)
        std::abort();
    return 0;
}
