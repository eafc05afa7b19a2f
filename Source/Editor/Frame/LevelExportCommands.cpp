// The level editor frame's side of the exports, the camera files and the orders: the running world's
// renderer, maps, camera, input recording and selection, and the game's templates, settings, script setups
// and speech actors.
#include <memory>

#include "Libs/Editor/ScriptSetup/ScriptSetupFiles.h"
#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraKeyframer.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Sound/SpeechActor.h"
#include "Libs/Interface/InputRecording.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/File.h"
#include "Source/Editor/Frame/LevelEditorFrame.h"
#include "Source/Editor/Frame/SelectionOrders.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/MapVisualization2.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/World/LevelCompanions.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"
#include "Source/UI/Range.h"

namespace
{
// Null when no game runs, when the game has no world, or when its world is not a cQVWorld, since
// dynamic_cast passes null through. The commands below that need the world rest on this one test.
cQVWorld* ExportCommandsWorld()
{
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr ? dynamic_cast<cQVWorld*>(game->GetWorld()) : nullptr;
}
} // namespace

// True when the optimised terrain was built and saved. Each false return sets failure first, while
// success leaves the string as the caller passed it.
bool cLevelEditorFrame::SaveTerrainCache(const cString& fileName, std::string& failure)
{
    cQVWorld* world = ExportCommandsWorld();
    // The cache is made from the editable renderer, which a level drawn from its old cache lacks.
    cMapVisualization* renderer = world != nullptr ? world->MakeTerrainEditable() : nullptr;
    if (renderer == nullptr)
    {
        failure = "the level has no terrain";
        return false;
    }
    // The optimised copy belongs to this function and is freed on every return, so the running
    // level goes on with the editable renderer.
    const std::unique_ptr<cMapVisualization2> cache(renderer->CreateOptimized());
    if (!cache)
    {
        failure = "the terrain has no patches built";
        return false;
    }
    if (!cache->Save(fileName))
    {
        failure = "a patch or texture could not be written";
        return false;
    }
    return true;
}

// True says that the map was found. Only then is strength written, with what ExportImage returns;
// on false it keeps the caller's value.
bool cLevelEditorFrame::ExportTerrainMapImage(const char* mapName, const cString& fileName, float& strength)
{
    cQVWorld* world = ExportCommandsWorld();
    cTerrainMapTable* maps = world != nullptr ? world->GetTerrainMaps() : nullptr;
    cTerrainMap* map = maps != nullptr ? maps->FindMap(mapName) : nullptr;
    if (map == nullptr)
        return false;
    strength = map->ExportImage(fileName);
    return true;
}

// Templates are reached through the game and not its world, so they can be saved with no level
// open; without a game or a holder the call does nothing.
void cLevelEditorFrame::SaveEntityTemplates()
{
    cGame* game = cGame::GetInstance();
    if (cBaseHolder* holder = game != nullptr ? game->GetBaseHolder() : nullptr)
        holder->SaveAll();
}

void cLevelEditorFrame::SaveSettings()
{
    if (cSettings* settings = GetSettings())
        settings->Save(cString());
}

// The free function of the same name does the work. The leading :: is needed because inside the
// class the plain name finds this member, which takes no argument.
void cLevelEditorFrame::SaveScriptSetups()
{
    cGame* game = cGame::GetInstance();
    if (cScriptSetupHolder* holder = game != nullptr ? game->GetScriptSetupHolder() : nullptr)
        ::SaveScriptSetups(*holder);
}

// Without the leading :: this would call itself without end.
void cLevelEditorFrame::SaveSpeechActors()
{
    ::SaveSpeechActors();
}

void cLevelEditorFrame::SaveGameInterfaceParams(const cString& fileName)
{
    if (const cQVGame* game = cQVGame::FindInstance())
        SaveGameMarkers(*game, fileName);
}

void cLevelEditorFrame::WriteResourceList(const cString& levelPath)
{
    if (cQVWorld* world = ExportCommandsWorld())
        world->WriteResourceList(levelPath);
}

void cLevelEditorFrame::WriteInputRecording(const cString& levelPath)
{
    // The world knows its level's name only while it saves the level: the name comes from here.
    if (ExportCommandsWorld() == nullptr)
        return;
    const tArray<uint32_t>& record = GetInputRecording().GetValues();
    // An empty recording makes no file. WriteLevelFilesWhole moves only the companions it finds,
    // so a missing one is no failure there.
    if (record.GetCount() > 0)
        WriteInputRecordFile(ChangeExtension(levelPath, "inp"), record);
}

// Null when the world, its camera controller or the named part is missing, or when that part is of
// another class; callers have to test for it.
cCameraKeyframer* cLevelEditorFrame::GetCameraKeyframer()
{
    cQVWorld* world = ExportCommandsWorld();
    cCameraController* camera = world != nullptr ? world->GetCameraCtrl() : nullptr;
    return camera != nullptr ? dynamic_cast<cCameraKeyframer*>(camera->FindNamed("CameraKeyframer")) : nullptr;
}

std::vector<cEntity*> cLevelEditorFrame::GetSelectedEntities()
{
    std::vector<cEntity*> selection;
    // Naming the base class picks its form, which fills a vector given to it. The result holds
    // bare pointers that keep no entity alive, so it should be used before entities can be
    // deleted.
    cEditorFrame::GetSelectedEntities(selection);
    return selection;
}

// The intake is one object for the whole game, not part of the world. Null is returned without a
// level so that callers have a single test for whether orders can be given.
ISelectionOrderIntake* cLevelEditorFrame::GetSelectionOrderIntake()
{
    return ExportCommandsWorld() != nullptr ? &GetGameSelectionOrders() : nullptr;
}
