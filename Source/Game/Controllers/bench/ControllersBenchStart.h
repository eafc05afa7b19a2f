#pragma once
// The class lists the controller benchmarks run, in the program's order, registered once, and the engine
// with the model loader and no renderer that they share, however many of the program's benchmarks ask first.
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Source/ClassLists.h"

inline void RegisterControllersBenchClasses()
{
    static const bool registered = [] {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Weapons>();
        return true;
    }();
    (void)registered;
}

// A benchmark's own model loader, registered before the call, is among the loaders afterwards.
inline void StartControllersBenchEngine()
{
    RegisterControllersBenchClasses();
    if (g_Engine != nullptr)
    {
        g_FileLoader->Init();
        return;
    }
    RegisterSceneDrivers();
    StartEngine("");
    g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
    g_Engine->SetLoader("PCLOADER");
}
