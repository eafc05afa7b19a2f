// Apply of the four option pages with nothing changed, as the player presses it on the sample's layout over
// a renderer on the scripted graphics card, against the baseline that writes the same profile keys with the
// same values directly. The goal: at most 1.5 of the baseline. Counters: profile writes an apply (13 for
// both), textures reloaded at the next frame (0) and renderer resets (0): an unchanged size and detail
// touch neither the window nor the textures.
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Profile.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/OptionPages.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr uintptr_t kOptionsBenchWindow = 0x5151;

// The keys the four pages store, with the values a fresh profile's Apply writes.
const sProfileIntKey* const kAppliedKeys[] = {
    &ProfileKeys::kShadows,      &ProfileKeys::kDynamicDecals, &ProfileKeys::kFog,         &ProfileKeys::kTextureDetail,
    &ProfileKeys::kModelDetail,  &ProfileKeys::kParticleDetail, &ProfileKeys::kToolTipsDelay, &ProfileKeys::kToolTips,
    &ProfileKeys::kHints,        &ProfileKeys::kDisplayRanges, &ProfileKeys::kRollSpeed,   &ProfileKeys::kScrollSpeed,
    &ProfileKeys::kInvertYAxis};

class cOptionsBenchSetup
{
public:
    cOptionsBenchSetup()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        Platform::SetCurrentDirectory(m_Folder.GetPath());
        std::filesystem::create_directories("inf");
        std::filesystem::create_directories("logs");
        std::ofstream("inf/td3doptions.inf").flush();
        Platform::SetConfigurationFolder(m_Folder.GetPath() + "/config");
        m_Application.SetRegistryKey("Zelmor");
        cQVGame::GetInstance()->SetGameState(kGameStateEditing);
        RegisterSceneDrivers();
        RegisterRenderDrivers();
        StartEngine("");
        g_Engine->SetRenderer(cTD3D9Render::kTypeName);
        m_Render = static_cast<cTD3D9Render*>(g_Engine->GetRenderer());
        m_Render->OpenWindow(kOptionsBenchWindow, kOptionsBenchWindow);
        SetInterfaceLayoutFile(cString(QV_BENCH_SAMPLE_DATA "/inf/vitrel/vitrel.inf"));
        GetInterfaceRoot();
        m_Interface = new cUserInterface();
        cQVGame::GetInstance()->SetUserInterface(m_Interface);
        m_Interface->Init();
        m_Interface->GetScreenRegistry()->OpenOptions();
        // The first apply stores what the pages show; every later one writes the same.
        ApplyAllOptionPages(*m_Interface->GetScreenRegistry());
        m_Render->BeginFrame();
        m_Render->EndFrame();
    }

    void Apply() { ApplyAllOptionPages(*m_Interface->GetScreenRegistry()); }
    static void WriteDirectly()
    {
        for (const sProfileIntKey* key : kAppliedKeys)
            WriteProfileInt(*key, ReadProfileInt(*key));
    }
    // The renderer's frame after the applies: a changed texture detail would reload its textures here.
    int32_t TexturesMadeByAFrame()
    {
        Platform::GfxHost& host = Platform::GfxHost::Current();
        const int32_t before = host.Attempts(Platform::GfxOperation::CreateTexture);
        m_Render->BeginFrame();
        m_Render->EndFrame();
        return host.Attempts(Platform::GfxOperation::CreateTexture) - before;
    }
    static int32_t Resets() { return Platform::GfxHost::Current().Attempts(Platform::GfxOperation::Reset); }

private:
    Platform::TemporaryDirectory m_Folder;
    Platform::Application m_Application{"Qv"};
    cTD3D9Render* m_Render = nullptr;
    cUserInterface* m_Interface = nullptr;
};

cOptionsBenchSetup& OptionsBench()
{
    static cOptionsBenchSetup setup;
    return setup;
}

void BM_OptionsApplyOfTheFourPages(benchmark::State& state)
{
    cOptionsBenchSetup& setup = OptionsBench();
    const int32_t resets = cOptionsBenchSetup::Resets();
    const int64_t writes = GetProfileWriteCount();
    int64_t applies = 0;
    for (auto _ : state)
    {
        setup.Apply();
        ++applies;
    }
    ReportWork(state, "applies", double(applies));
    state.counters["profile writes an apply"] = double(GetProfileWriteCount() - writes) / double(applies);
    state.counters["renderer resets"] = double(cOptionsBenchSetup::Resets() - resets);
    state.counters["textures reloaded"] = double(setup.TexturesMadeByAFrame());
}
BENCHMARK(BM_OptionsApplyOfTheFourPages)->Unit(benchmark::kMicrosecond);

void BM_OptionsProfileKeysWrittenDirectly(benchmark::State& state)
{
    OptionsBench();
    const int64_t writes = GetProfileWriteCount();
    int64_t applies = 0;
    for (auto _ : state)
    {
        cOptionsBenchSetup::WriteDirectly();
        ++applies;
    }
    ReportWork(state, "applies", double(applies));
    state.counters["profile writes an apply"] = double(GetProfileWriteCount() - writes) / double(applies);
}
BENCHMARK(BM_OptionsProfileKeysWrittenDirectly)->Unit(benchmark::kMicrosecond);
} // namespace
