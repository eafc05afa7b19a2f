// Levels with areas and chains of fence and road nodes: every input is a level that the game mode
// loads; its nodes link up once it is read and the chains build their fences and roads.
#include <cstdint>
#include <string>

#include "Libs/Engine/fuzz/EngineFuzzSupport.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvFuzz::RegisterEngineLists();
    QvClassLists::RegisterThrough<QvClassLists::eCut::Entities>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("Fuzz.lvl", data, size);
    if (path.empty())
        return 0;
    QvFuzz::cEngineSession session(QV_FUZZ_DATA_DIR "/EntityBases/");
    QvFuzz::ReadTolerating([&] { session.Game().LoadLevel(cString(path.c_str()), false); });
    return 0;
}
