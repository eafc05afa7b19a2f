// cQVHotKeys: the in-game shortcut keys. The layout's screen "ShortCuts" names an action per shortcut entry
// and lists its keys; BindShortcuts attaches one member per action, by exact name, to every entry of that
// name (event 19, on release; the camera keys 18, while held). The developer actions are bound only when the
// settings hold "debug/" "FoldenWicker" other than 0, read once at binding. Actions that change the world
// outside the lock step (the cheats) do nothing in a multiplayer game. Owned by the in-game interface; its
// handlers are withdrawn when it dies. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"

class cIngameUI;
class cVitrelScreen;

// The screen of the in-game shortcut entries.
inline constexpr const char* kShortcutScreenName = "ShortCuts";
inline constexpr const char* kPauseSound = "Sounds/Interface/Pause.wav";
inline constexpr const char* kUnpauseSound = "Sounds/Interface/UnPause.wav";

// The speed text: the format's first floating conversion takes the speed, "%%" is one %, every other
// conversion and any text stay as written (a language file is no trusted format).
cWString FormatSpeedText(const cWString& format, float speed);

// Whether the developers' switch is set: the setting exists and is not 0; it is never made.
bool IsDeveloperSwitchOn();

// A quick save's description as the quick load reads it ("Save/*.desc": "Info" "Type" and "Number").
struct sQuickSaveCandidate
{
    cString FileName;
    cString Text;
};
// The quick save to load: of the readable descriptions of Type 2 the one with the largest Number (a later
// one of an equal Number wins); a description that cannot be read, lacks an entry, or gives a Type or a
// Number no 32-bit integer holds is skipped, and a negative Number never chosen. -1: none.
int32_t ChooseQuickSave(const tArray<sQuickSaveCandidate>& candidates);
// The descriptions of the folder ("Save/"), file names as the folder gives them.
tArray<sQuickSaveCandidate> ReadQuickSaveCandidates(const cString& folder);

// How the quick load starts the save it chose (the program's start of a saved game); false when it could not.
// Without one the game loads it, activates its world and plays.
using tSavedGameStarter = bool (*)(const cString& descPath);
void SetSavedGameStarter(tSavedGameStarter starter);
// The starter set; null for none (the load menu starts its saves with it too).
tSavedGameStarter GetSavedGameStarter();

class cQVHotKeys : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cQVHotKeys)

    // Speed steps: x2 while below the most, x0.5 while above the least.
    static constexpr float kMostSpeed = 8.0f;
    static constexpr float kLeastSpeed = 0.25f;
    static constexpr float kRotateStep = 0.2f;
    static constexpr float kPitchStep = 0.1f;
    static constexpr float kZoomInFactor = 0.85f;
    static constexpr float kZoomOutFactor = 1.176f;
    static constexpr int32_t kGroupCount = 10;
    static constexpr int32_t kCommandButtonCount = 12;

    explicit cQVHotKeys(cIngameUI* ui = nullptr);
    ~cQVHotKeys() override;
    cQVHotKeys(const cQVHotKeys&) = delete;
    cQVHotKeys& operator=(const cQVHotKeys&) = delete;

    virtual void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetEnabled() const { return m_Enabled; }

    // Binds every action to the entries of "ShortCuts" (nothing without the screen); once.
    void BindShortcuts();
    bool IsDebugBound() const { return m_DebugBound; }

    void InGameMenu();
    void SaveResources();
    void DebugMode();
    void ToggleEmperorMode();
    void ToggleNoDamageMode();
    void ToggleGodMode();
    void ToggleShowWaypoints();
    void IncreaseSpeed();
    void DecreaseSpeed();
    void Pause();
    void Objectives();
    void Hints();
    void MessageFocus();
    void ShowControls();
    void ScreenShotMode();
    void ToggleScript();
    void WindowsPointer();
    void ToggleAI();
    void TestEvent();
    void TestEvent2();
    void PropertyWindow();
    void TimerDebugWindow();
    void ToggleShowVisionRange();
    void QuickSave();
    void QuickLoad();
    void MultiChatAll();
    void MultiChatTeam();
    void SelectAll();
    void SelectVisible();
    void ScreenShot();
    void CameraRotateLeft();
    void CameraRotateRight();
    void CameraPitchUp();
    void CameraPitchDown();
    void CameraZoomIn();
    void CameraZoomOut();
    void SetSelectionGroup(uint32_t n);
    void RecallSelectionGroup(uint32_t n);
    void AddSelectionGroup(uint32_t n);
    void CommandButton(uint32_t n);

    // Whether the local player may pause or change the speed of the multiplayer game: the setup's mode 0 the
    // host only, 1 everybody, any other nobody.
    static bool MayChangePauseAndSpeed(int32_t mode, bool hosting);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void ChangeSpeed(float factor);
    void ToggleCheat(bool (*get)(), void (*set)(bool), const char* tag);
    void SelectOwn(bool visibleOnly);
    void DetachHandlers();

    cIngameUI* m_UI = nullptr;
    bool m_Enabled = false;
    bool m_Bound = false;
    bool m_DebugBound = false;
};
