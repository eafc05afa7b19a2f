// cApplicationHooks: the base of the program's own application object. The shell calls its hooks at fixed points:
// OnEngineCreated right after the engine drivers are installed, OnStart once the start-up settings are written
// back, OnModesRegister last in start-up (the program registers its modes and selects the start mode there),
// OnFrame after the current mode's frame, OnShutdown after the modes are stopped and before the exit list runs,
// OpenDocument when the framework asks to open a file. Every hook does nothing here. The one instance is a static
// object that its constructor publishes.
#pragma once

#include "Libs/Runtime/String.h"

class cApplicationHooks
{
public:
    // Publishes this object as the process-wide hooks.
    cApplicationHooks();
    cApplicationHooks(const cApplicationHooks&) = delete;
    cApplicationHooks& operator=(const cApplicationHooks&) = delete;
    // Unpublishes it when it is still the published one.
    virtual ~cApplicationHooks();

    virtual void OnDestroy() {}
    virtual void OnStart() {}
    virtual void OnShutdown() {}
    virtual void OnEngineCreated() {}
    virtual void OnFrame() {}
    // Called by nobody in the shell.
    virtual void OnIdleHook() {}
    virtual void OnModesRegister() {}
    virtual void OpenDocument(const cString&) {}
};

// The published hooks, null before one exists.
cApplicationHooks* GetApplicationHooks();
