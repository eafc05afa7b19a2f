// cLevelEditorFrame: the level editor as the program's mode 1, around the running world. On the frame of the
// editor's menu, bars, tools and speech-actor pane (cLevelEditorFrameSeam) it keeps what a designer saving
// levels needs: the level commands (cQVEditorFunc) in the main frame's route while it is current, the
// window's title ("Qvandor - " and the level's file), the save state with its prompt every
// "SaveWarningTime" seconds and the "Last save" line, the timers "Editor" (the ground point under the
// mouse, 20 a second) and "EditorSaveWarning" (once a second), and the last level reopened at the next
// start ("Editor" / "LevelFileName"). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Objects/SettingHandle.h"
#include "Source/Editor/Frame/QVEditorFunc.h"

inline constexpr cNumberSettingHandle kSaveWarningTimeVisibleSetting{"Editor", "SaveWarningTimeVisible", 1.0f,
                                                                     eSettingView::User, eSettingStorage::Local};
inline constexpr cNumberSettingHandle kSaveWarningTimeSetting{"Editor", "SaveWarningTime", 300.0f, eSettingView::User,
                                                              eSettingStorage::Local};
inline constexpr cNumberSettingHandle kSaveWarningDialogSetting{"Editor", "SaveWarningDialog", 1.0f,
                                                                eSettingView::User, eSettingStorage::Local};
inline constexpr cNumberSettingHandle kSaveScriptSetupsSetting{"Editor", "SaveScriptSetups", 0.0f,
                                                               eSettingView::Developer, eSettingStorage::Local};
inline constexpr const char* kEditorProfileSection = "Editor";
inline constexpr const char* kLastLevelProfileKey = "LevelFileName";
inline constexpr const char* kAlreadyStartedTitle = " - ALREADY STARTED - ";
inline constexpr const char* kEditorTimerDomain = "Editor";
inline constexpr const char* kSaveWarningTimerDomain = "EditorSaveWarning";

class cLevelEditorFrame : public cLevelEditorFrameSeam, private ILevelEditorHost
{
public:
    cLevelEditorFrame();
    ~cLevelEditorFrame() override;

    // The base's drawing, then the debug line and the "Last save" line.
    void Render() override;
    // The frame's view and colours, then the level of the last run when no level is loaded.
    void Start() override;
    void Enter(const cString& name) override;
    void Leave() override;
    // The level's file name for the next run, then the base's end.
    void Stop() override;
    // The level commands' Place default army (the game's switch from the editor asks for it too).
    void PlaceDefaultArmy() override;

    cQVEditorFunc& GetLevelCommands() { return m_Commands; }
    float GetTimeSinceSave() const { return m_TimeSinceSave; }
    bool IsSavingNotAdvised() const { return m_SavingNotAdvised; }
    // The status texts this frame would draw now (empty ones are not drawn).
    std::string GetSaveStatusText() const;
    uint32_t GetSaveStatusColour() const;
    const tVec3& GetCursorPoint() const { return m_CursorPoint; }

    // Also the level commands' way to the tools and the game camera.
    void SelectTool(uint32_t command) override { cLevelEditorFrameSeam::SelectTool(command); }
    void CopyGameCameraToView() override { cEditorFrame::CopyGameCameraToView(); }
    void CopyViewToGameCamera() override { cEditorFrame::CopyViewToGameCamera(); }

    // The timers' callbacks.
    void OnSaveWarningTimer(float elapsed);
    void TrackCursor(float elapsed);

protected:
    // The level's kinds of the select, move and placing tools (LevelEditorTools.h).
    std::unique_ptr<cEntitySelectTool> MakeSelectTool() override;
    std::unique_ptr<cEntityMoveTool> MakeMoveTool() override;
    std::unique_ptr<cPlaceEntityTool> MakePlaceTool() override;

private:
    // ILevelEditorHost
    bool LoadLevel(const cString& path) override;
    void NewWorld(uint32_t width, uint32_t length) override;
    bool SaveLevel(const cString& path, std::string& failure) override;
    cString GetLevelPath() const override;
    tVec2 GetLevelSize() const override;
    void RescaleLevel(float width, float height, float offsetX, float offsetY) override;
    void ClearSelection() override;
    void RestartMode() override;
    cString GetTitle() const override;
    void SetTitle(const cString& title) override;
    void ResetSaveState() override;
    void ToggleDebugMode() override;
    Platform::WindowId GetOwnerWindow() const override;
    void OnRecentFilesChanged() override;
    // The terrain's overlay and pits (LevelTerrainCommands.cpp).
    bool GetTerrainOverlayName(cString& name) const override;
    void ShowTerrainOverlay(const cString& name) override;
    void FillPathfinderMap(int32_t sizeClass) override;
    void CarvePits() override;
    int32_t PlaceLevelDefaultArmy(const cString& levelPath) override;
    void SetSavingNotAdvised() override { m_SavingNotAdvised = true; }
    void MarkDefaultArmyPlaced() override;
    cAlliance* GetAllianceTable() override;
    // --- The exports and the camera (LevelExportCommands.cpp) ---
    bool SaveTerrainCache(const cString& fileName, std::string& failure) override;
    bool ExportTerrainMapImage(const char* mapName, const cString& fileName, float& strength) override;
    void SaveEntityTemplates() override;
    void SaveSettings() override;
    void SaveScriptSetups() override;
    void SaveSpeechActors() override;
    void SaveGameInterfaceParams(const cString& fileName) override;
    void WriteResourceList(const cString& levelPath) override;
    void WriteInputRecording(const cString& levelPath) override;
    cEditorCtrl* GetEditorControl() override { return &GetEditorCtrl(); }
    cCameraKeyframer* GetCameraKeyframer() override;
    std::vector<cEntity*> GetSelectedEntities() override;
    ISelectionOrderIntake* GetSelectionOrderIntake() override;
    void SelectOnlyEntity(cEntity* entity) override;
    // --- The network game ---
    bool ReloadLevelForNetworkGame(const cString& path) override;
    void SetPlayerTeam(int32_t team) override;
    void EnterGame(const cString& level) override;

    void RemoveFrameTimers();

    cQVEditorFunc m_Commands{*this};
    std::unique_ptr<Platform::Menu> m_OpenDropDown;
    float m_TimeSinceSave = 0.0f;
    bool m_SavingNotAdvised = false;
    bool m_SaveTimeVisible = true;
    tVec3 m_CursorPoint;
};

// Installs the makers of the frame base and of this frame (before either accessor runs).
void InstallLevelEditorFrame();
