// The level editor frame's side of the terrain's overlay and pits: the running world's renderer,
// movement grids, height map and entities.
#include <cmath>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Editor/Frame/LevelEditorFrame.h"
#include "Source/Editor/Frame/PitCarving.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// Null without a game, without a world, or with a world of another class; the helpers and commands
// below test for it.
cQVWorld* TerrainCommandsWorld()
{
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr ? dynamic_cast<cQVWorld*>(game->GetWorld()) : nullptr;
}

// An overlay shows only on the editable renderer: a level drawn from its optimised terrain changes over.
cMapVisualization* TerrainCommandsRenderer()
{
    cQVWorld* world = TerrainCommandsWorld();
    return world != nullptr ? world->MakeTerrainEditable() : nullptr;
}

// Null when there is no world, no map table or no map of that name, so callers need only one test.
cTerrainMap* TerrainCommandsMap(const char* name)
{
    cQVWorld* world = TerrainCommandsWorld();
    cTerrainMapTable* maps = world != nullptr ? world->GetTerrainMaps() : nullptr;
    return maps != nullptr ? maps->FindMap(name) : nullptr;
}
} // namespace

// False means there is no terrain, and name is left alone. True with an empty name means that
// there is terrain but no overlay is showing.
bool cLevelEditorFrame::GetTerrainOverlayName(cString& name) const
{
    cQVWorld* world = TerrainCommandsWorld();
    const cTerrainPresentation* terrain = world != nullptr ? world->GetTerrainPresentation() : nullptr;
    if (terrain == nullptr)
        return false;
    // The optimised terrain shows none; asking makes no renderer.
    const cMapVisualization* renderer = terrain->GetVisualization();
    // Without an editable renderer the name is cleared, so an old value of the caller's cannot
    // pass for a shown overlay.
    name = renderer != nullptr ? renderer->GetOverlayMapName() : cString();
    return true;
}

void cLevelEditorFrame::ShowTerrainOverlay(const cString& name)
{
    if (cMapVisualization* renderer = TerrainCommandsRenderer())
    {
        renderer->SetOverlayMap(name);
        renderer->Update();
    }
}

// Writes the movement grid of one size class into the pathfinder map. The map, the movement
// manager and the grid are all looked up first, so when one is missing the map stays as it was.
void cLevelEditorFrame::FillPathfinderMap(int32_t sizeClass)
{
    cQVWorld* world = TerrainCommandsWorld();
    cTerrainMap* overlay = TerrainCommandsMap(kPathfinderMapName);
    auto* movement = world != nullptr ? dynamic_cast<cMovementManager*>(world->GetMovementManager()) : nullptr;
    if (overlay == nullptr || movement == nullptr)
        return;
    const cMovementGrid* grid = movement->GetMovementMap().GetGridForSizeClass(sizeClass);
    if (grid == nullptr)
        return;
    // The world needs no test of its own here: movement could not be non-null without it.
    const tVec2 size = world->GetSize();
    FillPathfinderCells(*overlay, *grid, size.x, size.y, movement->GetGridScale());
}

void cLevelEditorFrame::CarvePits()
{
    cTerrainMap* heights = TerrainCommandsMap("HeightMap");
    cQVWorld* world = TerrainCommandsWorld();
    if (heights == nullptr || world == nullptr)
        return;
    // The backup has to come before the first carving, so that it holds the heights as they were.
    heights->Backup();
    if (cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup("Entities"))
    {
        // Goes through the members of the group that are of class cEntity. One entity's scene may
        // hold several carving meshes, and each is cut into the same height map in turn.
        tClassSetIterator<cEntity> entities(group->GetMembers(), cEntity::GetClassDescriptor());
        while (cEntity* entity = entities.Next())
        {
            // An entity may have no scene, and a scene may have empty model slots; both are passed
            // over.
            cTGroup* scene = entity->GetModel().Get();
            if (scene == nullptr)
                continue;
            for (int32_t i = 0; i < scene->GetModels().GetCount(); ++i)
                if (cTModel* model = scene->GetModels()[i].Get(); model != nullptr && IsPitCarvingMesh(model->GetName()))
                    CarveModelPits(*heights, *model);
        }
    }
    // One notice over the whole level follows all the carving, instead of one for each pit. It is
    // sent even when no mesh carved anything. The sizes are floats and are cut to whole numbers,
    // so 256.9 gives 256.
    const tVec2 size = world->GetSize();
    heights->NotifyChanged(0, 0, int32_t(std::trunc(size.x)), int32_t(std::trunc(size.y)));
}
