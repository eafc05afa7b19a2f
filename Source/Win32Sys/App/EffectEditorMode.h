// The special-effect editor as the program's mode 2, as the application object sees it: the editor lives
// above this library (Source/Editor/Effect), so the program installs its hooks (the mode, and the run option
// "-effect NAME" that shows a template in it and plays it). Without hooks a plain mode stands in, which
// draws nothing, and the option only names the server's preview. Main thread only.
#pragma once

#include "Libs/Engine/Shell/AppMode.h"

struct sEffectEditorHooks
{
    IAppMode* (*getMode)() = nullptr;
    void (*showTemplate)(const cString& name) = nullptr;
};

// Returns the hooks installed before.
sEffectEditorHooks SetEffectEditorHooks(const sEffectEditorHooks& hooks);
// The mode: the installed one, else the plain stand-in (made once, deleted by the exit list).
IAppMode* GetEffectEditorMode();
// After entering the mode: the template shown and played.
void ShowEffectEditorTemplate(const cString& name);
