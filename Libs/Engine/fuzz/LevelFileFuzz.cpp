// Level files: every input is a level that the game mode loads (without a resource list), its
// entities made from the engine tests' templates.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Libs/Engine/fuzz/EngineFuzzSupport.h"
#include "Libs/Objects/InfProblems.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvFuzz::RegisterEngineLists();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("Fuzz.lvl", data, size);
    if (path.empty())
        return 0;
    QvFuzz::cEngineSession session(QV_FUZZ_DATA_DIR "/EntityBases/");
    // Read as a level run reads it: what is wrong in it is reported, so the reports' own code runs too.
    cInfProblemLog problems;
    QvFuzz::ReadTolerating([&] { session.Game().LoadLevel(cString(path.c_str()), false); });
    for (const sInfProblem& problem : problems.GetProblems())
        if (cInfProblemLog::Describe(problem).IsEmpty())
            std::abort();
    return 0;
}
