#include "Libs/Engine/Editor/EditorFrame.h"

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/Ui/ModalHost.h"

namespace
{
cEditorFrame* g_EditorFrame = nullptr;
tEditorFrameFactory g_LevelEditorFrameFactory = nullptr;

void DestroyEditorFrame()
{
    delete g_EditorFrame;
    g_EditorFrame = nullptr;
}

cEditorFrame* MakeEditorFrame(tEditorFrameFactory factory)
{
    if (g_EditorFrame == nullptr)
    {
        g_EditorFrame = factory != nullptr ? factory() : new cEditorFrame();
        RegisterAtExit(&DestroyEditorFrame);
    }
    return g_EditorFrame;
}
} // namespace

cEditorFrame::cEditorFrame()
{
    GetTimeManager()->SetPauseReason(kEditorPauseReason, kGameLogicDomain, true);
}

void cEditorFrame::Enter(const cString&)
{
    GetTimeManager()->Pause(kEditorPauseReason);
}

void cEditorFrame::Leave()
{
    GetTimeManager()->Resume(kEditorPauseReason);
}

int32_t cEditorFrame::MessageBox(const cString& text, const cString& caption, int32_t type)
{
    return Platform::ShowMessageBox(Platform::kNoWindow, text.GetText(), caption.GetText(), uint32_t(type));
}

tEditorFrameFactory SetLevelEditorFrameFactory(tEditorFrameFactory factory)
{
    tEditorFrameFactory previous = g_LevelEditorFrameFactory;
    g_LevelEditorFrameFactory = factory;
    return previous;
}

cEditorFrame* GetEditorFrame()
{
    return MakeEditorFrame(g_LevelEditorFrameFactory);
}

cEditorFrame* GetEditorFrameBase()
{
    return MakeEditorFrame(nullptr);
}

void cEditorFrame::Render()
{
    if (cGame* game = cGame::FindInstance())
        game->Render();
}
