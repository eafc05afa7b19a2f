// cQVGame: the game itself as application mode 0, built on the engine's game mode. It keeps the difficulty, the
// game speed with its multiplier, the player's, the interface's and the scripts' pause over the time domains
// "GameLogic" and "GameLogicConst" (one pause reason, "QvPauseBlock"), the game state with its announcements, the
// current game mode and the interface visibility, and the game-wide reflected settings. One instance, made on
// first use (GetInstance) and deleted by the exit list or by the mode's Stop. Game messages go out with the class
// id of cQVGame, an empty name and an empty parameter: 1 before a game-state change, 2 and 0 after it. A state
// change or a pause asked for by a listener while one is being announced is carried out after it, so every
// listener sees a complete change and the last request wins. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TObject.h"

class cSampleShowcase;

class cGameModeSeam;
class cInputRecording;
class cWorld;

// The maker of the game's level worlds: the world library installs it (the game library cannot see it).
using tGameWorldMaker = cWorld* (*)();
void SetGameWorldMaker(tGameWorldMaker maker);
// The maker of the game's interface root, made and initialised by Init (the screens' library installs it).
using tUserInterfaceMaker = cObject* (*)();
void SetUserInterfaceMaker(tUserInterfaceMaker maker);

inline constexpr const char* kQvPauseBlock = "QvPauseBlock";
inline constexpr const char* kDefaultMeleeIcon = "gfx/gui/3d_icons/melee.bmod";
inline constexpr const char* kEntityBaseFolder = "inf/bases/";
inline constexpr const char* kMovementListFolder = "inf/movements/";

enum eQVGameMessage : int32_t
{
    kQVGameMsgStateChanged = 0,
    kQVGameMsgStateLeaving = 1,
    kQVGameMsgStateEntered = 2,
    kQVGameMsgInitDone = 3,
    kQVGameMsgInterfaceDrawn = 4,
};

// Game states the shell and the game switch between.
constexpr int32_t kGameStatePlaying = 1;
constexpr int32_t kGameStateEditing = 5;

class cQVGame : public cGame
{
public:
    QV_DECLARE_DESCRIPTOR(cQVGame)

    cQVGame();
    ~cQVGame() override;

    // The one game; made on first use, its deletion entered in the exit list.
    static cQVGame* GetInstance();

    // Game start (QVGameStart.cpp): the one-time Init (run by Start), the frame's drawing through the
    // interface's scene widgets, the world maker, and a level load that keeps the current world until the
    // new one has loaded.
    void Start() override;
    virtual void Init();
    // Entering and leaving the game mode (GameModeEntry.cpp).
    void Enter(const cString& parameter) override;
    void Leave() override;
    // While no world exists, the sample models (SampleShowcase.h).
    void Render() override;
    cWorld* CreateWorld() override;
    bool LoadLevel(const cString& levelName, bool synchronised) override;
    virtual void OnMainScenePrepare() {}
    virtual void OnMainSceneView();
    virtual void OnOverlaySceneDrawn();
    bool IsInitialised() const { return m_Initialised; }
    // The instance or null; makes nothing.
    static cQVGame* FindInstance();

    // Points the template holder at "inf/bases/" and loads the movement lists of "inf/movements/".
    virtual void LoadBaseData();

    // Stores the path and has the effect server load the file; the server then forgets it, so that the same
    // path set again loads it again.
    virtual void SetEffectDataBase(cString path);
    cString GetEffectDataBase() const { return m_EffectDataBase; }

    // The interface root of the game; owned.
    virtual void SetUserInterface(cObject* userInterface);
    cObject* GetUserInterface() const { return m_UserInterface; }

    // The range markers, command icons and the move-target icon of the in-game interface; owned. A setter given
    // another object than the one held destroys the one held.
    virtual void SetRangeSight(cObject* object) { ReplaceOwned(m_RangeSight, object); }
    virtual void SetRangePrimary(cObject* object) { ReplaceOwned(m_RangePrimary, object); }
    virtual void SetRangeSecondary(cObject* object) { ReplaceOwned(m_RangeSecondary, object); }
    virtual void SetRangeHealRepair(cObject* object) { ReplaceOwned(m_RangeHealRepair, object); }
    virtual void SetRangeSapper(cObject* object) { ReplaceOwned(m_RangeSapper, object); }
    virtual void SetIconMove(cObject* object) { ReplaceOwned(m_IconMove, object); }
    virtual void SetIconAttack(cObject* object) { ReplaceOwned(m_IconAttack, object); }
    virtual void SetIconAirStrike(cObject* object) { ReplaceOwned(m_IconAirStrike, object); }
    virtual void SetIconRecon(cObject* object) { ReplaceOwned(m_IconRecon, object); }
    virtual void SetIconArtillery(cObject* object) { ReplaceOwned(m_IconArtillery, object); }
    virtual void SetMoveTarget(cObject* object) { ReplaceOwned(m_MoveTarget, object); }
    cObject* GetRangeSight() const { return m_RangeSight; }
    cObject* GetRangePrimary() const { return m_RangePrimary; }
    cObject* GetRangeSecondary() const { return m_RangeSecondary; }
    cObject* GetRangeHealRepair() const { return m_RangeHealRepair; }
    cObject* GetRangeSapper() const { return m_RangeSapper; }
    cObject* GetIconMove() const { return m_IconMove; }
    cObject* GetIconAttack() const { return m_IconAttack; }
    cObject* GetIconAirStrike() const { return m_IconAirStrike; }
    cObject* GetIconRecon() const { return m_IconRecon; }
    cObject* GetIconArtillery() const { return m_IconArtillery; }
    cObject* GetMoveTarget() const { return m_MoveTarget; }

