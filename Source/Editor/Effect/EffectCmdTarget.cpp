/*
 * Handles the effect editor's commands from menus, accelerators and tool bars. The tables hold the
 * resources, entered once by AddEffectEditorResources, and the ids in them come back through
 * OnCommandMessage. That method passes foreign ids to the base class, answers update queries from
 * the mode's button checks, and hands real presses to Run, which calls the mode, its editor
 * control, the effect system or the property windows. New, Load and Exit first pass
 * MayDropChanges, so a modified effect is given up only after a Yes. Objects are looked up afresh
 * for each command, and most steps do nothing when theirs is absent.
 */
#include "Source/Editor/Effect/EffectCmdTarget.h"

#include <cctype>
#include <string>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Effects/EffectPreview.h"
#include "Libs/Effects/EffectSystem.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Shell/MFCApplication.h"
#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/Resources.h"
#include "Source/Editor/Effect/EffectAppMode.h"
#include "Source/Editor/Effect/EffectEditorBars.h"

namespace
{
using Platform::kMenuItemPopup;
using Platform::kMenuItemSeparator;

// The first number of a row is its depth: rows of depth 1 belong to the last popup of depth 0
// above them, and Shadow and Glow at depth 2 belong to Engine. Popups and separators carry id 0.
// "&Effect properties" sits at depth 0 without the popup flag, so it is a command directly on the
// menu bar. The key names after a tab are only text; the keys work through
// kEffectEditorAcceleratorEntries, so change both together.
constexpr Platform::MenuTemplateItem kEffectEditorMenuItems[] = {
    {0, 0, "&File", kMenuItemPopup},
    {1, kEffectCmdNew, "&New"},
    {1, 0, "", kMenuItemSeparator},
    {1, kEffectCmdLoad, "&Load...\tCtrl+L"},
    {1, kEffectCmdSave, "&Save\tCtrl+S"},
    {1, kEffectCmdSaveAs, "Save &As..."},
    {1, 0, "", kMenuItemSeparator},
    {1, kEffectCmdExit, "&Exit"},
    {0, 0, "Panel", kMenuItemPopup},
    {1, kEffectCmdLevelEditor, "Level Editor\tF5"},
    {1, kEffectCmdGuiEditor, "GUI Editor\tF6"},
    {1, kEffectCmdCutSceneEditor, "CutScene Editor\tF7"},
    {0, 0, "Scene", kMenuItemPopup},
    {1, kEffectCmdClearScene, "&Clear"},
    {1, 0, "", kMenuItemSeparator},
    {1, kEffectCmdLoadBackground, "Load &background..."},
    {1, kEffectCmdLoadModel, "&Load model..."},
    {1, 0, "", kMenuItemSeparator},
    {1, kEffectCmdDeleteModel, "Model &delete\tDel"},
    {0, 0, "&Customize", kMenuItemPopup},
    {1, 40103, "&Settings"},
    {1, 0, "Engine", kMenuItemPopup},
    {2, kEffectCmdShadow, "&Shadow"},
    {2, kEffectCmdGlow, "&Glow"},
    {0, kEffectCmdEffectProperties, "&Effect properties"},
};

// The view's pop-up menu. Its "&Top" carries the id of the options bar's Snap; the menu's owner takes the
// view choices itself.
constexpr Platform::MenuTemplateItem kEffectViewMenuItems[] = {
    {0, 0, "&View", kMenuItemPopup},
    {1, kEffectViewLeft, "&Left"},
    {1, kEffectViewRight, "&Right"},
    {1, kEffectViewFront, "&Front"},
    {1, kEffectViewBack, "&Back"},
    {1, kEffectViewTop, "&Top"},
    {1, kEffectViewBottom, "B&ottom"},
    {1, kEffectViewPerspective, "&Perspective"},
    {1, kEffectViewGame, "&Game"},
    {0, 0, "Scene", kMenuItemPopup},
    {1, kEffectCmdClearScene, "&Clear"},
    {1, 0, "", kMenuItemSeparator},
    {1, kEffectCmdLoadBackground, "Load &background..."},
    {1, kEffectCmdLoadModel, "&Load model..."},
    {1, 0, "", kMenuItemSeparator},
    {1, kEffectCmdDeleteModel, "Model &delete\tDel"},
    {0, 0, "", kMenuItemSeparator},
    {0, kEffectCmdEditorProperties, "&Properties"},
};

// The tool buttons' texts: the status bar's prompt, then the tip.
constexpr Platform::StringEntry kEffectToolTexts[] = {
    {kEffectCmdNew, "New\nNew"},
    {kEffectCmdLoad, "Load\nLoad"},
    {kEffectCmdSave, "Save\nSave"},
    {kEffectCmdSelect, "Select\nSelect"},
    {kEffectCmdMove, "Move\nMove"},
    {kEffectCmdRotate, "Rotate\nRotate"},
    {kEffectCmdScale, "Scale\nScale"},
    {kEffectCmdViewMove, "Move\nMove"},
    {kEffectCmdFov, "FOV\nFOV"},
    {kEffectCmdZoom, "Zoom\nZoom"},
    {kEffectCmdViewRotate, "Rotate\nRotate"},
    {kEffectCmdZoomExtents, "Zoom extents\nZoom extents"},
    {kEffectCmdLock, "Lock/Unlock\nLock/Unlock"},
    {kEffectCmdGrid, "Grid\nGrid"},
    {kEffectCmdSnap, "Snap\nSnap"},
    {kEffectCmdAutoScroll, "Auto scroll\nAuto scroll"},
    {kEffectCmdReferenceSystem, "Reference coordinate system\nReference coordinate system"},
    {kEffectCmdPivot, "Pivot\nPivot"},
};

constexpr uint8_t kFxVk = Platform::kAcceleratorVirtualKey;
constexpr uint8_t kFxCtrl = Platform::kAcceleratorControl;
// Virtual-key codes. The function keys are consecutive, so kFxKeyF5 + 1 is 0x75 (F6) and kFxKeyF5
// + 2 is 0x76 (F7).
constexpr uint16_t kFxKeyDelete = 0x2E;
constexpr uint16_t kFxKeySpace = 0x20;
constexpr uint16_t kFxKeyF5 = 0x74;

// Letters and digits stand as uppercase character constants because their virtual-key codes have
// the same values. Ctrl+1 to Ctrl+4 follow the object tool bar and Ctrl+5 to Ctrl+8 the camera
// bar, which is not the tool numbering: Ctrl+5 sends the view move, tool 5, while Ctrl+6 sends
// FOV, tool 4.
constexpr Platform::AcceleratorEntry kEffectEditorAcceleratorEntries[] = {
    {kFxVk | kFxCtrl, '1', kEffectCmdSelect},
    {kFxVk | kFxCtrl, '2', kEffectCmdMove},
    {kFxVk | kFxCtrl, '3', kEffectCmdRotate},
    {kFxVk | kFxCtrl, '4', kEffectCmdScale},
    {kFxVk | kFxCtrl, '5', kEffectCmdViewMove},
    {kFxVk | kFxCtrl, '6', kEffectCmdFov},
    {kFxVk | kFxCtrl, '7', kEffectCmdZoom},
    {kFxVk | kFxCtrl, '8', kEffectCmdViewRotate},
    {kFxVk | kFxCtrl, 'E', kEffectCmdSnap},
    {kFxVk | kFxCtrl, 'L', kEffectCmdLoad},
    {kFxVk | kFxCtrl, 'Q', kEffectCmdLock},
    {kFxVk | kFxCtrl, 'R', kEffectCmdAutoScroll},
    {kFxVk | kFxCtrl, 'S', kEffectCmdSave},
    {kFxVk | kFxCtrl, 'T', kEffectCmdZoomExtents},
    {kFxVk | kFxCtrl, 'W', kEffectCmdGrid},
    {kFxVk, kFxKeyDelete, kEffectCmdDeleteModel},
    {kFxVk, kFxKeyF5, kEffectCmdLevelEditor},
    {kFxVk, kFxKeyF5 + 1, kEffectCmdGuiEditor},
    {kFxVk, kFxKeyF5 + 2, kEffectCmdCutSceneEditor},
    {kFxVk, kFxKeySpace, kEffectCmdEffectProperties},
};

// The editing tool of each tool command, -1 for any other.
int32_t EditModeOf(uint32_t id)
{
    // Searches ToolCommand backwards, so the pairing of tools and ids is written down in one
    // place. For kEffectCmdFov the loop stops at 4. The bound must grow with the table in
    // ToolCommand, or a new tool would be found neither here nor in IsEffectCommand.
    for (int32_t tool = 0; tool <= 7; ++tool)
        if (ToolCommand(tool) == id)
            return tool;
    return -1;
}

// Decides which ids OnCommandMessage keeps. The list has to match the cases of Run: an id handled
// there but left out here would go to the base class and never reach Run, and an id listed only
// here would look handled on update while Run refuses it.
bool IsEffectCommand(uint32_t id)
{
    if (EditModeOf(id) >= 0)
        return true;
    switch (id)
    {
    case kEffectCmdNew:
    case kEffectCmdLoad:
    case kEffectCmdSave:
    case kEffectCmdSaveAs:
    case kEffectCmdExit:
    case kEffectCmdLevelEditor:
    case kEffectCmdGuiEditor:
    case kEffectCmdCutSceneEditor:
    case kEffectCmdEffectProperties:
    case kEffectCmdEditorProperties:
    case kEffectCmdZoomExtents:
    case kEffectCmdLock:
    case kEffectCmdGrid:
    case kEffectCmdSnap:
    case kEffectCmdAutoScroll:
    case kEffectCmdEditorFlag:
    case kEffectCmdHeadLight:
    case kEffectCmdReferenceSystem:
    case kEffectCmdPivot:
    case kEffectCmdClearScene:
    case kEffectCmdLoadBackground:
    case kEffectCmdLoadModel:
    case kEffectCmdDeleteModel:
    case kEffectCmdShadow:
    case kEffectCmdGlow: return true;
    default: return false;
    }
}

// Owner window for the file choosers and message boxes. Without an application or a main frame it
// gives kNoWindow, so callers need no check of their own.
Platform::WindowId EffectMainWindow()
{
    cMFCApplication* application = GetMFCApplication();
    cMainFrame* frame = application != nullptr ? application->GetMainFrame() : nullptr;
    return frame != nullptr ? frame->GetHandle() : Platform::kNoWindow;
}

// Called after New and Load have replaced the effect data, so that property windows opened on the
// effect system do not go on showing the former contents.
void RefreshEffectWindows()
{
    if (cEffectSystem* system = cEffectSystem::GetSystem())
        GetPropertyWindowManager().RefreshObject(system);
}

// On true, path holds the chosen file. On false the callers leave at once, so nothing may be
// changed before this call that a cancelled choice should have kept.
bool ChooseEffectPath(bool save, const char* filter, std::string& path)
{
    return Platform::ChooseFile(save, EffectMainWindow(), "", filter, "", path);
}

} // namespace

