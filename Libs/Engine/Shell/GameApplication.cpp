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
        // An unknown renderer name leaves the slot empty: that is a failed video start too.
        if (cTRender* render = g_Engine->GetRenderer())
            opened = render->OpenWindow(m_RenderWindow, GetMainWindow());
    }
    if (opened != 0)
        return;
    Platform::ShowMessageBox(Platform::kNoWindow, kVideoErrorText, kVideoErrorCaption, Platform::kBoxOk);
    EndProcess(kExitCodeVideoError);
}

void cGameApplication::EndProcess(int32_t exitCode) { Platform::EndProcess(exitCode); }

cGameApplication* GetGameApplication() { return dynamic_cast<cGameApplication*>(GetApplication()); }
