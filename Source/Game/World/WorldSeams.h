// The least of the later subsystems that the level world calls, until they arrive: the movement service
// with its passability grid, the per-level services (hits, gadgets, fog of war, line of fire, range
// markers), the computer players, the game's input recorder, the effects' frame and the entity overlays; and the
// terrain presentation, whose default is the real renderer and cache. Each default keeps what it was asked in one call log
// (GetWorldSeamLog), so a test can see which calls came and in which order; the subsystem that arrives
// installs its own services object (SetWorldServices) in place of the default. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cEntity;
class cInputRecording;
class cObject;
class cFOWEntity;
class cFOWOverlayTarget;
class cMapVisualization;
class cMapVisualization2;
class cQVWorld;
class cSightActor;
class cTerrainMapTable;

// The calls the defaults saw, in order ("Weather.Update", "Movement.BeginGridUpdate", ...).
std::vector<std::string>& GetWorldSeamLog();
void LogWorldSeam(const std::string& call);
// The default UpdateEntityOverlay calls so far.
uint64_t GetEntityOverlayCalls();

// One byte per cell, row by row (y selects the row).
class cPassabilityGrid
{
public:
    cPassabilityGrid(int32_t width, int32_t height);

    // Coordinates are clamped into the grid; nothing for a grid without cells.
    void Set(int32_t x, int32_t y, uint8_t value);
    uint8_t Get(int32_t x, int32_t y) const;
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    const std::vector<uint8_t>& GetCells() const { return m_Cells; }
    void Finish() { m_Finished = true; }
    bool IsFinished() const { return m_Finished; }

private:
    int32_t m_Width;
    int32_t m_Height;
    std::vector<uint8_t> m_Cells;
    bool m_Finished = false;
};

// The movement manager and its movement map, as far as the world uses them.
class cMovementService
{
public:
    cMovementService(const tVec2& size, int32_t moverSizes) : Size(size), MoverSizes(moverSizes) {}
    virtual ~cMovementService() = default;

    virtual void BeginGridUpdate();
    virtual void EndGridUpdate();
    virtual void RegisterGrid(cPassabilityGrid* grid);
    virtual void UnregisterGrid(cPassabilityGrid* grid);
    // Movement cells per world unit.
    virtual float GetGridScale() const { return 1.0f; }

    tVec2 Size;
    int32_t MoverSizes;
    int32_t GridUpdateDepth = 0;
    cPassabilityGrid* RegisteredGrid = nullptr;
};

// One service of a level's map layers that the world makes, updates and deletes by name: "HitManager",
// "GadgetManager", "FOWManager", "LOFManager", "RangeManager".
class cLevelService
{
public:
    explicit cLevelService(const char* name) : Name(name) {}
    virtual ~cLevelService();

    virtual void Update();
    // The range manager's markers; the fog of war's maps.
    virtual void ClearMarkers();
    virtual void BindMaps();

    std::string Name;
};

// The computer player of one team as the world sees it (the AI library's cAI derives from it). The world
// makes one per computer team after a level has loaded and deletes it with the level.
class cAIPlayer
{
public:
    explicit cAIPlayer(int32_t team) : Team(team) {}
    virtual ~cAIPlayer() = default;
    // After creation and at every later load: the player follows the game's state from now on (it runs
    // while the game plays). Calling it again registers nothing twice.
    virtual void ListenToGame();
    // Before the world deletes it: a running player stops, letting go of its timer and listeners.
    virtual void Stop();
    virtual bool IsRunning() const { return Listening; }

    int32_t Team;
    bool Listening = false;
};
// The AI library's maker of computer players, used by the services' default CreateAIPlayer once installed
// (null: the logging default).
using AIPlayerMaker = cAIPlayer* (*)(int32_t team);
void SetAIPlayerMaker(AIPlayerMaker maker);

// The terrain of a running level: the editable renderer over the world's maps, or the optimised terrain
// from the level's cache. The presentation owns whichever exists; its group is in the world's scene while
// it lives. Main thread only.
class cTerrainPresentation
{
public:
    cTerrainPresentation() = default;
    cTerrainPresentation(const cTerrainPresentation&) = delete;
    cTerrainPresentation& operator=(const cTerrainPresentation&) = delete;
    virtual ~cTerrainPresentation();