void AddEffectEditorResources()
{
    Platform::ResourceSet& resources = Platform::GetResources();
    // The editor menu stands for the whole set: once it is found, everything below was entered by
    // an earlier call, and a repeated call changes nothing.
    if (resources.FindMenu(kEffectEditorMenu) != nullptr)
        return;
    resources.AddMenu(kEffectEditorMenu, kEffectEditorMenuItems);
    resources.AddMenu(kEffectEditorViewMenu, kEffectViewMenuItems);
    resources.AddAccelerators(kEffectEditorAccelerators, kEffectEditorAcceleratorEntries);
    resources.AddStrings(kEffectToolTexts);
    // The bar ids are those of kEffectEditorToolBars, and CreateEditorToolBar looks the layouts up
    // by them. A new bar needs its id in both places.
    resources.AddToolBar(29002, Platform::ToolBarTemplate{16, 15, {kEffectCmdNew, kEffectCmdLoad, kEffectCmdSave}});
    resources.AddToolBar(29004, Platform::ToolBarTemplate{16, 15, {kEffectCmdViewMove, kEffectCmdFov, kEffectCmdZoom,
                                                                   kEffectCmdViewRotate}});
    resources.AddToolBar(29007, Platform::ToolBarTemplate{16, 15, {kEffectCmdSelect, kEffectCmdMove, kEffectCmdRotate,
                                                                   kEffectCmdScale}});
    resources.AddToolBar(29011, Platform::ToolBarTemplate{16, 15, {kEffectCmdLock, kEffectCmdGrid, kEffectCmdSnap,
                                                                   kEffectCmdAutoScroll, kEffectCmdEditorFlag,
                                                                   kEffectCmdHeadLight}});
    resources.AddToolBar(29012, Platform::ToolBarTemplate{16, 15, {kEffectCmdZoomExtents}});
}

