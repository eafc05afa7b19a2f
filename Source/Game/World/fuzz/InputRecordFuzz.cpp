// The input record beside a level (".inp"): every input is read into a level's input recording. A refusal
// must come as the file's exception and leave the values as they were; an accepted record holds exactly the
// count it names (none for a file shorter than the count).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Libs/Interface/InputRecording.h"
#include "Libs/Runtime/Array.h"
#include "Source/ClassLists.h"
#include "Source/Game/World/LevelCompanions.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("Fuzz.inp", data, size);
    if (path.empty())
        return 0;
    cInputRecording recording;
    tArray<uint32_t>& entries = recording.GetValues();
    entries.Add(0x5A5A5A5Au);
    bool accepted = false;
    QvFuzz::ReadTolerating([&] {
        ReadInputRecordFile(cString(path.c_str()), entries);
        accepted = true;
    });
    if (!accepted && (entries.GetCount() != 1 || entries[0] != 0x5A5A5A5Au))
        std::abort();
    if (accepted && (size < 4 ? entries.GetCount() != 0 : size_t(entries.GetCount()) * 4 > size - 4))
        std::abort();
    return 0;
}