    // The level start's terrain. With useOptimized: "<level>.opt" when it is valid for the tile map,
    // otherwise the renderer is built with "<level>_vc.tga", converted and the cache written; the
    // editable renderer stays only when the conversion gives nothing. Without it: the editable renderer.
    virtual void Start(const cString& levelFileName, bool useOptimized);
    // The editable renderer over the world's maps, made when missing and built, with the vertex colours
    // of the file when one is named; the optimised terrain goes.
    virtual void MakeVisualization(const cString& vertexColourFile);
    virtual void LoadVertexColours(const cString& fileName);
    virtual void DropVisualization();
    virtual void DropCache();
    virtual bool HasVisualization() const { return m_Visualization != nullptr; }
    virtual bool HasCache() const { return m_Cache != nullptr; }
    // The last Start took the optimised terrain from the cache file.
    bool WasLoadedFromCache() const { return m_LoadedFromCache; }
    cMapVisualization* GetVisualization() const { return m_Visualization; }
    cMapVisualization2* GetCache() const { return m_Cache; }
    // The cache's byte (coordinates clamped), else the type of the tile of "TileMap" at the cell in the
    // renderer's tile set; -1 without either.
    virtual int32_t GetTerrainType(int32_t x, int32_t y) const;
    // What the fog of war darkens: the optimised terrain, else the editable renderer; null without one.
    virtual cFOWOverlayTarget* GetFogOverlay();

private:
    cMapVisualization* m_Visualization = nullptr;
    cMapVisualization2* m_Cache = nullptr;
    bool m_LoadedFromCache = false;
};

// The in-game interface's part in a level's life: its reset, the player's selection, the rings drawn in each
// frame and the selection a save keeps. The interface library installs it; without one the services log.
class cWorldInterfaceHooks
{
public:
    virtual ~cWorldInterfaceHooks() = default;
    virtual void ResetForLevel() = 0;
    virtual void ClearSelection() = 0;
    virtual void UpdateMarker(const char* name) = 0;
    // The records a save writes as the level's section "Selection"; null writes none. Not handed over.
    virtual cObject* GetSavedSelection() = 0;
    // What a load read of that section, once the level's references are resolved; the caller deletes it.
    virtual void RestoreSavedSelection(cObject& records) = 0;
};
// Not owned; null goes back to the logging defaults.
void SetWorldInterfaceHooks(cWorldInterfaceHooks* hooks);
cWorldInterfaceHooks* GetWorldInterfaceHooks();

// The makers the world asks for its services; installed by the subsystems as they arrive.
class cWorldServices
{
public:
    virtual ~cWorldServices() = default;

    virtual cMovementService* CreateMovementService(const tVec2& size, int32_t moverSizes);
    virtual cLevelService* CreateLevelService(const char* name);
    virtual cAIPlayer* CreateAIPlayer(int32_t team);
    virtual cTerrainPresentation* CreateTerrainPresentation();
    // The in-game interface's reset for a new level and the player's selection.
    virtual void ResetInterfaceForLevel();
    virtual void ClearSelection();
    // One entity's hit-point bar and debug text. Asked for every shown entity in every frame, so the
    // default counts the calls (GetEntityOverlayCalls) instead of writing a log line for each.
    virtual void UpdateEntityOverlay(cEntity& entity);
    // The range markers and command icons of the game, by name, in the frame's order.
    virtual void UpdateMarker(const char* name);
    // The renderer's count of objects drawn in the frame drawn last.
    virtual int32_t GetDrawnObjectCount() { return 0; }
};

// The movement library's maker of a level's movement service, used by the services' default
// CreateMovementService once installed (null: the logging default).
using MovementServiceMaker = cMovementService* (*)(const tVec2& size, int32_t moverSizes);
void SetMovementServiceMaker(MovementServiceMaker maker);

