// libFuzzer target of the level script host's loader: any bytes are written as a compiled file and given
// to cGameScript::Load with every native table bound; what loads runs "main" and each public under a small
// instruction budget. A refused file is a result code, never a fault. Seeds: the script machine's corpus
// (ScriptLoadFuzz.seeds).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Libs/Runtime/Exception.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/Game/Scripting/GameNatives.h"
#include "Source/Game/Scripting/GameScript.h"

namespace
{
// Programs asking for more memory than this only cost time to zero; the refusal of larger ones is still
// reached.
constexpr int32_t kMostFuzzMemory = 1024 * 1024;
constexpr uint64_t kFuzzBudget = 20000;

int32_t Little32(const uint8_t* bytes)
{
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

const std::string& FilePath()
{
    static Platform::TemporaryDirectory folder;
    static const std::string path = folder.GetPath() + "/fuzz.amx";
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
        RegisterGameNatives();
        return true;
    }();
    (void)ready;
    if (size >= 28 && (Little32(data + 24) > kMostFuzzMemory && Little32(data + 24) <= kMaxScriptMemory))
        return 0;
    if (FILE* file = std::fopen(FilePath().c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    cGameScript script;
    try
    {
        if (script.Load(FilePath().c_str()) != 0 || !script.GetVoltInit())
            return 0;
    }
    catch (cException* error)
    {
        delete error;
        return 0;
    }
    script.GetMachine()->SetInstructionBudget(kFuzzBudget);
    script.Run(cString(), 0);
    for (int32_t i = 0; i < script.GetMachine()->NumPublics() && i < 8; ++i)
        script.ExecPublic(i, 512, -1, nullptr);
    script.BuildPublicTable();
    script.SnapshotPublicVariables();
    script.RestorePublicVariables();
    return 0;
}