// Only a dot after the last slash or backslash starts an extension. "boom.FX" comes back
// unchanged, "boom.txt" becomes "boom.txt.fx", and "v1.2/boom" becomes "v1.2/boom.fx" because its
// dot belongs to the folder.
std::string WithEffectExtension(std::string path)
{
    const size_t dot = path.find_last_of('.');
    const size_t separator = path.find_last_of("\\/");
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
    {
        std::string extension = path.substr(dot + 1);
        // The cast to unsigned char is needed: std::tolower is undefined for negative values other
        // than EOF, which a signed char gives for non-ASCII letters. Only the copy is lowered, so
        // the path keeps its own case.
        for (char& c : extension)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (extension == "fx")
            return path;
    }
    return path + ".fx";
}

// True means the command was found here, which holds for locate and update queries as well as for
// presses. Only kCommandNotify, or a selection change of the two combo boxes, runs anything; the
// other codes must have no effect, since they arrive without the user choosing a command.
bool cEffectCmdTarget::OnCommandMessage(uint32_t id, int32_t code, Platform::CommandUpdate* update)
{
    if (!IsEffectCommand(id))
        return Platform::CommandTarget::OnCommandMessage(id, code, update);
    // The combo boxes send their selection change; their other notices change nothing.
    if (id == kEffectCmdReferenceSystem || id == kEffectCmdPivot)
        return code == Platform::kComboSelectionChange ? Run(id) : true;
    if (code == Platform::kCommandNotify)
        return Run(id);
    // The buttons' checks are the mode's, set as the values change: the update pass gives them back as they
    // are, and asks every pass.
    if (code == Platform::kCommandLocate && update != nullptr)
        update->MarkUncacheable();
    // A negative check means the mode has no state to give for this id, and the item is left as it
    // is.
    if (code == Platform::kCommandUpdate && update != nullptr)
        if (const int32_t check = cEffectAppMode::GetInstance()->GetButtonCheck(id); check >= 0)
            update->SetCheck(check);
    return true;
}

