/*
 * Creates the process's single editor frame on first request and ties its entering and leaving to
 * the pausing of the game logic. The factories are read only when a frame has to be made, so one
 * installed after that leaves the existing frame as it is.
 */
#include "Libs/Engine/Editor/EditorFrame.h"

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/Ui/ModalHost.h"

namespace
{
cEditorFrameSeam* g_EditorFrame = nullptr;
tEditorFrameFactory g_LevelEditorFrameFactory = nullptr;
tEditorFrameFactory g_EditorFrameBaseFactory = nullptr;

void DestroyEditorFrame()
{
    delete g_EditorFrame;
    // Cleared so that a later accessor call makes a new frame instead of returning the deleted
    // one.
    g_EditorFrame = nullptr;
}

cEditorFrameSeam* MakeEditorFrame(tEditorFrameFactory factory)
{
    if (g_EditorFrame == nullptr)
    {
        g_EditorFrame = factory != nullptr ? factory() : new cEditorFrameSeam();
        // Registered in the creating branch, so repeated accessor calls do not queue further
        // deletions.
        RegisterAtExit(&DestroyEditorFrame);
    }
    return g_EditorFrame;
}
} // namespace

cEditorFrameSeam::cEditorFrameSeam()
{
    // Links the reason to the game logic domain up front; Enter and Leave then only name the
    // reason.
    GetTimeManager()->SetPauseReason(kEditorPauseReason, kGameLogicDomain, true);
}

void cEditorFrameSeam::Enter(const cString&)
{
    GetTimeManager()->Pause(kEditorPauseReason);
}

void cEditorFrameSeam::Leave()
{
    GetTimeManager()->Resume(kEditorPauseReason);
}

int32_t cEditorFrameSeam::MessageBox(const cString& text, const cString& caption, int32_t type)
{
    // The type is passed on unchanged, so the kEditorBox constants must equal the values that
    // ShowMessageBox expects.
    return Platform::ShowMessageBox(Platform::kNoWindow, text.GetText(), caption.GetText(), uint32_t(type));
}

tEditorFrameFactory SetLevelEditorFrameFactory(tEditorFrameFactory factory)
{
    tEditorFrameFactory previous = g_LevelEditorFrameFactory;
    g_LevelEditorFrameFactory = factory;
    return previous;
}

tEditorFrameFactory SetEditorFrameBaseFactory(tEditorFrameFactory factory)
{
    tEditorFrameFactory previous = g_EditorFrameBaseFactory;
    g_EditorFrameBaseFactory = factory;
    return previous;
}

cEditorFrameSeam* GetEditorFrame()
{
    return MakeEditorFrame(g_LevelEditorFrameFactory);
}

cEditorFrameSeam* GetEditorFrameBase()
{
    return MakeEditorFrame(g_EditorFrameBaseFactory);
}

void cEditorFrameSeam::Render()
{
    // Without a game instance nothing is drawn.
    if (cGame* game = cGame::FindInstance())
        game->Render();
}
