// cGame: the engine's game mode (application mode 0) and the base of the program's game class. It owns the
// current level world (World.h), the entity-template holder, the script-setup holder and the debug line batch.
// LoadLevel and NewLevel replace the world; entering the mode switches the world on, leaving switches it
// off. Game-mode messages (class id of cGame): 0 the current world is about to be destroyed, 1 a new world has
// been loaded or created. One instance per process, reached through GetInstance; the program's game class
// fills the same pointer (SetInstance) during its start-up, before anything asks for the game. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Script/ScriptSetup.h"
#include "Libs/Engine/Shell/AppMode.h"
#include "Libs/Runtime/String.h"

class cBaseHolder;
class cLineBatch;
class cWorld;

enum eGameMessage : int32_t
{
    kGameMsgWorldEnding = 0,
    kGameMsgWorldReady = 1,
};

inline constexpr const char* kLevelLoadErrorCaption = "Level load error!";

class cGame : public IAppMode
{
public:
    QV_DECLARE_DESCRIPTOR(cGame)

    // Makes the template holder, the script-setup holder and the line batch, in this order.
    cGame();
    cGame(const cGame&) = delete;
    cGame& operator=(const cGame&) = delete;
    // Deletes the line batch, destroys the world, then deletes the holders.
    ~cGame() override;

    // The game instance; a plain cGame is made when there is none (its deletion in the exit list).
    static cGame* GetInstance();
    // The instance or null; makes nothing.
    static cGame* FindInstance();
    // The program's game class publishes itself here when the pointer is still null.
    static void SetInstance(cGame* game);

    void Render() override {}
    void Frame() override {}
    void Enter(const cString& name) override;
    void Leave() override;
    void Start() override {}
    // Deletes the game instance and clears the pointer.
    void Stop() override;
    virtual bool& IsBeingDestroyed() { return m_BeingDestroyed; }
    virtual bool& IsEndingLevel() { return m_EndingLevel; }
    // A new cWorld with its contents; the program's game class makes its own world.
    virtual cWorld* CreateWorld();
    virtual void RenderWorldLines();
    virtual void RenderScreenLines();
    // Spare slots kept in the class's interface: nothing calls them.
    virtual void ReservedHook1() {}
    virtual void ReservedHook2() {}
    // Replaces the world by one read from the level file. When the file cannot be read the user sees
    // "Level load error!", the new world stays empty and the answer is false.
    virtual bool LoadLevel(const cString& levelName, bool synchronised);
    virtual void NewLevel();
    virtual void DestroyWorld();

    cWorld* GetWorld() const { return m_World; }
    cBaseHolder* GetBaseHolder() const { return m_BaseHolder; }
    // The editor tools' holder of script setups (made by the maker they install), or null.
    cScriptSetupHolder* GetScriptSetupHolder() const
    {
        return m_ScriptSetupHolder != nullptr ? m_ScriptSetupHolder->GetHolder() : nullptr;
    }
    cScriptSetupHolderSeam* GetScriptSetupHolderSeam() const { return m_ScriptSetupHolder; }
    cLineBatch* GetLineBatch() const { return m_LineBatch; }

protected:
    // For the program's CreateWorld.
    void SetWorld(cWorld* world) { m_World = world; }
    void PostGameMessage(int32_t number);
    // With no world running: the game's clocks to 0 and their timer groups left by earlier levels gone, so
    // that a level plays as in a fresh run, whatever ran before it in the process.
    static void BeginGameClocksAnew();

private:
    bool m_BeingDestroyed = false;
    bool m_EndingLevel = false;
    [[maybe_unused]] void* m_Spare1 = nullptr;
    cWorld* m_World = nullptr;
    [[maybe_unused]] void* m_Spare2 = nullptr;
    cLineBatch* m_LineBatch = nullptr;
    cBaseHolder* m_BaseHolder = nullptr;
    cScriptSetupHolderSeam* m_ScriptSetupHolder = nullptr;
};
