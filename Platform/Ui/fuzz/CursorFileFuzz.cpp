// Cursor files: every input is read as one. A file read is written again and must be the same bytes, and
// the cursor service takes, shows and releases it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Ui/Cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::CursorImage image;
    std::string error;
    if (!Platform::ReadCursorImage(data, size, image, error))
    {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (Platform::WriteCursorImage(image) != std::vector<uint8_t>(data, data + size))
        std::abort();
    static Platform::Cursors cursors;
    const Platform::CursorId cursor = cursors.Create(std::move(image));
    if (cursor == Platform::kNoCursor || cursors.Set(cursor) == cursor || !cursors.Release(cursor) ||
        cursors.Get() != Platform::kNoCursor)
        std::abort();
    cursors.Set(cursors.Arrow());
    return 0;
}
