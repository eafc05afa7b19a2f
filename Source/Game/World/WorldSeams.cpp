/*
 * Keeps the replaceable links between the level world and its subsystems in file-scope pointers,
 * and supplies a fallback for most of them. The world gets its services object from
 * GetWorldServices; the factories on that object ask an installed maker first and otherwise build
 * a default, most of which only record their calls in a shared log. The log, the default services
 * and the fallback input recording are made on first use and released by one exit callback.
 * Installed objects are merely pointed to, so whoever installs one must keep it alive until it is
 * replaced. The terrain presentation instead drives the real renderer or cache and holds the
 * result itself.
 */
#include "Source/Game/World/WorldSeams.h"

#include <algorithm>

#include "Libs/Interface/InputRecording.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/MapVisualization2.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TileServer.h"

namespace
{
std::vector<std::string>* g_Log = nullptr;
cWorldServices* g_Installed = nullptr;
cWorldServices* g_Default = nullptr;
cInputRecording* g_InputRecording = nullptr;

// Each pointer is nulled after its delete, so a later getter builds a fresh object instead of
// returning a dead one. g_Installed is only cleared, because it is not owned here.
void DestroyDefaults()
{
    delete g_Log;
    g_Log = nullptr;
    delete g_Default;
    g_Default = nullptr;
    delete g_InputRecording;
    g_InputRecording = nullptr;
    g_Installed = nullptr;
}

// Keeps the callback to one registration however many defaults get made. The callback resets the
// flag, so defaults made after a teardown are registered again.
bool g_ExitRegistered = false;
void RegisterDefaults()
{
    if (!g_ExitRegistered)
    {
        g_ExitRegistered = true;
        RegisterAtExit([] {
            DestroyDefaults();
            g_ExitRegistered = false;
        });
    }
}
} // namespace

std::vector<std::string>& GetWorldSeamLog()
{
    if (g_Log == nullptr)
    {
        RegisterDefaults();
        g_Log = new std::vector<std::string>();
    }
    return *g_Log;
}

// At 100000 entries the oldest 50000 go before the new one is added, which leaves 50001. An index
// remembered across calls can therefore point to another entry afterwards.
void LogWorldSeam(const std::string& call)
{
    std::vector<std::string>& log = GetWorldSeamLog();
    // A long run keeps only its recent calls.
    if (log.size() >= 100000)
        log.erase(log.begin(), log.begin() + 50000);
    log.push_back(call);
}

// Negative sizes become 0. m_Cells is sized from the clamped members, which relies on both being
// declared before it in the class. The product is taken in size_t so that large sizes don't
// overflow int32_t.
cPassabilityGrid::cPassabilityGrid(int32_t width, int32_t height)
    : m_Width(std::max(width, 0)), m_Height(std::max(height, 0)), m_Cells(size_t(m_Width) * size_t(m_Height), 0)
{
}

// A position outside the grid writes the nearest border cell rather than being dropped: in a grid
// 4 wide and 3 high, (7, 1) becomes (3, 1), index 1 * 4 + 3 = 7.
void cPassabilityGrid::Set(int32_t x, int32_t y, uint8_t value)
{
    // Must come before the clamps: with a width or height of 0 the upper bound would be -1, below
    // the lower one, which std::clamp does not allow.
    if (m_Cells.empty())
        return;
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    m_Cells[size_t(y) * size_t(m_Width) + size_t(x)] = value;
}

// A grid without cells answers 0, the same as a cell that was never set.
uint8_t cPassabilityGrid::Get(int32_t x, int32_t y) const
{
    if (m_Cells.empty())
        return 0;
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    return m_Cells[size_t(y) * size_t(m_Width) + size_t(x)];
}

void cMovementService::BeginGridUpdate()
{
    ++GridUpdateDepth;
    LogWorldSeam("Movement.BeginGridUpdate");
}

