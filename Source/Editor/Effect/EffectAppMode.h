// cEffectAppMode: the special-effect editor as application mode 2. Entering it puts the effect server in
// editor mode (and sets the editor flag), so that the server's frame serves the effect preview alone; leaving
// clears both switches, removes every live effect and writes the editor's settings file. The preview is drawn
// in a small scene of the mode's own (the loaded models, the effect) through its editor control, whose frame
// event runs the preview: at the slider's time, or while playing on the play clock looping over the slider's
// range. The clock is the real one, or in a run of set frames ("-frames") the drawn frames, 1/25 s each. Its
// command target, time-slider bar and status bar are its own. One instance, made on first use; its deletion is
// entered in the exit list. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Libs/Engine/Shell/AppMode.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TNode.h"
#include "Platform/Ui/WindowTypes.h"

namespace Platform
{
class AcceleratorTable;
class ComboBoxControl;
class Menu;
class StatusBar;
class ToolBar;
} // namespace Platform

class cEditorCtrl;
class cEffectCmdTarget;
class cEffectPreview;
class cEffectSystem;
class cInfFile;
class cMainFrame;
class cTimeSliderBar;
class cTScene;
class cRoutedMessage;

// The rating shown after the particle count.
struct sParticleRating
{
    const char* text;
    uint32_t colour;
};
sParticleRating RateParticleCount(int32_t count);
// " Particles: N" and the rating.
cString FormatParticleText(int32_t count);
// The play clock's time t (seconds since play began, less the range's start) within the range [min, max]:
// looped over it and clamped into it; a range of no width (or not a number) shows min.
float LoopPlayTime(float t, float min, float max);

// The twelve "Matrix" values of a local matrix (its first three columns, column by column) and back: the
// fourth column reads as 0, 0, 0, 1. False, and the matrix untouched, unless there are twelve finite values.
void MatrixToSettingsValues(const tMatrix4& matrix, float (&values)[12]);
bool MatrixFromSettingsValues(const float* values, int32_t count, tMatrix4& matrix);

class cEffectAppMode : public IAppMode
{
public:
    QV_DECLARE_DESCRIPTOR(cEffectAppMode)

    static constexpr float kFrameSeconds = 1.0f / 25.0f;
    static constexpr const char* kSettingsFileName = "Gfx\\Effects\\EffectEditor.inf";
    static constexpr const char* kEffectWindow = "EFFECTSYSTEM";
    static constexpr const char* kEditorWindow = "EFFECTEDITOR";
    static constexpr const char* kModelSection = "Scene : Model";
    // The editor control's events this mode listens to.
    static constexpr int32_t kFrameEvent = 2;
    static constexpr int32_t kListenedEvents[] = {2, 5, 6, 15, 9, 18, 38};

    static cEffectAppMode* GetInstance();
    cEffectAppMode();
    ~cEffectAppMode() override;

    void Render() override;
    void Frame() override {}
    // Ignores the name (the run option's template is named by ShowTemplate).
    void Enter(const cString& name) override;
    void Leave() override;
    void Start() override;
    void Stop() override;

    // The run option "-effect NAME": the preview shows that template and plays it.
    void ShowTemplate(const cString& name);

    // Reflected properties.
    const cString& GetFileName() const { return m_FileName; }
    void SetFileName(const cString& name) { m_FileName = name; }
    bool GetVisibleEffectProperty() const { return m_VisibleEffectProperty; }
    void SetVisibleEffectProperty(bool visible) { m_VisibleEffectProperty = visible; }
    bool GetVisibleEditorProperty() const { return m_VisibleEditorProperty; }
    void SetVisibleEditorProperty(bool visible) { m_VisibleEditorProperty = visible; }
    // Made on first use.
    cEditorCtrl* GetEditorCtrl() const;
    // A different control destroys the old one.
    void SetEditorCtrl(cEditorCtrl* control);

    // The preview clock.
    void PlayPreview();
    void StopPreview();
    bool IsPlaying() const { return m_PreviewPlaying; }
    // The time the preview shows while not playing (the slider's).
    float GetManualTime() const { return m_ManualTime; }
    void SetManualTime(float time) { m_ManualTime = time; }
    // The editor control's frame event, inside the view: the server runs at the frame's time and draws.
    void OnFrame();
    // The slider's range from the previewed effect's template (server message 1; message 0 for that
    // template only).
    void OnPreviewChanged();
    void OnEffectBaseChanged(const cObject* effectBase);
    void OnPreviewMessage(cRoutedMessage* message);
    void OnEffectBaseMessage(cRoutedMessage* message);
    // Seconds; tests set their own.
    void SetClockForTests(std::function<double()> clock) { m_Clock = std::move(clock); }
    // The play clock counts the drawn frames, kFrameSeconds each.
    void SetFrameClock(bool frames) { m_FrameClock = frames; }
    double ReadClock() const;

    cTimeSliderBar& GetSliderBar() { return *m_Slider; }
    // The standard indicators' bar, made by Start, shown while the mode is entered; null before Start.
    Platform::StatusBar* GetStatusBar() const { return m_StatusBar.get(); }
    cEffectCmdTarget& GetCommandTarget() { return *m_Commands; }
    // The last text drawn in the view's corner, with its colour.
    const cString& GetParticleText() const { return m_ParticleText; }

    // The editing tool (0 select, 1 move, 2 rotate, 3 scale, 4 FOV, 5 view move, 6 zoom, 7 view rotate): its
    // button checked and the other tools' bar cleared, the control in the tool's idle mouse mode. The current
    // tool again changes nothing.
    void SetTool(int32_t tool);
    int32_t GetEditMode() const { return m_CurrentTool; }
    void ApplyIdleMouseMode();
    // The editor control's press (events 6, 15), release (5) and context-menu (9, 18, 38) events. With the
    // lock off, an object tool pressed anywhere but on a selected object selects instead.
    void OnToolPress();
    void OnToolRelease();
    void ShowContextMenu();

