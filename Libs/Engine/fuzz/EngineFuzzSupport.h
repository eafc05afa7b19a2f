// What the engine's fuzz targets share: the class and driver lists run once, and for every input a
// running engine with the model loader, the game mode and quiet message boxes, all gone afterwards so
// that each input meets a fresh program.
#pragma once

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/Ui/ModalHost.h"
#include "Source/ClassLists.h"

namespace QvFuzz
{
// The headless answers, without printing every report of a damaged level.
class cQuietModalHost final : public Platform::ModalHost
{
public:
    Platform::ModalAnswer Answer(const Platform::ModalRequest& request) override
    {
        return Platform::GetDefaultAnswer(request);
    }
};

inline void RegisterEngineLists()
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::EngineSound>();
    RegisterEngineAmbientClasses();
    RegisterSceneDrivers();
    static cQuietModalHost host;
    Platform::SetModalHost(&host);
}

// The game mode over a running engine; templates are read from templateFolder (with its separator).
class cEngineSession
{
public:
    explicit cEngineSession(const char* templateFolder)
    {
        StartEngine("");
        if (g_Engine != nullptr)
            g_Engine->SetLoader(cTFileLoader::kTypeName);
        cGame::GetInstance()->GetBaseHolder()->SetEntityBasePath(templateFolder);
    }
    ~cEngineSession()
    {
        if (cGame* game = cGame::FindInstance())
            game->Stop();
        StopEngine();
        RunAtExitFunctions();
    }
    cEngineSession(const cEngineSession&) = delete;
    cEngineSession& operator=(const cEngineSession&) = delete;

    cGame& Game() { return *cGame::GetInstance(); }
};
} // namespace QvFuzz
