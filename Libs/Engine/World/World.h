// cWorld: the running level. It registers the level's entities (cWorldRegistry), owns the level's camera
// controller, its two views and the scene list they draw, the ambient sounds, the sector grid and the level
// script; it reads and writes the generic part of the level file and its resource list ".res"; it starts the
// level's game, switches the level on and off as the game mode is entered and left, and announces every step
// through world messages (class id of cWorld, numbers below) on the message router.
// Life: the game mode (Game.h) constructs it and calls CreateContents, fills it with LoadLevel or NewLevel,
// calls Activate and Deactivate, and ends it with DestroyContents before deleting it. The program's world
// derives from it and overrides the virtual operations. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/SavedClocks.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/Viewport.h"

class cAmbientSoundManager;
class cCameraController;
class cEntity;
class cInfArchive;
class cInfSection;
class cRoutedMessage;
class cSectorGrid;
class cTextView;
class cTTexture;
class cWorldRegistry;

// World message numbers.
enum eWorldMessage : int32_t
{
    kWorldMsgGameStart = 0,          // PostGameStart: the game has started and the world is on
    kWorldMsgSectionsRead = 1,       // the world's own level-file sections are read
    kWorldMsgObjectsRead = 2,        // every object section is read
    kWorldMsgEntitiesDestroyed = 3,  // the level's entities are destroyed
    kWorldMsgDestroyingEntities = 4, // the level is about to lose its entities
    kWorldMsgResourceProgress = 5,   // one more whole percent of the resource list is preloaded (int 100)
    kWorldMsgApplyCamera = 6,
    kWorldMsg7 = 7,
    kWorldMsg8 = 8,
    kWorldMsgRenderWorldLines = 9,
    kWorldMsg10 = 10,
    kWorldMsgRenderScreenLines = 11,
    kWorldMsgLoadSection = 12,    // int: top-level sections of the level file; one per object section
    kWorldMsgActivateEntity = 13, // int: registered entities; one per entity before it is activated
    kWorldMsgStartEntity = 14,    // int: registered entities; one per entity before it hears the game start
};

// The value of the default message parameter of world and game-mode messages.
inline constexpr float kDefaultMessageValue = 666.666f;

// The resource list of a level file: the name before its last dot (the whole name without one) followed by
// ".res". Only a dot after the last folder separator counts, so a dotted folder keeps its name.
cString GetResourceListName(const cString& levelFileName);
// True when "BinaryInfFiles" of "GameEngine" exists and is 1.
bool UseBinaryInfFiles();

