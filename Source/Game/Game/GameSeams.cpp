/*
 * Keeps the replaceable objects through which the game class reaches the interface, sound,
 * movement lists and cut scenes, and the hints a game mode owns. Each getter prefers the installed
 * object and otherwise makes all four defaults at once; the setters only store a pointer, so the
 * caller keeps ownership.
 */
#include "Source/Game/Game/GameSeams.h"

#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/Game/Game/AutoHints.h"

namespace
{
cIngameInterfaceSeam* g_DefaultInterface = nullptr;
cIngameInterfaceSeam* g_Interface = nullptr;
cGameSoundSeam* g_DefaultSound = nullptr;
cGameSoundSeam* g_Sound = nullptr;
cMovementListsSeam* g_DefaultMovementLists = nullptr;
cMovementListsSeam* g_MovementLists = nullptr;
cCutSceneSeam* g_DefaultCutScene = nullptr;
cCutSceneSeam* g_CutScene = nullptr;
int32_t g_SelectionMessageClassId = kUnsetMessageType;

void DestroyDefaults()
{
    delete g_DefaultInterface;
    g_DefaultInterface = nullptr;
    delete g_DefaultSound;
    g_DefaultSound = nullptr;
    delete g_DefaultMovementLists;
    g_DefaultMovementLists = nullptr;
    delete g_DefaultCutScene;
    g_DefaultCutScene = nullptr;
    // Installed objects belong to others and are only forgotten. A getter called after this makes
    // new defaults and registers their deletion again.
    g_CutScene = nullptr;
    g_Interface = nullptr;
    g_Sound = nullptr;
    g_MovementLists = nullptr;
}

void MakeDefaults()
{
    // The interface default stands for all four, so they have to be created and destroyed as one
    // set.
    if (g_DefaultInterface != nullptr)
        return;
    g_DefaultInterface = new cIngameInterfaceSeam();
    g_DefaultSound = new cGameSoundSeam();
    g_DefaultMovementLists = new cMovementListsSeam();
    g_DefaultCutScene = new cCutSceneSeam();
    RegisterAtExit(&DestroyDefaults);
}
} // namespace

cIngameInterfaceSeam* GetIngameInterface()
{
    if (g_Interface != nullptr)
        return g_Interface;
    MakeDefaults();
    return g_DefaultInterface;
}

cGameSoundSeam* GetGameSound()
{
    if (g_Sound != nullptr)
        return g_Sound;
    MakeDefaults();
    return g_DefaultSound;
}

void SetIngameInterface(cIngameInterfaceSeam* ingameInterface)
{
    g_Interface = ingameInterface;
}

void SetGameSound(cGameSoundSeam* sound)
{
    g_Sound = sound;
}

cMovementListsSeam* GetMovementLists()
{
    if (g_MovementLists != nullptr)
        return g_MovementLists;
    MakeDefaults();
    return g_DefaultMovementLists;
}

void SetMovementLists(cMovementListsSeam* lists)
{
    g_MovementLists = lists;
}

cCutSceneSeam* GetCutScene()
{
    if (g_CutScene != nullptr)
        return g_CutScene;
    MakeDefaults();
    return g_DefaultCutScene;
}

void SetCutScene(cCutSceneSeam* cutScene)
{
    g_CutScene = cutScene;
}

namespace
{
// Null until a loader is installed, and the getter passes that null on.
GameMarkersLoader g_GameMarkersLoader = nullptr;
} // namespace

void SetGameMarkersLoader(GameMarkersLoader loader) { g_GameMarkersLoader = loader; }
GameMarkersLoader GetGameMarkersLoader() { return g_GameMarkersLoader; }

int32_t GetSelectionMessageClassId()
{
    return g_SelectionMessageClassId;
}

void SetSelectionMessageClassId(int32_t classId)
{
    g_SelectionMessageClassId = classId;
}

// A mode has its own hints from the start, so GetAutoHints gives null only after ReplaceAutoHints
// was handed null.
cGameModeSeam::cGameModeSeam(bool multiplayer, bool hasWorld)
    : m_Multiplayer(multiplayer), m_HasWorld(hasWorld), m_AutoHints(new cAutoHints)
{
}

cGameModeSeam::~cGameModeSeam()
{
    // Needs the full cAutoHints type included above, as the header only declares its name.
    delete m_AutoHints;
}

void cGameModeSeam::ReplaceAutoHints(cAutoHints* hints)
{
    // Without this test, handing in the held object would delete it and then keep the dead
    // pointer. Any other object passes into the mode's ownership.
    if (hints == m_AutoHints)
        return;
    delete m_AutoHints;
    m_AutoHints = hints;
}
