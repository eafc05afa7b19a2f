/*
 * Starts and stops the running engine and keeps its driver slots in step with the global pointers.
 * StartEngine looks the engine up in the driver list and initialises it, after which SetRenderer
 * and SetLoader can fill their slots by the same lookup. An engine touches the driver globals only
 * while g_Engine points to it, so g_Engine must stay set until Shutdown has run.
 */
#include "Libs/Scene/Engine.h"

#include "Libs/Scene/CollisionDriver.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TRender.h"

cTEngine* g_Engine = nullptr;
cTRender* g_Render = nullptr;
cTFileLoader* g_FileLoader = nullptr;
cTCollisionDriver* g_Collision = nullptr;

cTEngine::~cTEngine()
{
    if (g_Engine == this)
    {
        Shutdown();
        g_Engine = nullptr;
    }
}

int32_t cTEngine::Init()
{
    // The flag guards the object manager: a second Init keeps the manager and whatever path was
    // set since, and still answers 1.
    if (!IsInitialised())
    {
        m_ObjectManager = new cTObjectManager();
        SetFlags(GetFlags() | kDriverInitialised);
        SetPath(kDefaultPath);
    }
    return 1;
}

void cTEngine::ClearRenderer()
{
    m_Renderer = nullptr;
    if (g_Engine == this)
        g_Render = nullptr;
}

void cTEngine::ClearFileLoader()
{
    m_FileLoader = nullptr;
    if (g_Engine == this)
        g_FileLoader = nullptr;
}

void cTEngine::ClearCollision()
{
    m_Collision = nullptr;
    if (g_Engine == this)
        g_Collision = nullptr;
}

void cTEngine::Shutdown()
{
    if (!IsInitialised())
        return;
    if (m_Collision != nullptr)
    {
        m_Collision->Shutdown();
        ClearCollision();
    }
    if (m_FileLoader != nullptr)
    {
        // The loader empties its cache while the renderer and the object manager still stand, so
        // objects that end here can still be reported to both.
        m_FileLoader->Shutdown();
        ClearFileLoader();
    }
    if (m_Renderer != nullptr)
    {
        m_Renderer->CloseWindow();
        m_Renderer->Shutdown();
        ClearRenderer();
    }
    delete m_ObjectManager;
    m_ObjectManager = nullptr;
    SetFlags(GetFlags() & ~kDriverInitialised);
}

void cTEngine::NewScene()
{
    if (m_Collision != nullptr)
        m_Collision->NewScene();
    if (m_FileLoader != nullptr)
        m_FileLoader->NewScene();
    if (m_Renderer != nullptr)
        m_Renderer->NewScene();
}

int32_t cTEngine::SetRenderer(const cString& name)
{
    if (!IsInitialised())
        return 0;
    // The old renderer is closed even when the same name is asked for again; it is then found in
    // the list and initialised afresh.
    if (m_Renderer != nullptr)
    {
        m_Renderer->CloseWindow();
        m_Renderer->Shutdown();
    }
    // A driver of the kind that is not a renderer counts as none.
    m_Renderer = dynamic_cast<cTRender*>(FindDriver(kDriverRender, name));
    if (g_Engine == this)
        g_Render = m_Renderer;
    return m_Renderer != nullptr ? m_Renderer->Init() : 0;
}

int32_t cTEngine::SetLoader(const cString& name)
{
    if (!IsInitialised())
        return 0;
    if (m_FileLoader != nullptr)
        m_FileLoader->Shutdown();
    m_FileLoader = dynamic_cast<cTFileLoader*>(FindDriver(kDriverFileLoader, name));
    if (g_Engine == this)
        g_FileLoader = m_FileLoader;
    // The Init of cTFileLoader answers 0 as well; whether a loader took the slot shows in
    // GetFileLoader.
    return m_FileLoader != nullptr ? m_FileLoader->Init() : 0;
}

void StartEngine(const cString& name)
{
    g_Engine = dynamic_cast<cTEngine*>(FindDriver(kDriverEngine, name));
    if (g_Engine != nullptr)
        g_Engine->Init();
}

void StopEngine()
{
    if (g_Engine == nullptr)
        return;
    g_Engine->Shutdown();
    g_Engine = nullptr;
}

void DetachFromEngine(const cTDriver* driver)
{
    if (g_Engine != nullptr)
    {
        if (g_Engine->m_Renderer == driver)
            g_Engine->ClearRenderer();
        if (g_Engine->m_FileLoader == driver)
            g_Engine->ClearFileLoader();
        if (g_Engine->m_Collision == driver)
            g_Engine->ClearCollision();
    }
    // The globals are tested on their own as well, for they may hold the driver when no engine is
    // running.
    if (g_Render == driver)
        g_Render = nullptr;
    if (g_FileLoader == driver)
        g_FileLoader = nullptr;
    if (g_Collision == driver)
        g_Collision = nullptr;
}