// Exclusive or flips just the given bit and leaves the other render flags alone, so the same
// command switches the feature on and off. With neither a test word nor a renderer it does
// nothing.
void cEffectCmdTarget::ToggleRenderFlag(uint32_t flag)
{
    if (m_TestFlags != nullptr)
        *m_TestFlags ^= flag;
    else if (g_Engine != nullptr)
        if (cTRender* render = g_Engine->GetRenderer())
            render->m_RenderFlags ^= flag;
}

// Without a system, a preview or a modification there is nothing to lose, so it returns true and
// shows no box. Any answer but Yes counts as a refusal.
bool cEffectCmdTarget::MayDropChanges()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (system == nullptr || system->GetEffectPreview() == nullptr || !system->GetEffectPreview()->IsModified())
        return true;
    return Platform::ShowMessageBox(EffectMainWindow(), kEffectQuestionText, kEffectQuestionCaption,
                                    Platform::kBoxYesNo | Platform::kBoxIconWarning) == Platform::kAnswerYes;
}

void cEffectCmdTarget::New()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (system == nullptr || !MayDropChanges())
        return;
    // Forgetting the file along with the effects matters: otherwise the next Save would write the
    // new effect over the old file instead of asking for a name through SaveAs.
    system->ClearEffectBases();
    system->ForgetEffectFile();
    RefreshEffectWindows();
}

void cEffectCmdTarget::Load()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (system == nullptr || !MayDropChanges())
        return;
    std::string path;
    if (!ChooseEffectPath(false, kEffectFileFilter, path))
        return;
    // Both ways out, refusing the question and cancelling the chooser, lie above this line, so the
    // current effects and their file name survive either one.
    system->ClearEffectBases();
    system->ForgetEffectFile();
    system->LoadEffectFile(cString(path.c_str()));
    RefreshEffectWindows();
}

void cEffectCmdTarget::Save()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (system == nullptr)
        return;
    // An effect that has no file yet needs a name first, so this goes through the chooser in
    // SaveAs.
    if (system->GetEffectFile().IsEmpty())
        SaveAs();
    else
        SaveEffectFileOrSay(*system, system->GetEffectFile());
}

void cEffectCmdTarget::SaveAs()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (system == nullptr)
        return;
    std::string path = system->GetEffectFile().GetText();
    if (!ChooseEffectPath(true, kEffectFileFilter, path))
        return;
    // The extension is completed after the choice, so a typed "boom" is written as "boom.fx" and
    // fits the chooser's *.fx filter at the next Load.
    SaveEffectFileOrSay(*system, cString(WithEffectExtension(path).c_str()));
}

void cEffectCmdTarget::SaveEffectFileOrSay(cEffectSystem& system, const cString& path)
{
    // A write that fails (a full disk) kept the old file; the person must not take it for saved.
    if (!system.SaveEffectFile(path))
        Platform::ShowMessageBox(EffectMainWindow(), std::string("The effects could not be saved to ") + path.GetText(),
                                 kEffectSaveFailedCaption, Platform::kBoxOk | Platform::kBoxIconError);
}