class cWorld : public cIdentifiedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cWorld)

    cWorld();
    cWorld(const cWorld&) = delete;
    cWorld& operator=(const cWorld&) = delete;
    // Frees what DestroyContents left: the invalid-entity list's storage, the scene list, the strings.
    ~cWorld() override;

    // The world takes no numeric identifier.
    void AssignNewId() override {}
    void AssignId() { AssignNewId(); }

    // The world of the game mode, or null (never makes a game mode).
    static cWorld* GetCurrent();
    // Over every entity of the current world whose StringID is longer than the lower-cased template name
    // and begins with it: the rest read as a decimal number; answers the template name followed by one
    // more than the largest.
    static cString MakeUniqueStringID(cEntity* entity);

    void Activate();
    void Deactivate();
    void SetSynchronised(bool on);
    cScript* GetScript() { return m_Script; }

    virtual void SetGameStarted(bool started) { m_GameStarted = started; }
    // The id counters of every class that gave out ids ("class:count ..."): a save puts them back once its
    // entities are read, so the ids given out after a load are those the saved game would have given.
    cString GetIdCountersText() const;
    virtual void SetIdCountersText(const cString& text) { m_ReadIdCounters = text; }
    // The game's clocks and timers of a started game (SavedClocks.h), empty before the game starts: a save
    // loads with its clocks as they were, and its shared timers fall due as they would have.
    cString GetClocksText() const;
    virtual void SetClocksText(const cString& text) { m_ReadClocks = text; }
    // The random streams' states of a started game, exactly (cRandom::GetStatesText), empty before it starts:
    // a loaded game draws on from where the saved one was once it is active again, whatever the load drew.
    cString GetRandomStatesText() const;
    virtual void SetRandomStatesText(const cString& text) { m_ReadRandomStates = text; }
    // The timers of a started game, each with its previous call and place in its group (SavedClocks.h), empty
    // before it starts: a loaded game's timers, registered again, are called in the saved order with the
    // elapsed times the saved game would have passed them.
    cString GetTimerCallsText() const;
    virtual void SetTimerCallsText(const cString& text) { m_ReadTimerCalls = text; }
    // The timers registered once play resumes (the computer players', started by the game's state) take
    // their saved places too; those of the activation already have theirs. Once, after the activation.
    void RestoreLateTimerCalls();
    // The entity grid's cells and records of a started game (SectorGridState.h), empty before it starts and
    // outside a level file: a loaded game's entities meet each other in the saved order.
    cString GetSectorsText() const;
    virtual void SetSectorsText(const cString& text) { m_ReadSectors = text; }
    // Puts the saved grid state on the loaded entities once nothing of the load moves them any more, just
    // before the first frame; text that does not read whole is passed over (reported on the debug output).
    void RestoreSavedSectors();
    virtual bool& IsActive() { return m_Active; }
    virtual void SetCameraCtrl(cCameraController* controller);
    virtual void SetLevelFileName(cString name) { m_LevelFileName = name; }
    virtual cString& GetLevelFileName() { return m_LevelFileName; }
    virtual bool& IsSynchronised() { return m_Synchronised; }
    virtual bool& IsEnding() { return m_Ending; }
    virtual void SetLevelScriptName(cString name) { m_LevelScriptName = name; }
    virtual void SetCreateMaps(bool createMaps) { m_CreateMaps = createMaps; }
    virtual bool& GetCreateMaps() { return m_CreateMaps; }
    virtual void SetMessageType(int32_t type) { m_MessageType = type; }
    virtual void WriteResourceList(const cString& levelFileName);
    virtual void LoadResources(const cString& levelFileName);
    // Starts the entities of a new game; its level script's start follows the start of play (Activate).
    virtual void StartGame();
    virtual void ActivateEntities();
    // The entities of a game read already started, once, in the order StartGame would have started them.
    void ResumeEntities();
    virtual void DeactivateEntities();
    virtual void OnStartGame() {}
    // Loads the level script; false (reported on the debugger output) when it did not load. The names of
    // natives no table gave are reported once each in the process.
    bool LoadLevelScript();
    // Loads the level script and runs its "main".
    void StartLevelScript();
    virtual void OnActivate() {}
    // After a new game's level script ran its start (or found none), once.
    virtual void OnLevelScriptStarted() {}
    // True while a new game's start of play runs, before its level script's start.
    bool IsLevelScriptStartPending() const { return m_LevelScriptStartPending; }
    virtual void OnDeactivate() {}
    virtual void NewLevel() {}
    virtual void CreateContents();
    virtual void DestroyContents();
    // Throws what the file reading throws (cFileException*, ...); the world is then empty and consistent
    // and keeps its previous level file name.
    virtual void LoadLevel(const cString& levelFileName);
    virtual void SaveLevel(const cString& levelFileName);
    // current: the first section the world's own did not take; leave it at the first one the game world
    // does not take either.
    virtual void LoadLevelSections(cInfArchive& archive, cInfSection& root, int32_t& current);
    virtual void SaveLevelSections(cInfArchive& archive, cInfSection& root);
    virtual void PrepareLevel() {}
    virtual void OnApplyCamera(cRoutedMessage* message);
    virtual void OnWorldMessage7(cRoutedMessage*) {}
    virtual void OnWorldMessage8(cRoutedMessage*) {}
    virtual void OnRenderWorldLines(cRoutedMessage* message);
    virtual void OnWorldMessage10(cRoutedMessage*) {}
    virtual void OnRenderScreenLines(cRoutedMessage* message);
    virtual void Update() {}

    // Compacts the message router's tables; the "GameLogic" timer.
    void OnCompactTimer(float elapsed);

    // Entities read from a level file whose template is missing or of the wrong class; released at the end
    // of LoadLevel. Tracked: the archive deletes an entity that nothing took (one nested in another
    // object's section) before the list is walked.
    void AddInvalidEntity(cEntity* entity);
    const tObjectRefArray<>& GetInvalidEntities() const { return m_InvalidEntities; }

    bool IsGameStarted() const { return m_GameStarted; }
    cCameraController* GetCameraCtrl() const { return m_CameraCtrl; }
    cTScene& GetScene() { return m_Scene; }
    cWorldRegistry* GetRegistry() const { return m_Registry; }
    cTextView* GetMainView() const { return m_MainView; }
    cTextView* GetSecondView() const { return m_SecondView; }
    cAmbientSoundManager* GetAmbientSoundManager() const { return m_AmbientSounds; }
    const cString& GetLevelScriptName() const { return m_LevelScriptName; }
    cString GetLevelScriptNameValue() const { return m_LevelScriptName; }
    int32_t GetMessageType() const { return m_MessageType; }

    // The three sector grids: the entity grid of 8-unit cells and two of 16-unit cells (the intersect
    // server walks the second of those). The world owns a grid once given. Null: none.
    static constexpr int32_t kEntityGrid = 0;
    static constexpr int32_t kIntersectGrid = 2;
    static constexpr int32_t kSectorGridCount = 3;
    void SetSectorGrid(cSectorGrid* grid, int32_t index = kEntityGrid);
    cSectorGrid* GetSectorGrid(int32_t index = kEntityGrid) const;
    // Makes the missing grids and sets all three up over (0, 0, -5000) to (W, H, 5000), W and H the level's
    // size less one cut to whole units; with W or H not positive the grids are left without cells.
    void BuildSectorGrids(float sizeX, float sizeY);

    // Posts a world message with the default parameter, or with an integer.
    void PostMessage(int32_t number);
    void PostMessage(int32_t number, int32_t value);

