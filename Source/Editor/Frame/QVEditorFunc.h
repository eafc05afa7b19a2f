// cQVEditorFunc: the command target of the level editor's own commands (menu 128, the File bar,
// accelerators 128), in the main frame's route while the level editor is current. It works the level files
// (New, Open, Save, Save as, Revert to Saved, the recent files), the rescale, and the small switches; the
// world, the view and the window it reaches through ILevelEditorHost, which the level editor's frame
// implements (tests hand in their own). The commands of pieces not built yet have no handler here, so the
// menu shows them greyed. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/WindowTypes.h"

namespace Platform
{
class Menu;
}
class cAlliance;
class cCameraKeyframer;
class cEditorCtrl;
class cEntity;
class ISelectionOrderIntake;

// The level editor's commands handled here.
constexpr uint32_t kLevelCommandNew = 57600;
constexpr uint32_t kLevelCommandOpen = 57601;
constexpr uint32_t kLevelCommandSave = 57603;
constexpr uint32_t kLevelCommandSaveAs = 32778;
constexpr uint32_t kLevelCommandSaveOptimized = 32866;
constexpr uint32_t kLevelCommandRevert = 32843;
constexpr uint32_t kLevelCommandRescale = 150;
constexpr uint32_t kLevelCommandDebugMode = 32865;
constexpr uint32_t kLevelCommandSunTestMove = 32888;
constexpr uint32_t kLevelCommandTriggerEditor = 32883;
constexpr uint32_t kLevelCommandClearLink = 32863;
constexpr uint32_t kLevelCommandKeyI = 32852;
constexpr uint32_t kLevelCommandKeyCtrlI = 32853;
// The path-finding overlay of size classes 1, 2 and 3 (Alt+1 .. Alt+3), and the pits.
constexpr uint32_t kLevelCommandPathfinderMap1 = 32836;
constexpr uint32_t kLevelCommandPathfinderMap3 = 32838;
constexpr uint32_t kLevelCommandCarvePits = 32874;
// The recent files' commands, the first of at most kRecentLevelCount.
constexpr uint32_t kLevelCommandFirstRecent = 57616;
constexpr size_t kRecentLevelCount = 4;
// The Mode menu's Select: no tool current.
constexpr uint32_t kLevelSelectMode = 32018;

// --- The default army, the tables, the variables and the placement variants ---
constexpr uint32_t kLevelCommandPlaceDefaultArmy = 32867;
constexpr uint32_t kLevelCommandDamageTable = 32834;
constexpr uint32_t kLevelCommandHitEffectTable = 32861;
constexpr uint32_t kLevelCommandAllianceTable = 32860;
constexpr uint32_t kLevelCommandResourceTable = 32890;
constexpr uint32_t kLevelCommandEditVariables = 32868;
inline constexpr const char* kDefaultArmyWarningCaption = "Warning!";

// --- The exports and the camera ---
constexpr uint32_t kLevelCommandSaveVertexColours = 32891;
constexpr uint32_t kLevelCommandExportHeightMap = 32864;
constexpr uint32_t kLevelCommandSaveGlobalParams = 32842;
constexpr uint32_t kLevelCommandSaveResourceList = 32889;
constexpr uint32_t kLevelCommandSaveInputRecording = 32854;
constexpr uint32_t kLevelCommandCameraNorth = 32822;
constexpr uint32_t kLevelCommandCameraSouth = 32824;
constexpr uint32_t kLevelCommandCameraWest = 32825;
constexpr uint32_t kLevelCommandCameraEast = 32827;
constexpr uint32_t kLevelCommandCameraTop = 32873;
constexpr uint32_t kLevelCommandSaveCameraFile = 32848;
constexpr uint32_t kLevelCommandLoadCameraFile = 32849;
constexpr uint32_t kLevelCommandZoomLimit = 32881;
// --- The orders to the selection ---
constexpr uint32_t kLevelCommandMountSelected = 32869;
constexpr uint32_t kLevelCommandUnmountAll = 32870;
constexpr uint32_t kLevelCommandLieDown = 32884;
constexpr uint32_t kLevelCommandStandUp = 32885;
constexpr uint32_t kLevelCommandDigIn = 32886;
constexpr uint32_t kLevelCommandDigOut = 32887;
inline constexpr const char* kHeightMapFileFilter = "Tga Files (*.tga)|*.tga|All Files (*.*)|*.*||";
inline constexpr const char* kHeightMapExporterCaption = "Heightmap exporter";
inline constexpr const char* kCameraFileFilter = "Camera Files (*.cam)|*.cam||";
inline constexpr const char* kExportFailureCaption = "Error";
// The game camera's zoom, and the editor's when unlimited (the float nearest 10^16).
inline constexpr float kGameCameraMinDistance = 15.0f;
inline constexpr float kGameCameraMaxDistance = 50.0f;
inline constexpr float kUnlimitedCameraDistance = 1.0e16f;