    // The toggles: each setter keeps the value and sets its options button's check.
    void SetLocked(bool on);
    bool GetLocked() const;
    void SetSnap(bool on);
    bool GetSnap() const;
    void SetGrid(bool on);
    bool GetGrid() const;
    // Re-applies the idle mouse mode.
    void SetAutoScroll(bool on);
    bool GetAutoScroll() const { return m_AutoScroll; }
    void SetHeadLight(bool on);
    bool GetHeadLight() const { return m_HeadLightOn; }
    // Follows the camera; drawn with the preview while on.
    const tRefPtr<cTLight>& GetHeadLightNode() const { return m_HeadLight; }
    void SetServerEditorFlag(bool on);
    bool GetServerEditorFlag() const;

    // The combo boxes' new choices: the control's reference coordinate system and pivot.
    void OnRefCoordSysChanged();
    void OnPivotChanged();

    // The five tool bars (file, object tools, camera tools, zoom, options) at the frame's top with the
    // options bar's two combo boxes and the first checks. Start makes them; once.
    void CreateBars(cMainFrame& frame);
    // Null before CreateBars.
    Platform::ToolBar* GetToolBar(int32_t bar) const;
    Platform::ComboBoxControl* GetRefCoordSysCombo() const { return m_RefCoordSysCombo.get(); }
    Platform::ComboBoxControl* GetPivotCombo() const { return m_PivotCombo.get(); }
    // The check of the command's button, -1 when no bar holds it.
    int32_t GetButtonCheck(uint32_t command) const;
    // Takes the bars and boxes down (before their frame goes).
    void DestroyBars();
    // What lies under the pointer for a press; tests give their own.
    void SetPickForTests(std::function<tRefPtr<cTNode>()> pick) { m_Pick = std::move(pick); }

    // The scene: models loaded under their names, placed on the point under the mouse.
    tRefPtr<cTNode> AddSceneModel(const cString& name);
    void LoadSceneModel(const cString& name) { AddSceneModel(name); }
    void DeleteSelectedModels();
    void ClearScene();
    cTScene& GetSceneList();
    const std::vector<tRefPtr<cTNode>>& GetSceneModels() const { return m_SceneModels; }

    // The settings file: the editor, the preview, the scene's models. Loading a missing file, or a section
    // that is not what its place says, keeps the defaults; saving writes the whole file or leaves the old one.
    void LoadEditorSettings();
    bool SaveEditorSettings();
    void ReadEditorSettings(cInfFile& file);
    void SetSettingsFileName(const cString& name) { m_SettingsFileName = name; }
    const cString& GetSettingsFileName() const { return m_SettingsFileName; }

    int32_t GetEnterCount() const { return m_Entered; }
    // The handlers' calls: context menus asked for, tool presses and releases, restarts on wrapping round.
    int32_t GetContextMenuCount() const { return m_ContextMenus; }
    int32_t GetToolEventCount() const { return m_ToolEvents; }
    int32_t GetRestartCount() const { return m_Restarts; }
    int32_t GetLeaveCount() const { return m_Left; }
    // The time the last frame showed.
    float GetPreviewTime() const { return m_Time; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    struct cView;
    void MakeControl();
    void ListenToControl();
    void StopListeningToControl();
    void ActivateControl();
    void SetButtonCheck(uint32_t command, bool on);
    void ShowBars(bool show);
    // The time this frame shows: the slider's, or the play clock's looped over the play range.
    void AdvanceClock();
    // "FileName" into the server, when it names a file; false for no name.
    bool LoadNamedEffectFile();

    cString m_FileName;
    bool m_VisibleEffectProperty = true;
    bool m_VisibleEditorProperty = false;
    cEditorCtrl* m_Ctrl = nullptr;

    std::unique_ptr<cEffectCmdTarget> m_Commands;
    std::unique_ptr<cTimeSliderBar> m_Slider;
    std::unique_ptr<Platform::StatusBar> m_StatusBar;
    std::unique_ptr<Platform::Menu> m_Menu;
    std::unique_ptr<Platform::AcceleratorTable> m_Accelerators;
    cString m_SettingsFileName{kSettingsFileName};
    std::unique_ptr<cView> m_View;
    std::vector<tRefPtr<cTNode>> m_SceneModels;
    int32_t m_CurrentTool = 0;
    bool m_AutoScroll = true;
    bool m_HeadLightOn = true;
    tRefPtr<cTLight> m_HeadLight;
    std::unique_ptr<Platform::ToolBar> m_Bars[5];
    std::unique_ptr<Platform::ComboBoxControl> m_RefCoordSysCombo;
    std::unique_ptr<Platform::ComboBoxControl> m_PivotCombo;
    // The window the bars were made in: the pop-up menu's owner without an application.
    Platform::WindowId m_BarFrame = Platform::kNoWindow;
    std::function<tRefPtr<cTNode>()> m_Pick;
    bool m_PreviewPlaying = false;
    double m_PlayStartTime = 0.0;
    float m_LastPlayTime = 0.0f;
    float m_ManualTime = 0.0f;
    std::function<double()> m_Clock;
    bool m_FrameClock = false;
    std::vector<class cEventListener*> m_Listeners;
    cString m_ParticleText;
    int32_t m_ToolEvents = 0;
    int32_t m_ContextMenus = 0;
    int32_t m_Restarts = 0;

    int32_t m_Entered = 0;
    int32_t m_Left = 0;
    int32_t m_Frames = 0;
    float m_Time = 0.0f;
    // The server's camera on entry, given back on leaving.
    tRefPtr<cTCamera> m_GameCamera;
};