// The depth stops at 0, so an unmatched end cannot make it negative and spoil the next begin. The
// call is logged either way.
void cMovementService::EndGridUpdate()
{
    if (GridUpdateDepth > 0)
        --GridUpdateDepth;
    LogWorldSeam("Movement.EndGridUpdate");
}

void cMovementService::RegisterGrid(cPassabilityGrid* grid)
{
    RegisteredGrid = grid;
    LogWorldSeam("Movement.RegisterGrid");
}

void cMovementService::UnregisterGrid(cPassabilityGrid* grid)
{
    // Only the current grid is let go: when a new grid was registered before the old one is
    // unregistered, the new one stays.
    if (RegisteredGrid == grid)
        RegisteredGrid = nullptr;
    LogWorldSeam("Movement.UnregisterGrid");
}

cLevelService::~cLevelService() = default;

void cLevelService::Update() { LogWorldSeam(Name + ".Update"); }
void cLevelService::ClearMarkers() { LogWorldSeam(Name + ".ClearMarkers"); }
void cLevelService::BindMaps() { LogWorldSeam(Name + ".BindMaps"); }

void cAIPlayer::ListenToGame()
{
    Listening = true;
    LogWorldSeam("AI.ListenToGame " + std::to_string(Team));
}

void cAIPlayer::Stop()
{
    Listening = false;
    LogWorldSeam("AI.Stop " + std::to_string(Team));
}

// Inside a destructor these virtual calls reach this class's own versions, not overrides in a
// derived class, which must release its own additions itself.
cTerrainPresentation::~cTerrainPresentation()
{
    DropVisualization();
    DropCache();
}

// The old terrain goes before the new one is built. DropCache also clears m_LoadedFromCache, so
// the flag is set last, from the new result.
void cTerrainPresentation::Start(const cString& levelFileName, bool useOptimized)
{
    DropVisualization();
    DropCache();
    const tTerrainStart start = StartLevelTerrain(levelFileName, useOptimized);
    m_Visualization = start.Editable;
    m_Cache = start.Optimized;
    m_LoadedFromCache = start.LoadedFromCache;
}

void cTerrainPresentation::MakeVisualization(const cString& vertexColourFile)
{
    // GetTerrainType and GetFogOverlay prefer the cache, so one left in place would hide the
    // renderer built here.
    DropCache();
    if (m_Visualization == nullptr)
        m_Visualization = new cMapVisualization();
    m_Visualization->Build();
    if (!vertexColourFile.IsEmpty())
        m_Visualization->LoadVertexColours(vertexColourFile);
    m_Visualization->UploadTilePages();
}

void cTerrainPresentation::LoadVertexColours(const cString& fileName)
{
    if (m_Visualization != nullptr)
        m_Visualization->LoadVertexColours(fileName);
}

// The renderer is released through Destroy, not delete. Nulling the pointer makes a repeated call
// do nothing.
void cTerrainPresentation::DropVisualization()
{
    if (m_Visualization != nullptr)
        m_Visualization->Destroy();
    m_Visualization = nullptr;
}

void cTerrainPresentation::DropCache()
{
    if (m_Cache != nullptr)
        m_Cache->Destroy();
    m_Cache = nullptr;
    m_LoadedFromCache = false;
}

// The cache answers first. With a renderer, 0 stands for a missing tile map, tile server or tile
// as well as for a tile of type 0; only -1 tells that there is no terrain.
int32_t cTerrainPresentation::GetTerrainType(int32_t x, int32_t y) const
{
    if (m_Cache != nullptr)
        return m_Cache->GetTerrainType(x, y);
    if (m_Visualization == nullptr)
        return -1;
    const cTerrainMap* tiles = m_Visualization->GetTileMap();
    const cTileServer* server = m_Visualization->GetTileServer();
    if (tiles == nullptr || server == nullptr)
        return 0;
    const cTileHolder* tile = server->GetTile(tiles->GetValueClamped(x, y));
    return tile != nullptr ? tile->GetType() : 0;
}