void cEffectCmdTarget::Exit()
{
    // Must come before the frame is destroyed, while a No can still keep the editor open.
    if (!MayDropChanges())
        return;
    cMFCApplication* application = GetMFCApplication();
    if (cMainFrame* frame = application != nullptr ? application->GetMainFrame() : nullptr)
        frame->DestroyWindow();
}

void cEffectCmdTarget::ZoomExtents()
{
    cEditorCtrl* control = cEffectAppMode::GetInstance()->GetEditorCtrl();
    if (control == nullptr)
        return;
    // With nothing selected there is nothing to fit, so the view is aimed at the origin instead.
    if (!control->GetSelection().empty())
        control->ZoomToSelection();
    else
        control->SetViewTarget(tVec3(0.0f, 0.0f, 0.0f));
}

bool cEffectCmdTarget::Run(uint32_t id)
{
    cEffectAppMode* mode = cEffectAppMode::GetInstance();
    cEditorCtrl* control = mode->GetEditorCtrl();
    cEffectSystem* system = cEffectSystem::GetSystem();
    // The eight tool commands share one path, with the tool number as the argument:
    // kEffectCmdRotate gives SetTool(2). They have no cases in the switch below.
    if (const int32_t editMode = EditModeOf(id); editMode >= 0)
    {
        mode->SetTool(editMode);
        return true;
    }
    // Each case breaks to the final true, even when a missing object or a cancelled dialog left
    // nothing done: the result says whether the id is known, not whether the command succeeded.
    switch (id)
    {
    case kEffectCmdNew: New(); break;
    case kEffectCmdLoad: Load(); break;
    case kEffectCmdSave: Save(); break;
    case kEffectCmdSaveAs: SaveAs(); break;
    case kEffectCmdExit: Exit(); break;
    case kEffectCmdLevelEditor:
        if (cApplication* application = GetApplication())
            application->SetAppMode(1, cString());
        break;
    // No GUI or cut-scene editor is built into this program.
    case kEffectCmdGuiEditor:
    case kEffectCmdCutSceneEditor: break;
    case kEffectCmdEffectProperties:
        if (system != nullptr)
            GetPropertyWindowManager().OpenWindow(cString(cEffectAppMode::kEffectWindow), system);
        break;
    case kEffectCmdEditorProperties:
        GetPropertyWindowManager().OpenWindow(cString(cEffectAppMode::kEditorWindow), mode);
        break;
    case kEffectCmdZoomExtents: ZoomExtents(); break;
    case kEffectCmdLock: mode->SetLocked(!mode->GetLocked()); break;
    case kEffectCmdGrid: mode->SetGrid(!mode->GetGrid()); break;
    case kEffectCmdSnap: mode->SetSnap(!mode->GetSnap()); break;
    case kEffectCmdAutoScroll: mode->SetAutoScroll(!mode->GetAutoScroll()); break;
    case kEffectCmdEditorFlag: mode->SetServerEditorFlag(!mode->GetServerEditorFlag()); break;
    case kEffectCmdHeadLight: mode->SetHeadLight(!mode->GetHeadLight()); break;
    case kEffectCmdReferenceSystem: mode->OnRefCoordSysChanged(); break;
    case kEffectCmdPivot: mode->OnPivotChanged(); break;
    case kEffectCmdClearScene:
        mode->ClearScene();
        // The background model is set through the control, not the mode, so clearing the mode's
        // scene needs this second step.
        if (control != nullptr)
            control->SetBackgroundModel(cString());
        break;
    case kEffectCmdLoadBackground:
    case kEffectCmdLoadModel:
    {
        std::string path;
        // Background and model share the chooser and its filter; the id decides afterwards who
        // receives the path.
        if (!ChooseEffectPath(false, kModelFileFilter, path))
            break;
        if (id == kEffectCmdLoadModel)
            mode->LoadSceneModel(cString(path.c_str()));
        else if (control != nullptr)
            control->SetBackgroundModel(cString(path.c_str()));
        break;
    }
    case kEffectCmdDeleteModel: mode->DeleteSelectedModels(); break;
    case kEffectCmdShadow: ToggleRenderFlag(kRenderShadows); break;
    case kEffectCmdGlow: ToggleRenderFlag(kRenderGlow); break;
    default: return false;
    }
    return true;
}