// The maker of one named level service ("HitManager", ...) that a library provides, used by the services'
// default CreateLevelService once installed (null: the logging default for that name).
using LevelServiceMaker = cLevelService* (*)(const char* name);
void SetLevelServiceMaker(const char* name, LevelServiceMaker maker);
// How the fog of war and sight see the level's entities: the game entities install theirs, whose actors
// answer through a sight record of their own. Without one an entity is seen when it is a cFOWEntity.
class cWorldSightSource
{
public:
    virtual ~cWorldSightSource() = default;
    // Once before every walk of the entities: actors whose sight changed bring their records up to date.
    virtual void BeginWalk() {}
    // The entity as the fog of war sees it; null: not at all.
    virtual cFOWEntity* GetFOWEntity(cEntity& entity) = 0;
    // The sight server changed the actor's detection: the entity takes it and announces it.
    virtual void OnVisibilityChange(cSightActor&) {}
};
// Not owned; null goes back to the plain view.
void SetWorldSightSource(cWorldSightSource* source);
cWorldSightSource* GetWorldSightSource();

// The game entities' per-frame display update, run by the default UpdateEntityOverlay for every shown
// entity once installed (null: counted only).
using EntityDisplayUpdater = void (*)(cEntity& entity);
void SetEntityDisplayUpdater(EntityDisplayUpdater updater);

// The composite areas take their present states as the baseline their next update compares with; run at
// the start and the stop of play. The game entities install it with their areas' registry (none: no areas).
using AreaBaselineRefresher = void (*)();
void SetAreaBaselineRefresher(AreaBaselineRefresher refresher);
void RefreshAreaBaselines();

// What the world checksum takes of a unit beside its place: hit points, life and its orders' state number.
struct tEntityChecksumFacts
{
    float HitPoints = 0.0f;
    int32_t Alive = 0;
    int32_t StateNumber = -1;
    // Not summed: the team, for the run's tally of living units.
    int32_t Team = 0;
    // A look only (a decal): players' options make or skip it, so it is left out of the sum.
    bool LookOnly = false;
};
// The game's reader of those facts (null: places only); false for an entity that is no unit.
using EntityChecksumReader = bool (*)(cEntity& entity, tEntityChecksumFacts& facts);
void SetEntityChecksumReader(EntityChecksumReader reader);
EntityChecksumReader GetEntityChecksumReader();

// What a saved game keeps of the movement service: written with the world section while a game under way is
// saved, read back once the loaded entities are active. The game's entities install both (none: nothing kept).
using SavedMovementWriter = cString (*)(cQVWorld& world);
// False for text that does not read; the movement service is then left as the load made it.
using SavedMovementReader = bool (*)(cQVWorld& world, const cString& text);
void SetSavedMovementSeam(SavedMovementWriter writer, SavedMovementReader reader);
SavedMovementWriter GetSavedMovementWriter();
SavedMovementReader GetSavedMovementReader();
// The same for the computer players' squads, tasks and plans, read back right after the movement service. The
// AI library installs both.
void SetSavedComputerPlayersSeam(SavedMovementWriter writer, SavedMovementReader reader);
SavedMovementWriter GetSavedComputerPlayersWriter();
SavedMovementReader GetSavedComputerPlayersReader();

// What a saved game keeps of sight (the sight server's lists, the actors' sight and detection records): written
// with the world section of a game under way, read back when play begins in place of new verdicts. The game's
// entities install both (none: the load makes new verdicts).
using SavedSightWriter = cString (*)(cQVWorld& world);
// False for text that does not read; the sight server then starts afresh.
using SavedSightReader = bool (*)(cQVWorld& world, const cString& text);
void SetSavedSightSeam(SavedSightWriter writer, SavedSightReader reader);
SavedSightWriter GetSavedSightWriter();
SavedSightReader GetSavedSightReader();

// The installed services; a default that logs when none was installed.
cWorldServices* GetWorldServices();
// Not owned; null goes back to the default.
void SetWorldServices(cWorldServices* services);

// The level's input recording: the game's (cQVGame owns it) or, without a game, one of the seams' own.
cInputRecording& GetInputRecording();