// The optimised terrain when the level has one, otherwise the editable renderer.
cFOWOverlayTarget* cTerrainPresentation::GetFogOverlay()
{
    if (m_Cache != nullptr)
        return m_Cache;
    return m_Visualization;
}

namespace
{
MovementServiceMaker g_MovementServiceMaker = nullptr;
AIPlayerMaker g_AIPlayerMaker = nullptr;
} // namespace

void SetAIPlayerMaker(AIPlayerMaker maker) { g_AIPlayerMaker = maker; }

namespace
{
EntityChecksumReader g_EntityChecksumReader = nullptr;
} // namespace

void SetEntityChecksumReader(EntityChecksumReader reader) { g_EntityChecksumReader = reader; }

namespace
{
// The computer players' pair shares the movement pair's function types, so the compiler won't
// notice if the two are mixed up.
SavedMovementWriter g_SavedMovementWriter = nullptr;
SavedMovementReader g_SavedMovementReader = nullptr;
SavedMovementWriter g_SavedPlayersWriter = nullptr;
SavedMovementReader g_SavedPlayersReader = nullptr;
} // namespace

void SetSavedMovementSeam(SavedMovementWriter writer, SavedMovementReader reader)
{
    g_SavedMovementWriter = writer;
    g_SavedMovementReader = reader;
}
SavedMovementWriter GetSavedMovementWriter() { return g_SavedMovementWriter; }
SavedMovementReader GetSavedMovementReader() { return g_SavedMovementReader; }
void SetSavedComputerPlayersSeam(SavedMovementWriter writer, SavedMovementReader reader)
{
    g_SavedPlayersWriter = writer;
    g_SavedPlayersReader = reader;
}
SavedMovementWriter GetSavedComputerPlayersWriter() { return g_SavedPlayersWriter; }
SavedMovementReader GetSavedComputerPlayersReader() { return g_SavedPlayersReader; }

namespace
{
SavedSightWriter g_SavedSightWriter = nullptr;
SavedSightReader g_SavedSightReader = nullptr;
} // namespace

void SetSavedSightSeam(SavedSightWriter writer, SavedSightReader reader)
{
    g_SavedSightWriter = writer;
    g_SavedSightReader = reader;
}
SavedSightWriter GetSavedSightWriter() { return g_SavedSightWriter; }
SavedSightReader GetSavedSightReader() { return g_SavedSightReader; }
EntityChecksumReader GetEntityChecksumReader() { return g_EntityChecksumReader; }

namespace
{
cWorldSightSource* g_WorldSightSource = nullptr;
EntityDisplayUpdater g_EntityDisplayUpdater = nullptr;
AreaBaselineRefresher g_AreaBaselineRefresher = nullptr;
} // namespace

void SetEntityDisplayUpdater(EntityDisplayUpdater updater) { g_EntityDisplayUpdater = updater; }

void SetAreaBaselineRefresher(AreaBaselineRefresher refresher) { g_AreaBaselineRefresher = refresher; }

void RefreshAreaBaselines()
{
    if (g_AreaBaselineRefresher != nullptr)
        g_AreaBaselineRefresher();
}

void SetWorldSightSource(cWorldSightSource* source) { g_WorldSightSource = source; }
cWorldSightSource* GetWorldSightSource() { return g_WorldSightSource; }

void SetMovementServiceMaker(MovementServiceMaker maker)
{
    g_MovementServiceMaker = maker;
}

// Logged before the maker is asked, so the creation shows in the log even when an installed maker
// builds the service.
cMovementService* cWorldServices::CreateMovementService(const tVec2& size, int32_t moverSizes)
{
    LogWorldSeam("Create Movement");
    if (g_MovementServiceMaker != nullptr)
        return g_MovementServiceMaker(size, moverSizes);
    return new cMovementService(size, moverSizes);
}

namespace
{
// A function-local static is constructed on first use, so a maker can be registered even during
// another source file's static initialisation.
std::vector<std::pair<std::string, LevelServiceMaker>>& LevelServiceMakers()
{
    static std::vector<std::pair<std::string, LevelServiceMaker>> makers;
    return makers;
}
} // namespace

