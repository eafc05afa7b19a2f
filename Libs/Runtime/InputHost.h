// What the input paths ask of the application shell: the main window's handle, the configured screen
// size, the render window and its list of message translators. The application object implements it and
// installs it with SetInputHost when it is made; without a host there is no main window, and
// translators neither register nor report sizes. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"

class MFCInputTranslator;

using tInputTranslatorArray = tPtrArray<MFCInputTranslator*>;

class IInputHost
{
  public:
    virtual ~IInputHost() = default;

    // 0 while there is no main window.
    virtual uintptr_t& GetMainWindowHandle() = 0;
    // The configured screen size (1024 by 768 unless set otherwise).
    virtual int32_t GetScreenWidth() const = 0;
    virtual int32_t GetScreenHeight() const = 0;
    // The window the renderer draws into; 0 while there is none.
    virtual uintptr_t GetRenderWindowHandle() const = 0;
    // The translators the render window hands its messages to (growth mode 1). A translator joins only
    // while there is a render window, but may leave at any time.
    virtual tInputTranslatorArray* GetTranslators() = 0;
};

IInputHost* GetInputHost();
// Returns the previous host.
IInputHost* SetInputHost(IInputHost* host);
