// Resource lists (".res"): every input is the list of a small level that the game mode loads, naming
// textures, models and the engine tests' templates to read first.
#include <cstdint>
#include <string>

#include "Libs/Engine/fuzz/EngineFuzzSupport.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
constexpr char kLevel[] = "[World : cWorld]\r\n{\r\n\t_RefID = 1\r\n}\r\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvFuzz::RegisterEngineLists();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string level = QvFuzz::WriteInput("Fuzz.lvl", kLevel, sizeof kLevel - 1);
    if (level.empty() || QvFuzz::WriteInput("Fuzz.res", data, size).empty())
        return 0;
    QvFuzz::cEngineSession session(QV_FUZZ_DATA_DIR "/EntityBases/");
    QvFuzz::ReadTolerating([&] { session.Game().LoadLevel(cString(level.c_str()), false); });
    return 0;
}