// A known name has its maker replaced in place, which keeps one entry per name. A null maker stays
// in the list and is skipped by CreateLevelService.
void SetLevelServiceMaker(const char* name, LevelServiceMaker maker)
{
    auto& makers = LevelServiceMakers();
    for (auto& entry : makers)
        if (entry.first == name)
        {
            entry.second = maker;
            return;
        }
    makers.emplace_back(name, maker);
}

// Falls back to the logging service in three cases: no entry for the name, a null maker, or a
// maker that returns null.
cLevelService* cWorldServices::CreateLevelService(const char* name)
{
    LogWorldSeam(std::string("Create ") + name);
    for (const auto& entry : LevelServiceMakers())
        if (entry.first == name && entry.second != nullptr)
            if (cLevelService* made = entry.second(name))
                return made;
    return new cLevelService(name);
}

// Unlike CreateLevelService, a null from the installed maker is passed on to the caller, and
// nothing is logged.
cAIPlayer* cWorldServices::CreateAIPlayer(int32_t team)
{
    return g_AIPlayerMaker != nullptr ? g_AIPlayerMaker(team) : new cAIPlayer(team);
}

cTerrainPresentation* cWorldServices::CreateTerrainPresentation() { return new cTerrainPresentation(); }

namespace
{
uint64_t g_EntityOverlayCalls = 0;
cWorldInterfaceHooks* g_InterfaceHooks = nullptr;
} // namespace

void SetWorldInterfaceHooks(cWorldInterfaceHooks* hooks) { g_InterfaceHooks = hooks; }
cWorldInterfaceHooks* GetWorldInterfaceHooks() { return g_InterfaceHooks; }

// Hooks take the place of the log entry: once they are installed, this call no longer appears in
// the seam log. ClearSelection and UpdateMarker work the same way.
void cWorldServices::ResetInterfaceForLevel()
{
    if (g_InterfaceHooks != nullptr)
        g_InterfaceHooks->ResetForLevel();
    else
        LogWorldSeam("Interface.ResetForLevel");
}

void cWorldServices::ClearSelection()
{
    if (g_InterfaceHooks != nullptr)
        g_InterfaceHooks->ClearSelection();
    else
        LogWorldSeam("Interface.ClearSelection");
}

// The count rises whether or not an updater is installed.
void cWorldServices::UpdateEntityOverlay(cEntity& entity)
{
    ++g_EntityOverlayCalls;
    if (g_EntityDisplayUpdater != nullptr)
        g_EntityDisplayUpdater(entity);
}

uint64_t GetEntityOverlayCalls() { return g_EntityOverlayCalls; }
void cWorldServices::UpdateMarker(const char* name)
{
    if (g_InterfaceHooks != nullptr)
        g_InterfaceHooks->UpdateMarker(name);
    else
        LogWorldSeam(std::string(name) + ".Update");
}

// An installed object hides the default but does not delete it, so going back to null returns the
// same default if it had been made.
cWorldServices* GetWorldServices()
{
    if (g_Installed != nullptr)
        return g_Installed;
    if (g_Default == nullptr)
    {
        RegisterDefaults();
        g_Default = new cWorldServices();
    }
    return g_Default;
}

void SetWorldServices(cWorldServices* services)
{
    // Registered here too, so that the exit callback clears g_Installed even when no default was
    // ever made.
    RegisterDefaults();
    g_Installed = services;
}

// The game is looked up on every call, so the result can change from the fallback to the game's
// recording once a game exists; nothing is carried over between the two.
cInputRecording& GetInputRecording()
{
    if (cQVGame* game = cQVGame::FindInstance())
        return game->GetInputRecording();
    if (g_InputRecording == nullptr)
    {
        RegisterDefaults();
        g_InputRecording = new cInputRecording();
    }
    return *g_InputRecording;
}
