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

namespace
{
using Platform::kMenuItemPopup;

constexpr Platform::MenuTemplateItem kEffectEditorMenuItems[] = {
    {0, 0, "&File", kMenuItemPopup},
    {1, kEffectCmdNew, "&New"},
    {1, kEffectCmdLoad, "&Load...\tCtrl+L"},
    {1, kEffectCmdSave, "&Save\tCtrl+S"},
    {1, kEffectCmdSaveAs, "Save &As..."},
    {1, kEffectCmdExit, "&Exit"},
    {0, 0, "Panel", kMenuItemPopup},
    {1, kEffectCmdLevelEditor, "Level Editor\tF5"},
    {1, kEffectCmdGuiEditor, "GUI Editor\tF6"},
    {1, kEffectCmdCutSceneEditor, "CutScene Editor\tF7"},
    {0, 0, "Scene", kMenuItemPopup},
    {1, kEffectCmdClearScene, "&Clear"},
    {1, kEffectCmdLoadBackground, "Load &background..."},
    {1, kEffectCmdLoadModel, "&Load model..."},
    {1, kEffectCmdDeleteModel, "Model &delete\tDel"},
    {0, 0, "&Customize", kMenuItemPopup},
    {1, 40103, "&Settings"},
    {1, 0, "Engine", kMenuItemPopup},
    {2, kEffectCmdShadow, "&Shadow"},
    {2, kEffectCmdGlow, "&Glow"},
    {0, kEffectCmdEffectProperties, "&Effect properties"},
};

constexpr uint8_t kFxVk = Platform::kAcceleratorVirtualKey;
constexpr uint8_t kFxCtrl = Platform::kAcceleratorControl;
constexpr uint16_t kFxKeyDelete = 0x2E;
constexpr uint16_t kFxKeySpace = 0x20;
constexpr uint16_t kFxKeyF5 = 0x74;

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

// The editing mode of each mode command: the camera bar's buttons run Move, FOV, Zoom, Rotate, but FOV is
// mode 4 and view Move mode 5.
int32_t EditModeOf(uint32_t id)
{
    switch (id)
    {
    case kEffectCmdSelect: return 0;
    case kEffectCmdMove: return 1;
    case kEffectCmdRotate: return 2;
    case kEffectCmdScale: return 3;
    case kEffectCmdFov: return 4;
    case kEffectCmdViewMove: return 5;
    case kEffectCmdZoom: return 6;
    case kEffectCmdViewRotate: return 7;
    default: return -1;
    }
}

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
    case kEffectCmdSecondSwitch:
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

Platform::WindowId EffectMainWindow()
{
    cMFCApplication* application = GetMFCApplication();
    cMainFrame* frame = application != nullptr ? application->GetMainFrame() : nullptr;
    return frame != nullptr ? frame->GetHandle() : Platform::kNoWindow;
}

void RefreshEffectWindows()
{
    if (cEffectSystem* system = cEffectSystem::GetSystem())
        GetPropertyWindowManager().RefreshObject(system);
}

bool ChooseEffectPath(bool save, const char* filter, std::string& path)
{
    return Platform::ChooseFile(save, EffectMainWindow(), "", filter, "", path);
}

} // namespace

void AddEffectEditorResources()
{
    Platform::ResourceSet& resources = Platform::GetResources();
    if (resources.FindMenu(kEffectEditorMenu) != nullptr)
        return;
    resources.AddMenu(kEffectEditorMenu, kEffectEditorMenuItems);
    resources.AddAccelerators(kEffectEditorAccelerators, kEffectEditorAcceleratorEntries);
    resources.AddToolBar(29002, Platform::ToolBarTemplate{16, 15, {kEffectCmdNew, kEffectCmdLoad, kEffectCmdSave}});
    resources.AddToolBar(29004, Platform::ToolBarTemplate{16, 15, {kEffectCmdViewMove, kEffectCmdFov, kEffectCmdZoom,
                                                                   kEffectCmdViewRotate}});
    resources.AddToolBar(29007, Platform::ToolBarTemplate{16, 15, {kEffectCmdSelect, kEffectCmdMove, kEffectCmdRotate,
                                                                   kEffectCmdScale}});
    resources.AddToolBar(29011, Platform::ToolBarTemplate{16, 15, {kEffectCmdLock, kEffectCmdGrid, kEffectCmdSnap,
                                                                   kEffectCmdAutoScroll, kEffectCmdEditorFlag,
                                                                   kEffectCmdSecondSwitch}});
    resources.AddToolBar(29012, Platform::ToolBarTemplate{16, 15, {kEffectCmdZoomExtents}});
}

std::string WithEffectExtension(std::string path)
{
    const size_t dot = path.find_last_of('.');
    const size_t separator = path.find_last_of("\\/");
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
    {
        std::string extension = path.substr(dot + 1);
        for (char& c : extension)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (extension == "fx")
            return path;
    }
    return path + ".fx";
}

bool cEffectCmdTarget::OnCommandMessage(uint32_t id, int32_t code, Platform::CommandUpdate* update)
{
    if (!IsEffectCommand(id))
        return Platform::CommandTarget::OnCommandMessage(id, code, update);
    // Every command is always offered; the combo boxes send their selection change.
    if (code == Platform::kCommandNotify || code == Platform::kComboSelectionChange)
        return Run(id);
    return true;
}

void cEffectCmdTarget::ToggleRenderFlag(uint32_t flag)
{
    if (m_TestFlags != nullptr)
        *m_TestFlags ^= flag;
    else if (g_Engine != nullptr)
        if (cTRender* render = g_Engine->GetRenderer())
            render->m_RenderFlags ^= flag;
}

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
    if (system->GetEffectFile().IsEmpty())
        SaveAs();
    else
        system->SaveEffectFile(system->GetEffectFile());
}

void cEffectCmdTarget::SaveAs()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (system == nullptr)
        return;
    std::string path = system->GetEffectFile().GetText();
    if (!ChooseEffectPath(true, kEffectFileFilter, path))
        return;
    system->SaveEffectFile(cString(WithEffectExtension(path).c_str()));
}

void cEffectCmdTarget::Exit()
{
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
    if (const int32_t editMode = EditModeOf(id); editMode >= 0)
    {
        mode->SetEditMode(editMode);
        return true;
    }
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
    case kEffectCmdLock:
        if (control != nullptr)
            control->m_SelectionLocked = !control->m_SelectionLocked;
        break;
    case kEffectCmdGrid:
        if (control != nullptr)
            control->m_GridVisible = !control->m_GridVisible;
        break;
    case kEffectCmdSnap:
        if (control != nullptr)
            control->m_SnapToGrid = !control->m_SnapToGrid;
        break;
    case kEffectCmdAutoScroll: mode->SetAutoScroll(!mode->GetAutoScroll()); break;
    case kEffectCmdEditorFlag:
        if (system != nullptr)
            system->SetEditorFlag(!system->GetEditorFlag());
        break;
    case kEffectCmdSecondSwitch: mode->SetSecondSwitch(!mode->GetSecondSwitch()); break;
    // The combo boxes come with the effect editor's tool bars; until then there is no choice to read.
    case kEffectCmdReferenceSystem:
    case kEffectCmdPivot: break;
    case kEffectCmdClearScene:
        mode->ClearScene();
        if (control != nullptr)
            control->SetBackgroundModel(cString());
        break;
    case kEffectCmdLoadBackground:
    case kEffectCmdLoadModel:
    {
        std::string path;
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
