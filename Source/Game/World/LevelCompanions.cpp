/*
 * Reads and writes two kinds of file that go with a level: a counted list of 32-bit numbers, and a
 * layer of terrain maps with the alliances. Both readers work on local copies and hand over the
 * result only after the whole file was read, so an exception during reading leaves the caller's
 * data as it was.
 */
#include "Source/Game/World/LevelCompanions.h"

#include <cstring>
#include <memory>
#include <vector>

#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Terrain/LevelMapFile.h"
#include "Platform/System/LittleEndian.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

void WriteInputRecordFile(const cString& fileName, const tArray<uint32_t>& entries)
{
    // A count, then the entries, four bytes each: three entries make 16 bytes.
    std::vector<uint8_t> bytes(4 + 4 * size_t(entries.GetCount()));
    Platform::StoreU32(bytes.data(), uint32_t(entries.GetCount()));
    for (int32_t i = 0; i < entries.GetCount(); ++i)
        Platform::StoreU32(bytes.data() + 4 + 4 * size_t(i), entries[i]);
    if (!WriteWholeFile(fileName, bytes.data(), int32_t(bytes.size())))
        throw new cFileException(fileName, "the input record could not be written");
}

void ReadInputRecordFile(const cString& fileName, tArray<uint32_t>& entries)
{
    cFile file(fileName, cFile::kAccessRead);
    uint8_t head[4];
    // A file too short for its count reads as an empty record.
    const uint32_t count = file.Read(head, 4) == 4 ? Platform::LoadU32(head) : 0u;
    // Compared in 64 bits, so a huge count cannot wrap. A 12-byte file with a count of 3 needs 12
    // bytes but has 8 left, and is refused.
    const int64_t left = int64_t(file.GetSize()) - file.GetPosition();
    // The count is checked against the bytes there before anything is allocated.
    if (int64_t(count) * 4 > left)
        throw new cFileException(fileName, "the input record's count runs past the end of the file");
    std::vector<uint8_t> bytes(size_t(count) * 4);
    if (count > 0 && file.Read(bytes.data(), int32_t(bytes.size())) != int32_t(bytes.size()))
        throw new cFileException(fileName, "the input record could not be read");
    tArray<uint32_t> read(1);
    read.Reserve(int32_t(count));
    for (uint32_t i = 0; i < count; ++i)
        read.Add(Platform::LoadU32(bytes.data() + 4 * size_t(i)));
    // Replaces the former entries, not adds to them.
    entries = read;
}

void ReadMapLayerFile(const cString& fileName, cTerrainMapTable& table, tAllianceTable& alliances,
                      tMakeScratchTable makeScratch, void* context)
{
    std::unique_ptr<cTerrainMapTable> scratch(makeScratch(context));
    tAllianceTable readAlliances = alliances;
    ReadLevelMapFile(fileName, *scratch, readAlliances, eLevelMapRead::Whole);
    // Accepted whole: the live maps take the cells; a block of another size was skipped in the scratch
    // table too, so those maps keep their own.
    for (int32_t i = 0; i < table.GetMapCount() && i < scratch->GetMapCount(); ++i)
    {
        cTerrainMap* live = table.GetMap(i);
        cTerrainMap* read = scratch->GetMap(i);
        // Maps are paired by index, and name, width, height and cell size must agree, because the
        // copy below takes its length from the live map alone.
        if (live->GetName() != read->GetName() || live->GetWidth() != read->GetWidth() ||
            live->GetHeight() != read->GetHeight() || live->GetCellSize() != read->GetCellSize() ||
            live->GetTransfer() == 0)
            continue;
        // The two notifications enclose the copy and cover the whole map, since every cell may
        // change.
        live->NotifyChanging(0, 0, live->GetWidth(), live->GetHeight());
        const size_t bytes = size_t(live->GetWidth()) * size_t(live->GetHeight()) * size_t(live->GetCellSize());
        // An empty map may have no cells, and memcpy must not be given null even for zero bytes.
        if (bytes > 0)
            std::memcpy(live->GetCells(), read->GetCells(), bytes);
        live->NotifyChanged(0, 0, live->GetWidth(), live->GetHeight());
    }
    alliances = readAlliances;
}
