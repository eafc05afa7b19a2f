// The saved game's random states: every input is the world's "RandomStates" text; what reads is set on the
// program's source, which then draws from both streams.
#include <cstdint>

#include "Libs/Objects/Random.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cRandom* random = GetRandomSource();
    const cString before = random->GetStatesText();
    if (random->SetStatesText(QvFuzz::ToText(data, size)))
    {
        for (int32_t index = 0; index < random->GetStateCount(); ++index)
            random->GetInt(index, -10, 10);
    }
    else if (random->GetStatesText() != before)
        __builtin_trap();
    RunAtExitFunctions();
    return 0;
}