inline constexpr const char* kLevelFileFilter = "Level Files (*.level)|*.level|All Files (*.*)|*.*||";
inline constexpr const char* kLevelTitlePrefix = "Qvandor - ";
inline constexpr const char* kUntitledLevelTitle = "Qvandor - Untitled";

// What the level commands need of the editor, the game and the main window.
class ILevelEditorHost
{
public:
    virtual ~ILevelEditorHost() = default;
    // The game's cGame::LoadLevel: false when the level could not be read.
    virtual bool LoadLevel(const cString& path) = 0;
    // A new empty world with maps of that size.
    virtual void NewWorld(uint32_t width, uint32_t length) = 0;
    // The level and its companions under path, whole or not at all; false with the reason.
    virtual bool SaveLevel(const cString& path, std::string& failure) = 0;
    // The running world's level file ("" for a level never saved) and size.
    virtual cString GetLevelPath() const = 0;
    virtual tVec2 GetLevelSize() const = 0;
    virtual void RescaleLevel(float width, float height, float offsetX, float offsetY) = 0;
    virtual void ClearSelection() = 0;
    virtual void SelectTool(uint32_t command) = 0;
    virtual void CopyGameCameraToView() = 0;
    virtual void CopyViewToGameCamera() = 0;
    // The application leaves the current mode and enters it again.
    virtual void RestartMode() = 0;
    virtual cString GetTitle() const = 0;
    virtual void SetTitle(const cString& title) = 0;
    // Time since the last save to 0, saving advised again.
    virtual void ResetSaveState() = 0;
    virtual void ToggleDebugMode() = 0;
    // The owner of the command's message boxes.
    virtual Platform::WindowId GetOwnerWindow() const = 0;
    // The recent files changed (the File bar's drop-down is made anew).
    virtual void OnRecentFilesChanged() {}

    // The terrain's overlay and pits. False when the world has no terrain renderer.
    virtual bool GetTerrainOverlayName(cString& name) const
    {
        (void)name;
        return false;
    }
    // Shows that map as the terrain's overlay ("" for none) and redraws it.
    virtual void ShowTerrainOverlay(const cString& name) { (void)name; }
    // "PathfinderMap" holds 1 where movers of the size class can go, 0 elsewhere.
    virtual void FillPathfinderMap(int32_t sizeClass) { (void)sizeClass; }
    // The height map lowered under every entity's carving meshes, announced whole.
    virtual void CarvePits() {}

    // --- The default army ---
    // Makes the default army of the level's description and places it on the start locations; problems
    // of the description go to the open cInfProblemLog. The count of units made, crews included.
    virtual int32_t PlaceLevelDefaultArmy(const cString& levelPath)
    {
        (void)levelPath;
        return 0;
    }
    // The status shows "SAVING IS NOT ADVISED!" until the level is saved, opened or made anew.
    virtual void SetSavingNotAdvised() {}
    // The world asks for no default army again.
    virtual void MarkDefaultArmyPlaced() {}

    // --- The tables ---
    // The running world's alliance table; null without a world.
    virtual cAlliance* GetAllianceTable() { return nullptr; }

