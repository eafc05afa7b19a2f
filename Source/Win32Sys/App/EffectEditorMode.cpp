/*
 * The mode getter and the template call each check their own pointer in one shared hook table and
 * fall back on built-in behaviour when it is null, so either hook works alone.
 */
#include "Source/Win32Sys/App/EffectEditorMode.h"

#include "Libs/Effects/EffectPreview.h"
#include "Libs/Effects/EffectSystem.h"
#include "Libs/Runtime/ExitList.h"

namespace
{
class cPlainEffectEditorMode final : public IAppMode
{
public:
    void Render() override {}
    void Frame() override {}
    void Leave() override {}
    void Start() override {}
    void Stop() override {}
};

sEffectEditorHooks g_EffectEditorHooks;
cPlainEffectEditorMode* g_PlainEffectEditorMode = nullptr;

void DestroyPlainEffectEditorMode()
{
    delete g_PlainEffectEditorMode;
    // Cleared so that a later GetEffectEditorMode makes a new mode instead of returning the
    // deleted one.
    g_PlainEffectEditorMode = nullptr;
}
} // namespace

sEffectEditorHooks SetEffectEditorHooks(const sEffectEditorHooks& hooks)
{
    // Copied before the overwrite, so a caller can pass the result back to restore the earlier
    // hooks.
    const sEffectEditorHooks previous = g_EffectEditorHooks;
    g_EffectEditorHooks = hooks;
    return previous;
}

IAppMode* GetEffectEditorMode()
{
    if (g_EffectEditorHooks.getMode != nullptr)
        return g_EffectEditorHooks.getMode();
    if (g_PlainEffectEditorMode == nullptr)
    {
        g_PlainEffectEditorMode = new cPlainEffectEditorMode();
        RegisterAtExit(&DestroyPlainEffectEditorMode);
    }
    return g_PlainEffectEditorMode;
}

void ShowEffectEditorTemplate(const cString& name)
{
    if (g_EffectEditorHooks.showTemplate != nullptr)
    {
        g_EffectEditorHooks.showTemplate(name);
        return;
    }
    // Without an effect system or a preview the name is dropped silently.
    if (cEffectSystem* system = cEffectSystem::GetSystem(); system != nullptr && system->GetEffectPreview() != nullptr)
        system->GetEffectPreview()->SetName(name);
}