protected:
    // Releases every registered entity, newest first; an entity that stays registered after its release is
    // taken out of the registry, so the walk always ends, and each entity is visited once per round.
    void DestroyAllEntities();
    void ReleaseInvalidEntities();
    bool IsInvalidEntity(const cEntity* entity) const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // Registers (true) or removes the six listeners of world messages 6 to 11.
    void ListenToWorldMessages(bool listen);
    // The part of Deactivate that DestroyContents shares.
    void SwitchOff();
    // The object sections and the script section of a level tree.
    void ReadObjectSections(cInfArchive& archive, cInfSection& root, int32_t current);

    tObjectRefArray<> m_InvalidEntities{1}; // of cEntity
    bool m_GameStarted = false;
    // StartGame ran, or the entities of a game read already started were resumed.
    bool m_EntitiesStarted = false;
    bool m_Active = false;
    cCameraController* m_CameraCtrl = nullptr;
    cTScene m_Scene;
    cWorldRegistry* m_Registry = nullptr;
    cString m_LevelFileName;
    cTextView* m_MainView = nullptr;
    cTextView* m_SecondView = nullptr;
    cAmbientSoundManager* m_AmbientSounds = nullptr;
    bool m_Synchronised = false;
    bool m_Ending = false;
    cString m_LevelScriptName;
    bool m_LevelScriptStartPending = false;
    cString m_ReadIdCounters;
    void ApplyReadIdCounters();
    // The counters a started game's save named (class, count), kept until its entities are active again:
    // the objects the load made anew took ids the saving run had given out long before.
    std::vector<std::pair<uint32_t, uint32_t>> m_SavedIdCounters;
    void RestoreSavedIdCounters();
    cString m_ReadClocks;
    // Read from a started game's save: the clocks are set once it has loaded, the timer groups once its
    // entities are active again.
    std::vector<sSavedClock> m_SavedClocks;
    void ApplyReadClocks();
    cString m_ReadRandomStates;
    // The random streams as the level's "Random" section gave them, before anything its load made drew on
    // them; whether the level read had no such section.
    cString m_LevelRandomStates;
    bool m_LevelWithoutRandom = false;
    void ApplyReadRandomStates();
    cString m_ReadTimerCalls;
    std::vector<sSavedTimerCalls> m_SavedTimerCalls;
    cString m_ReadSectors;
    void ApplyReadTimerCalls();
    bool m_CreateMaps = false;
    cScript* m_Script; // owned; made by CreateScript, so the scripting library's host can take its place
    int32_t m_MessageType = kUnsetMessageTypeValue;
    cSectorGrid* m_SectorGrids[kSectorGridCount] = {nullptr, nullptr, nullptr};
    // Textures the resource list preloaded, held for the level.
    tRefPtrArray<cTTexture> m_PreloadedTextures{1};

    static constexpr int32_t kUnsetMessageTypeValue = -666;
};