    // --- The exports and the camera ---
    // The editable terrain's cache with its texture files beside it; false with the reason when the
    // world draws only its optimised terrain or a file could not be written.
    virtual bool SaveTerrainCache(const cString& fileName, std::string& failure)
    {
        (void)fileName;
        failure = "the level has no editable terrain";
        return false;
    }
    // The terrain map of that name written as an image; the value range the image spans, or false
    // when the world has no such map. A file that cannot be written throws a cException*.
    virtual bool ExportTerrainMapImage(const char* mapName, const cString& fileName, float& strength)
    {
        (void)mapName, (void)fileName, (void)strength;
        return false;
    }
    // Each to its own default files: the entity templates that changed, the settings, every script
    // setup, every speech actor.
    virtual void SaveEntityTemplates() {}
    virtual void SaveSettings() {}
    virtual void SaveScriptSetups() {}
    virtual void SaveSpeechActors() {}
    // The game's interface parameters (its rings and the melee icon) to that file; throws cException*
    // when it cannot be written whole.
    virtual void SaveGameInterfaceParams(const cString& fileName) { (void)fileName; }
    // The world's resource list for that level file; its input recording beside it, when there is one.
    virtual void WriteResourceList(const cString& levelPath) { (void)levelPath; }
    virtual void WriteInputRecording(const cString& levelPath) { (void)levelPath; }
    // The editor control whose current view and zoom limits the camera commands set; null without one.
    virtual cEditorCtrl* GetEditorControl() { return nullptr; }
    // The world camera's "CameraKeyframer", or null.
    virtual cCameraKeyframer* GetCameraKeyframer() { return nullptr; }

    // --- The orders to the selection ---
    // The selected entities in the frame's order.
    virtual std::vector<cEntity*> GetSelectedEntities() { return {}; }
    // Null without a world to order.
    virtual ISelectionOrderIntake* GetSelectionOrderIntake() { return nullptr; }
    // The view centred on the entity and the entity the only one selected; null empties the selection.
    virtual void SelectOnlyEntity(cEntity* entity) { (void)entity; }

    // --- The network game ---
    // The level loaded again for a network game (its entities numbered from the counters as they stand);
    // false, the person told, when it could not be read.
    virtual bool ReloadLevelForNetworkGame(const cString& path)
    {
        (void)path;
        return false;
    }
    virtual void SetPlayerTeam(int32_t team) { (void)team; }
    // The program leaves the editor for the game on that level.
    virtual void EnterGame(const cString& level) { (void)level; }
};

class cTableEditor;
class cTableModel;
class cEditorNetworkDialog;
class IEditorNetworkApi;
class cPropertyWindow;
class cVariableEditor;

class cQVEditorFunc : public Platform::CommandTarget
{
public:
    explicit cQVEditorFunc(ILevelEditorHost& host);
    ~cQVEditorFunc() override;
    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnRevertToSaved();
    void OnRescaleLevel();
    void OnOpenRecent(uint32_t command);

    // Clears the selection, loads the level and selects the Select mode; only a load that succeeded
    // changes the recent files, the title and the save state. Answers the load's success.
    bool OpenLevel(const cString& path);
    bool OpenLevelAndRestart(const cString& path);
    // True when no file of that name opens, or the person answers Yes to writing over it.
    bool ConfirmOverwrite(const cString& path);

    // Most recent first, at most kRecentLevelCount, each once (names compared as the file system does).
    const std::vector<std::string>& GetRecentFiles() const { return m_Recent; }
    void SetRecentFiles(std::vector<std::string> files);
    bool GetSunTestMove() const { return m_SunTestMove; }

    // The overlay is refilled each time; shown, or hidden when it was already shown.
    void OnShowPathfinderMap(int32_t sizeClass);

    // --- The default army ---
    // The army of the level's ".desc" placed; a missing file is reported and places none, what the file
    // holds wrongly is reported with its file and line. Saving is not advised once the file was read; the
    // world's army counts as placed in every case.
    void OnPlaceDefaultArmy();
    // Told after each Place default army: the units made, -1 when the description was missing (a run's
    // report for a person's script).
    static void SetDefaultArmyReport(void (*report)(int32_t made));

    // --- The saved level's report ---
    // Told after each whole write of the level, with its file (a run's report for a person's script).
    static void SetLevelSavedReport(void (*report)(const cString& path));

    // --- The tables ---
    // "Damage table", "Hit effect table", "&Alliance table", "&Resource table": the table's window, made
    // at the first command, shown when hidden and hidden when shown. The alliance window follows the world
    // of the moment (none without a world); the resource table is made anew each time it is shown.
    void ToggleTable(uint32_t command);
    // Null until the table's first command.
    cTableEditor* GetTableWindow(uint32_t command) const;
    // The game's files at the editor's end: the damage and hit-effect tables when edited, the nationality
    // table when a nation changed, the interface parameters ("inf/Game.inf") always. Each that cannot be
    // written keeps its old file, stays marked changed and is told in a box.
    void WriteGameFilesAtEnd();