    // The crew slots' two textures of the in-game interface, counted.
    virtual void SetCrewSlotImage1(const tRefPtr<cTObject>& image) { m_CrewSlotImage1 = image; }
    virtual const tRefPtr<cTObject>& GetCrewSlotImage1() const { return m_CrewSlotImage1; }
    virtual void SetCrewSlotImage2(const tRefPtr<cTObject>& image) { m_CrewSlotImage2 = image; }
    virtual const tRefPtr<cTObject>& GetCrewSlotImage2() const { return m_CrewSlotImage2; }

    // Save games (SaveGames.cpp). SaveGame writes a new slot of the kind (0 player, 1 automatic, 2 quick) after
    // the saves it replaces; LoadGame reads the slot of the description path ("Save/Save03.desc"); DeleteSave
    // deletes every file of the slot of a description name ("Save03.desc"); QuickLoad loads the quick save with
    // the highest Number. False when nothing was saved or loaded (the reason in GetLastSaveGameError); every
    // slot and the running game are then as they were.
    virtual bool SaveGame(const cString& saveName, int32_t type);
    virtual bool LoadGame(const cString& descPath);
    virtual void DeleteSave(const cString& descFileName);
    bool QuickLoad();

    // Saves the picture as the first free "ScreenShot_%03d.bmp" of the working folder and tells the player in
    // the message list; answers the name. When every name is taken or the picture cannot be written (a full
    // disk), nothing is overwritten or left behind: a line goes to "ProgLog" and the answer is empty.
    cString TakeScreenshot();

    // Stores the level and writes it to the profile ("Options"/"Difficulty"); no range check here.
    void SetDifficulty(int32_t level);
    int32_t GetDifficulty() const { return m_Difficulty; }

    // Game speed: "GameLogic" and "GameLogicConst" run at DefaultGameSpeed x multiplier x speed.
    // Refuses (and reports) a speed that is not a finite positive number; holds the rest to 0.25..8.
    virtual void SetGameSpeed(float speed);
    static constexpr float kLeastGameSpeed = 0.25f;
    static constexpr float kMostGameSpeed = 8.0f;
    virtual void SetSpeedMultiplier(float multiplier);
    float GetGameSpeed() const { return m_GameSpeed; }
    float GetSpeedMultiplier() const { return m_SpeedMultiplier; }

    // The player's pause, turned over with the pause text.
    virtual void TogglePause();
    // The player's pause; changes nothing while a script holds the pause.
    virtual void PauseGame(bool paused, bool showText);
    // While a dialog covers the game view; a multiplayer game never stops time for it.
    virtual void PauseForInterface(bool blocked);
    virtual void SetPaused(bool paused) { m_Paused = paused; }
    virtual void SetGUIPaused(bool paused) { m_GUIPaused = paused; }
    bool GetPaused() const { return m_Paused; }
    bool GetGUIPaused() const { return m_GUIPaused; }
    virtual void SetScriptPause(bool pause) { m_ScriptPause = pause; }
    virtual bool GetScriptPause() const { return m_ScriptPause; }
    // The level-script natives "PauseGame"(hold, showText) and "ResumeGame".
    void ScriptPauseGame(int32_t hold, int32_t showText);
    void ScriptResumeGame();

    // Announces the change (1 before, 2 and 0 after) and stores the state; also when it equals the current one.
    virtual void SetGameState(int32_t state);
    int32_t GetGameState() const { return m_GameState; }
    // Deletes the current game mode and keeps the new one (or none).
    virtual void SetGameMode(cGameModeSeam* mode);
    cGameModeSeam* GetGameMode() const { return m_GameMode; }
    bool IsMultiplayer() const;
    // 1 shows, 0 hides, -1 turns the in-game interface over.
    void ShowInterface(int32_t mode, bool withShortCuts, bool withPointer);
    virtual bool& GetInterfaceVisible() { return m_InterfaceVisible; }

