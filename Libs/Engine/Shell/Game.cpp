/*
 * Swaps whole level worlds under one process-wide game object and tells listeners about it.
 * LoadLevel and NewLevel take the same path: the old world is destroyed, the clocks begin anew,
 * the virtual CreateWorld makes the next world, and the ready message goes out last. DestroyWorld
 * announces the ending while the old world is still whole. Enter and Leave share one pause reason,
 * so that the resume matches the pause.
 */
#include "Libs/Engine/Shell/Game.h"

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Engine/World/LineBatch.h"
#include "Libs/Engine/Script/ScriptSetup.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/Ui/ModalHost.h"

namespace
{
cGame* g_Game = nullptr;
// The pause reason of the game mode's time domains.
constexpr const char* kGamePauseReason = "GameLogic";

// The pointer stays set while the game is destroyed: its world's entities still reach it as they die.
void DestroyGame()
{
    delete g_Game;
    g_Game = nullptr;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cGame, IAppMode, Creatable)

cGame::cGame()
{
    m_BaseHolder = new cBaseHolder();
    m_ScriptSetupHolder = MakeScriptSetupHolder();
    m_LineBatch = new cLineBatch();
}

cGame::~cGame()
{
    m_BeingDestroyed = true;
    delete m_LineBatch;
    m_LineBatch = nullptr;
    // Inside a destructor this virtual call runs cGame's own DestroyWorld, not an override in a
    // derived class, whose part is already gone.
    DestroyWorld();
    delete m_BaseHolder;
    m_BaseHolder = nullptr;
    delete m_ScriptSetupHolder;
    m_ScriptSetupHolder = nullptr;
    // An object that was never published must not clear the pointer to the one that was.
    if (g_Game == this)
        g_Game = nullptr;
}

cGame* cGame::GetInstance()
{
    if (g_Game == nullptr)
    {
        g_Game = new cGame();
        // Only an instance made here enters the exit list. If Stop has already deleted it,
        // DestroyGame deletes null, which does nothing.
        RegisterAtExit(&DestroyGame);
    }
    return g_Game;
}

cGame* cGame::FindInstance()
{
    return g_Game;
}

void cGame::SetInstance(cGame* game)
{
    // The first instance wins; a later one is ignored without a report.
    if (g_Game == nullptr)
        g_Game = game;
}

void cGame::Enter(const cString&)
{
    if (m_World != nullptr)
        m_World->Activate();
    GetTimeManager()->Resume(kGamePauseReason);
    UpdateScriptDebuggerVisibility(true);
}

void cGame::Leave()
{
    if (m_World != nullptr)
        m_World->Deactivate();
    GetTimeManager()->Pause(kGamePauseReason);
    UpdateScriptDebuggerVisibility(false);
}

void cGame::Stop()
{
    // When this object is the published instance it no longer exists after the call, so no member
    // may be touched from here on.
    DestroyGame();
}

cWorld* cGame::CreateWorld()
{
    // GetWorld already answers the new world while its contents are made. The old pointer is
    // overwritten without a delete, so callers run DestroyWorld first.
    m_World = new cWorld();
    m_World->CreateContents();
    return m_World;
}

void cGame::RenderWorldLines()
{
    if (m_LineBatch == nullptr)
        return;
    m_LineBatch->Flush();
    m_LineBatch->DrawWorldLines();
    m_LineBatch->Clear();
}

void cGame::RenderScreenLines()
{
    if (m_LineBatch == nullptr)
        return;
    m_LineBatch->DrawScreenLines();
    m_LineBatch->Clear();
}

void cGame::PostGameMessage(int32_t number)
{
    tMessageParameter<float> parameter(kDefaultMessageValue);
    GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), number, cString(), &parameter);
}

void cGame::BeginGameClocksAnew()
{
    cScheduler* scheduler = GetTimeManager();
    for (const char* domain : {kGameLogicDomain, kAnimLogicDomain, kGameLogicConstDomain})
        scheduler->BeginAnew(cString(domain));
}

bool cGame::LoadLevel(const cString& levelName, bool synchronised)
{
    DestroyWorld();
    BeginGameClocksAnew();
    CreateWorld();
    bool loaded = true;
    if (m_World != nullptr)
    {
        m_World->SetSynchronised(synchronised);
        m_World->PrepareLevel();
        LoadGameScriptSetups();
        try
        {
            m_World->LoadLevel(cString(levelName));
        }
        catch (cException* exception)
        {
            // The world is empty and consistent; the user hears why.
            const cString text = exception->GetText();
            // The exception arrives as a pointer that this handler owns; its text is copied before
            // the delete.
            delete exception;
            Platform::ShowMessageBox(Platform::kNoWindow, text.GetText(), kLevelLoadErrorCaption, Platform::kBoxOk);
            loaded = false;
        }
        // Runs after a failed load too, since the empty world stays current.
        m_World->AssignId();
    }
    // Only a world that loaded is announced: listeners (the editor) would take the empty one for the level.
    if (loaded)
        PostGameMessage(kGameMsgWorldReady);
    return loaded;
}

void cGame::NewLevel()
{
    DestroyWorld();
    BeginGameClocksAnew();
    CreateWorld();
    if (m_World != nullptr)
    {
        m_World->PrepareLevel();
        m_World->NewLevel();
        m_World->AssignId();
    }
    PostGameMessage(kGameMsgWorldReady);
}

void cGame::DestroyWorld()
{
    if (m_World == nullptr)
        return;
    // Stays true from before the ending message until the world is deleted, so code reached in
    // between can ask IsEndingLevel.
    m_EndingLevel = true;
    PostGameMessage(kGameMsgWorldEnding);
    cWorld* world = m_World;
    world->DestroyContents();
    // Cleared before the delete: entities that die with the world must not find it half gone.
    m_World = nullptr;
    delete world;
    m_EndingLevel = false;
}
