// The engine: the driver "DEFAULTENGINE" that owns the object manager and holds the chosen renderer,
// file loader and collision driver. The application starts it with StartEngine(""), sets its path, then
// installs the renderer "D3D9RENDER" and the loader "PCLOADER" by name; StopEngine at exit shuts it
// down. The running engine and its drivers are mirrored in globals so that the hot paths (registration,
// load requests, submissions) make one indirect call. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Libs/Scene/Driver.h"

class cTObjectManager;
class cTRender;
class cTFileLoader;
class cTCollisionDriver;

class cTEngine : public cTDriver
{
public:
    static constexpr const char* kTypeName = "DEFAULTENGINE";
    static constexpr const char* kDefaultPath = "inf";

    cTEngine() : cTDriver(kDriverEngine) {}
    // A running engine is shut down first.
    ~cTEngine() override;

    // The first call makes the object manager and sets the path to "inf". Always 1.
    int32_t Init() override;
    // The collision driver, the file loader and the renderer (window closed first) are shut down and
    // their slots cleared, then the object manager is deleted. Registered objects are not released.
    void Shutdown() override;
    cString GetTypeName() override { return kTypeName; }
    // NewScene of the collision driver, the file loader and the renderer, in that order.
    void NewScene() override;

    // Only once initialised (else 0): the current renderer closes its window and shuts down, the
    // renderer of that name takes the slot (null when there is none) and the answer is its Init, or 0.
    int32_t SetRenderer(const cString& name);
    // Likewise for the file loader, which is only shut down.
    int32_t SetLoader(const cString& name);

    bool IsInitialised() const { return (GetFlags() & kDriverInitialised) != 0; }
    cTObjectManager* GetObjectManager() const { return m_ObjectManager; }
    cTRender* GetRenderer() const { return m_Renderer; }
    cTFileLoader* GetFileLoader() const { return m_FileLoader; }
    cTCollisionDriver* GetCollision() const { return m_Collision; }

    // Tuning values that the engine carries for the game; its own operations read none of them. The
    // game world sets the animation distance every frame; the detail options set scale and bias, which
    // the level-of-detail extension reads.
    float m_AnimationDistance = 10.0f;
    float m_ModelDetailScale = 0.004f;
    float m_ModelDetailBias = 0.0f;
    float m_FurtherTuning[4] = {1.0f, 0.0f, 15.0f, 20.0f}; // read by game code, not the engine

private:
    friend void DetachFromEngine(const cTDriver* driver);

    void ClearRenderer();
    void ClearFileLoader();
    void ClearCollision();

    cTObjectManager* m_ObjectManager = nullptr;
    cTRender* m_Renderer = nullptr;
    cTFileLoader* m_FileLoader = nullptr;
    cTCollisionDriver* m_Collision = nullptr; // nothing in the program fills it
};

// The running engine and its drivers, null when there is none.
extern cTEngine* g_Engine;
extern cTRender* g_Render;
extern cTFileLoader* g_FileLoader;
extern cTCollisionDriver* g_Collision;

// The engine driver of that name (empty: the newest) becomes the running engine and is initialised.
void StartEngine(const cString& name);
// Shuts the running engine down and clears the global.
void StopEngine();
// Called by the destructors of the driver kinds that the engine holds: clears every slot and global
// that holds the driver, without shutting it down.
void DetachFromEngine(const cTDriver* driver);
