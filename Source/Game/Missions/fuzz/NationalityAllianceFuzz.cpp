// The nationality table and the alliance block: every input is read as "inf/NationalityTable.inf" (either
// form), whose table is then saved and read back with as many items; and as an alliance block, from a
// file and from memory, which is taken whole when 256 bytes or more are there and otherwise leaves the
// default relations.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/NationalityTable.h"
#include "Source/Game/Terrain/Alliance.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Game>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    std::filesystem::create_directories(QvFuzz::Folder() + "/inf");
    return 0;
}

namespace
{
void ReadNationalities(const std::string& path)
{
    cNationalityTable table;
    bool read = false;
    QvFuzz::ReadTolerating([&] {
        cInfFile file{cString(path.c_str())};
        table.Read(file.GetRoot());
        read = true;
    });
    if (!read)
        return;
    for (int32_t i = 0; i < table.GetCount(); ++i)
        if (table.FindItem(table.GetItem(i).GetName()) == nullptr)
            std::abort();
    table.GetEnumList();
    QvFuzz::ReadTolerating([&] {
        table.SaveToFile("inf/Saved.inf");
        cNationalityTable again;
        cInfFile file{cString("inf/Saved.inf")};
        again.Read(file.GetRoot());
        // Texts with bytes the text form does not carry may come back otherwise; the items all come back.
        if (again.GetCount() != table.GetCount())
            std::abort();
    });
}

void ReadAlliance(const std::string& path, const uint8_t* data, size_t size)
{
    const cAlliance defaults;
    cAlliance fromMemory;
    const bool whole = fromMemory.ReadBlock(data, size);
    if (whole != (size >= size_t(cAlliance::kByteSize)) || (!whole && !(fromMemory == defaults)))
        std::abort();
    cAlliance fromFile;
    QvFuzz::ReadTolerating([&] {
        cFile file(path.c_str(), cFile::kAccessRead);
        fromFile.SerializeFile(file);
    });
    if (!(fromFile == fromMemory))
        std::abort();
    for (int32_t a = -1; a <= cAlliance::kTeamCount; ++a)
        for (int32_t b = -1; b <= cAlliance::kTeamCount; ++b)
        {
            const int32_t relation = fromFile.Get(a, b);
            if (relation < -128 || relation > 127)
                std::abort();
            fromFile.GetTeamRelationColor(b, a);
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("inf/NationalityTable.inf", data, size);
    if (path.empty())
        return 0;
    ReadNationalities(path);
    ReadAlliance(path, data, size);
    RunAtExitFunctions();
    return 0;
}
