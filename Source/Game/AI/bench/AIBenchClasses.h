#pragma once
// The class lists the AI benchmarks run, in the program's order, registered once however many of the
// program's benchmarks ask first.
#include "Libs/Runtime/Clock.h"
#include "Source/ClassLists.h"

inline void RegisterAIBenchClasses()
{
    static const bool registered = [] {
        TimeSystem::Get()->Init();
        QvClassLists::RegisterThrough<QvClassLists::eCut::AI>();
        return true;
    }();
    (void)registered;
}
