// The damage table and the hit-effect table: every input is read as each of the two files, then written
// back and read again, which must give the same cells; no effect name is longer than a cell keeps.
#include <cstdint>

#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/GameTables.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Game>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    return 0;
}

namespace
{
template <typename TTable, typename TSame>
void ReadWriteRead(const std::string& path, TSame same)
{
    TTable table;
    bool read = false;
    QvFuzz::ReadTolerating([&] {
        cFile file(path.c_str(), cFile::kAccessRead);
        table.Serialize(file);
        read = true;
    });
    if (!read)
        return;
    {
        cFile out("again.dat", cFile::kAccessWrite);
        table.Serialize(out);
    }
    TTable again;
    cFile in("again.dat", cFile::kAccessRead);
    again.Serialize(in);
    if (!same(table, again))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("table.dat", data, size);
    if (path.empty())
        return 0;
    ReadWriteRead<cDamageTable>(path, [](const cDamageTable& a, const cDamageTable& b) {
        for (int32_t d = 0; d < cDamageTable::kLevels; ++d)
            for (int32_t l = 0; l < cDamageTable::kLevels; ++l)
            {
                const float x = a.GetValue(d, l);
                const float y = b.GetValue(d, l);
                // Not-a-number cells compare unequal to themselves; both must be one then.
                if (!(x == y || (x != x && y != y)))
                    return false;
            }
        return true;
    });
    ReadWriteRead<cHitEffectTable>(path, [](const cHitEffectTable& a, const cHitEffectTable& b) {
        for (int32_t i = 0; i < cHitEffectTable::kCells; ++i)
            if (!(a.GetCell(i) == b.GetCell(i)) || a.GetCell(i).GetLength() > cHitEffectTable::kMaxNameLength)
                return false;
        return true;
    });
    RunAtExitFunctions();
    return 0;
}
