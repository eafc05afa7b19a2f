// cEffectCmdTarget: where every command of the effect editor's menu (29000), accelerators (29001) and tool
// bars arrives while its mode is current: the effect file (new, load, save, save as, exit), the switch to
// the level editor, the property windows of the effect data and of the editor, the editing modes, zoom,
// the six toggles, the preview scene and the renderer's shadow and glow. It holds nothing: each command
// goes to the mode (GetInstance), the effect server, the mode's editor control, the property windows or
// the application. The effect editor's menu, accelerators and tool-bar layouts are entered as resources
// with AddEffectEditorResources. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Ui/MessageMap.h"

class cEffectSystem;
class cString;

// Command ids.
enum eEffectCommand : uint32_t
{
    kEffectCmdNew = 29506,
    kEffectCmdLoad = 29502,
    kEffectCmdSave = 29507,
    kEffectCmdSaveAs = 29504,
    kEffectCmdExit = 29505,
    kEffectCmdLevelEditor = 29518,
    kEffectCmdGuiEditor = 29519,
    kEffectCmdCutSceneEditor = 29520,
    kEffectCmdEffectProperties = 29511,
    kEffectCmdEditorProperties = 29434,
    kEffectCmdSelect = 29407,
    kEffectCmdMove = 29408,
    kEffectCmdRotate = 29409,
    kEffectCmdScale = 29410,
    kEffectCmdViewMove = 29421,
    kEffectCmdFov = 29422,
    kEffectCmdZoom = 29423,
    kEffectCmdViewRotate = 29424,
    kEffectCmdZoomExtents = 29414,
    kEffectCmdLock = 29438,
    kEffectCmdGrid = 29439,
    kEffectCmdSnap = 29430,
    kEffectCmdAutoScroll = 29437,
    kEffectCmdEditorFlag = 29517,
    kEffectCmdHeadLight = 29522,
    kEffectCmdReferenceSystem = 29201,
    kEffectCmdPivot = 29202,
    kEffectCmdClearScene = 29516,
    kEffectCmdLoadBackground = 29515,
    kEffectCmdLoadModel = 29513,
    kEffectCmdDeleteModel = 29514,
    kEffectCmdShadow = 29524,
    kEffectCmdGlow = 29525,
};

// The view's pop-up menu's view choices.
enum eEffectViewChoice : uint32_t
{
    kEffectViewLeft = 29426,
    kEffectViewRight = 29427,
    kEffectViewFront = 29428,
    kEffectViewBack = 29429,
    kEffectViewTop = 29430,
    kEffectViewBottom = 29431,
    kEffectViewPerspective = 29432,
    kEffectViewGame = 29433,
};

constexpr uint32_t kEffectEditorMenu = 29000;
constexpr uint32_t kEffectEditorViewMenu = 29010;
constexpr uint32_t kEffectEditorAccelerators = 29001;
// The tool-bar layouts: file, camera, object tools, options, zoom.
constexpr uint32_t kEffectEditorToolBars[] = {29002, 29004, 29007, 29011, 29012};
constexpr const char* kEffectFileFilter = "Effect Files (*.fx)|*.fx|";
constexpr const char* kModelFileFilter = "Model Files (*.bmod;*.drs)|*.bmod;*.drs|";
constexpr const char* kEffectQuestionText = "Are you sure?";
constexpr const char* kEffectQuestionCaption = "Veltramoor Effect System v1.1";
constexpr const char* kEffectSaveFailedCaption = "Error";

// Enters menu 29000, the view's pop-up menu 29010, accelerators 29001, the tool-bar layouts and the buttons'
// texts once.
void AddEffectEditorResources();

// The path Save As writes: "." and "fx" appended unless the extension is "fx" in any case.
std::string WithEffectExtension(std::string path);

class cEffectCmdTarget : public Platform::CommandTarget
{
public:
    bool OnCommandMessage(uint32_t id, int32_t code, Platform::CommandUpdate* update) override;
    // Runs a command; false for an id that is not the effect editor's.
    bool Run(uint32_t id);

    void New();
    void Load();
    void Save();
    void SaveAs();
    void Exit();
    void ZoomExtents();
    // The word Shadow and Glow toggle: the renderer's feature flags, or the one given (null: the renderer's).
    void SetRenderFlagsForTests(uint32_t* flags) { m_TestFlags = flags; }

private:
    // Saves, and tells the person in a box when the file could not be written.
    static void SaveEffectFileOrSay(cEffectSystem& system, const cString& path);
    // Whether a changed effect may be dropped: asks only while it is changed.
    bool MayDropChanges();
    void ToggleRenderFlag(uint32_t flag);

    uint32_t* m_TestFlags = nullptr;
};
