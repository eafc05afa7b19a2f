#include "Libs/Engine/Shell/GameApplication.h"

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/Process.h"

void cGameApplication::CreateEngineDrivers()
{
    int32_t opened = 0;
    if (g_Engine != nullptr)
    {
        g_Engine->SetRenderer(kRendererDriverName);
        g_Engine->SetLoader(kLoaderDriverName);
        // The back buffer is the main frame's client area: the editors' bars are drawn into it around the
        // render window, whose rectangle the 3D view's viewport takes.
        const uintptr_t device = GetMainWindow() != 0 ? GetMainWindow() : m_RenderWindow;
        // An unknown renderer name leaves the slot empty: that is a failed video start too.
        if (cTRender* render = g_Engine->GetRenderer())
            opened = render->OpenWindow(device, GetMainWindow());
    }
    if (opened != 0)
        return;
    Platform::ShowMessageBox(Platform::kNoWindow, kVideoErrorText, kVideoErrorCaption, Platform::kBoxOk);
    EndProcess(kExitCodeVideoError);
}

void cGameApplication::EndProcess(int32_t exitCode) { Platform::EndProcess(exitCode); }

cGameApplication* GetGameApplication() { return dynamic_cast<cGameApplication*>(GetApplication()); }