    virtual void SetShowEditorObjects(bool show) { m_ShowEditorObjects = show; }
    virtual bool GetShowEditorObjects() const { return m_ShowEditorObjects; }
    virtual void SetEmperorMode(bool on) { m_EmperorMode = on; }
    virtual void SetNoDamageMode(bool on) { m_NoDamageMode = on; }
    virtual void SetGodMode(bool on) { m_GodMode = on; }
    bool GetEmperorMode() const { return m_EmperorMode; }
    bool GetNoDamageMode() const { return m_NoDamageMode; }
    bool GetGodMode() const { return m_GodMode; }
    // The developers' display of the areas' models (the waypoints a level marks with them).
    void SetShowWaypoints(bool on) { m_ShowWaypoints = on; }
    bool GetShowWaypoints() const { return m_ShowWaypoints; }
    virtual void SetUseOptimized(bool use) { m_UseOptimized = use; }
    virtual bool GetUseOptimized() const { return m_UseOptimized; }
    virtual void SetDynamicDecals(bool on) { m_DynamicDecals = on; }
    virtual bool GetDynamicDecals() const { return m_DynamicDecals; }
    virtual void SetShowDebugInfo(bool show) { m_ShowDebugInfo = show; }
    virtual bool GetShowDebugInfo() const { return m_ShowDebugInfo; }
    // The designers' debug mode: units draw their movement state.
    void SetDebugMode(bool on) { m_DebugMode = on; }
    bool GetDebugMode() const { return m_DebugMode; }
    virtual bool GetBlood() const { return m_Blood; }

    virtual void SetMaxHP(float value) { m_MaxHP = value; }
    virtual void SetMaxSpeed(float value) { m_MaxSpeed = value; }
    virtual void SetMaxDetection(float value) { m_MaxDetection = value; }
    virtual void SetMaxArmor(float value) { m_MaxArmor = value; }
    virtual void SetMaxAccuracy(float value) { m_MaxAccuracy = value; }
    virtual void SetMaxDamage(float value) { m_MaxDamage = value; }
    float GetMaxHP() const { return m_MaxHP; }
    float GetMaxSpeed() const { return m_MaxSpeed; }
    float GetMaxDetection() const { return m_MaxDetection; }
    float GetMaxArmor() const { return m_MaxArmor; }
    float GetMaxAccuracy() const { return m_MaxAccuracy; }
    float GetMaxDamage() const { return m_MaxDamage; }
    virtual void SetMeleeIcon(cString icon) { m_MeleeIcon = icon; }
    virtual void SetMeleeIconSpeed(float speed) { m_MeleeIconSpeed = speed; }
    virtual void SetMeleeIconFront(bool front) { m_MeleeIconFront = front; }
    cString GetMeleeIcon() const { return m_MeleeIcon; }
    // The level's input recording: saved beside the level as ".inp" and read back with it.
    cInputRecording& GetInputRecording() { return *m_InputRecording; }
    float GetMeleeIconSpeed() const { return m_MeleeIconSpeed; }
    bool GetMeleeIconFront() const { return m_MeleeIconFront; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    static void ReplaceOwned(cObject*& member, cObject* object);
    void ApplyPause(bool paused);
    void AnnounceGameState(int32_t state);
    void SendGameMessage(int32_t number);

    cString m_EffectDataBase;
    std::unique_ptr<cInputRecording> m_InputRecording;
    cObject* m_UserInterface = nullptr;
    bool m_ShowEditorObjects = false;
    bool m_EmperorMode = false;
    bool m_NoDamageMode = false;
    bool m_GodMode = false;
    bool m_ShowWaypoints = false;
    float m_GameSpeed = 1.0f;
    float m_SpeedMultiplier = 1.0f;
    int32_t m_Difficulty = 1;
    bool m_ScriptPause = false;
    bool m_UseOptimized = true;
    bool m_DynamicDecals = false;
    // Neither 1 nor 4 before the first change, so the construction stops no sounds.
    int32_t m_GameState = 0;
    cGameModeSeam* m_GameMode = nullptr;
    bool m_ShowDebugInfo = false;
    bool m_DebugMode = false;
    float m_MaxHP = 300.0f;
    float m_MaxSpeed = 20.0f;
    float m_MaxDetection = 100.0f;
    float m_MaxArmor = 20.0f;
    float m_MaxAccuracy = 1000.0f;
    float m_MaxDamage = 1000.0f;
    bool m_Blood = false;
    bool m_Paused = false;
    bool m_GUIPaused = false;
    cObject* m_RangeSight = nullptr;
    cObject* m_RangePrimary = nullptr;
    cObject* m_RangeSecondary = nullptr;
    cObject* m_RangeHealRepair = nullptr;
    cObject* m_RangeSapper = nullptr;
    cObject* m_IconMove = nullptr;
    cObject* m_IconAttack = nullptr;
    cObject* m_IconAirStrike = nullptr;
    cObject* m_IconRecon = nullptr;
    cObject* m_IconArtillery = nullptr;
    cObject* m_MoveTarget = nullptr;
    tRefPtr<cTObject> m_CrewSlotImage1;
    tRefPtr<cTObject> m_CrewSlotImage2;
    cString m_MeleeIcon;
    float m_MeleeIconSpeed = 3.0f;
    bool m_MeleeIconFront = false;
    bool m_InterfaceVisible = true;

    // A state change asked for while one is announced waits here.
    bool m_AnnouncingState = false;
    bool m_StatePending = false;
    int32_t m_PendingState = 0;
    // A player's pause asked for while the pause text is being shown or hidden waits here.
    bool m_ShowingPause = false;
    bool m_PausePending = false;
    bool m_PendingPaused = false;
    bool m_PendingShowText = false;
    bool m_Initialised = false;
    std::unique_ptr<cSampleShowcase> m_Showcase;
};