    // --- The level variables ---
    // "Edit &Variables": the last selected entity's level variables in a new property window (captioned
    // with its name, at 100, 100, 300 by 300); nothing when it has no script-variable component. The
    // window shown before goes.
    void OnEditVariables();
    // Null until the command opened one.
    cPropertyWindow* GetVariableWindow() const { return m_VariableWindow.get(); }
    cVariableEditor* GetVariableEditor() const { return m_VariableEditor.get(); }

    // --- The exports and the camera ---
    // A level never saved has no name for them: each says so and writes nothing.
    void OnSaveOptimized();
    void OnSaveVertexColours();
    void OnExportHeightMap();
    // Templates, settings, script setups, speech actors, the damage table when edited, the hit-effect
    // and nationality tables every time, in that order.
    void OnSaveGlobalParams();
    void OnSaveResourceList();
    void OnSaveInputRecording();
    // The current view looks from the compass direction (x, y) at the level's centre, 45 degrees down,
    // from 80 away (as near as the zoom limits allow), with a field of view of 60.
    void SetCameraDirection(float x, float y);
    void OnCameraTopView();
    void OnLoadCameraFile();
    void OnSaveCameraFile();
    // The game camera's zoom limits when the maximum is above 200, else unlimited.
    void OnToggleZoomLimit();
    // The compass angle in degrees of the direction (x, y): 0 north (0, -1), 90 east, -90 west.
    static float CompassAngle(float x, float y);
    // Told after each export, camera command and order that went through: what it was and its file or
    // outcome (a run's report for a person's script).
    static void SetExportReport(void (*report)(const char* what, const char* outcome));

    // --- The orders to the selection (SelectionOrders.h) ---
    void OrderSelection(uint32_t command);

    // --- The network game (EditorNetworkDialog.h) ---
    // "&Create server" and "&Join to a server": the dialog, made at the first, started as server or client.
    void StartNetworkDialog(bool asServer);
    // Null until the first of the two.
    cEditorNetworkDialog* GetNetworkDialog() const { return m_NetworkDialog.get(); }
    // What the dialog is made with (the multiplayer API unless a test hands its own).
    void SetNetworkApiMaker(std::unique_ptr<IEditorNetworkApi> (*maker)()) { m_NetworkApiMaker = maker; }

private:
    // The level's path without its extension; empty (and the person told) for a level never saved.
    cString ExportStem(const char* what);
    void ShowExportFailure(const std::string& text);
    // The host's writer for the level's path; a failure is told.
    void WriteBesideLevel(const char* what, void (ILevelEditorHost::*write)(const cString&));
    // SetCameraDirection without its report; the control turned, or null without one.
    cEditorCtrl* TurnCurrentView(float x, float y);
    // The damage table when edited; the hit effects when edited, or every time.
    void WriteGameTables(bool hitEffectsAlways);
    // Saves the nationality table when forced or when a nation changed, and then marks the nations
    // unchanged; false when nothing needed writing. Throws cException* when the file cannot be written.
    bool WriteNationalities(bool always);
    void LoadOrSaveCameraFile(bool save);

    // Writes the level; a failure is the person's to know, and the save state stays as it was.
    bool WriteLevel(const cString& path);
    void AddRecentFile(const cString& path);

    ILevelEditorHost& m_Host;
    std::vector<std::string> m_Recent;
    bool m_SunTestMove = false;

    // --- The tables: damage, hit effects, alliances ---
    std::unique_ptr<cTableModel> m_TableModels[4];
    std::unique_ptr<cTableEditor> m_TableWindows[4];

    // --- The network game ---
    std::unique_ptr<cEditorNetworkDialog> m_NetworkDialog;
    std::unique_ptr<IEditorNetworkApi> (*m_NetworkApiMaker)() = nullptr;
    // --- The level variables: the editor goes before its window ---
    std::unique_ptr<cPropertyWindow> m_VariableWindow;
    std::unique_ptr<cVariableEditor> m_VariableEditor;
};

// The File bar Open button's menu: the File menu of menu 128 without New, Save, Save as, Save optimized and
// its separator, then the recent files as commands kLevelCommandFirstRecent + i.
std::unique_ptr<Platform::Menu> MakeOpenDropDownMenu(const Platform::Menu& fileMenu,
                                                     const std::vector<std::string>& recent);
