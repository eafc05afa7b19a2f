#include "Libs/Engine/Shell/Application.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Shell/AppMode.h"
#include "Libs/Engine/Shell/ApplicationHooks.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/CustomAlloc.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/SystemList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Process.h"

namespace
{
cApplication* g_Application = nullptr;

// Blocks per size class of the pooled allocator, 1 to 256 bytes.
constexpr int32_t kCustomAllocCounts[] = {32, 32, 1200, 10000, 10000, 46000, 100000, 100000, 100000};
constexpr int32_t kCustomAllocClasses = int32_t(sizeof(kCustomAllocCounts) / sizeof(kCustomAllocCounts[0]));

void CallHook(void (cApplicationHooks::*hook)())
{
    if (cApplicationHooks* hooks = GetApplicationHooks())
        (hooks->*hook)();
}
} // namespace

// Number settings hold floats; the members are integers, truncated toward zero. A value outside the integer range
// (or not a number) from a damaged file would make the conversion undefined: it keeps the member as it is or stops
// at the range's end.
void TruncateSettingInto(float value, int32_t& member)
{
    if (std::isnan(value))
        return;
    if (value <= -2147483648.0f)
        member = INT32_MIN;
    else if (value >= 2147483648.0f)
        member = INT32_MAX;
    else
        member = int32_t(value);
}

// One start-up key: either a number or a text member. In the order of the write-back.
struct cApplication::StartupKey
{
    const cNumberSettingHandle* number;
    int32_t cApplication::*numberMember;
    const cTextSettingHandle* text;
    cString cApplication::*textMember;
};

const cApplication::StartupKey cApplication::kStartupKeys[] = {
    {&kStartXSetting, &cApplication::m_StartX, nullptr, nullptr},
    {&kStartYSetting, &cApplication::m_StartY, nullptr, nullptr},
    {&kSizeXSetting, &cApplication::m_SizeX, nullptr, nullptr},
    {&kSizeYSetting, &cApplication::m_SizeY, nullptr, nullptr},
    {&kAspectXSetting, &cApplication::m_AspectX, nullptr, nullptr},
    {&kAspectYSetting, &cApplication::m_AspectY, nullptr, nullptr},
    {&kStartAppModeSetting, &cApplication::m_StartAppMode, nullptr, nullptr},
    {nullptr, nullptr, &kAppTitleSetting, &cApplication::m_AppTitle},
    {nullptr, nullptr, &kSysPathSetting, &cApplication::m_SysPath},
    {&kThreadPrioritySetting, &cApplication::m_ThreadPriority, nullptr, nullptr},
    {&kFullScreenSetting, &cApplication::m_FullScreen, nullptr, nullptr},
};

cApplication::cApplication()
{
    int32_t counts[kCustomAllocClasses];
    for (int32_t i = 0; i < kCustomAllocClasses; ++i)
        counts[i] = kCustomAllocCounts[i];
    InitCustomAlloc(counts, kCustomAllocClasses);
    g_Application = this;
    SetInputHost(this);
}

cApplication::~cApplication()
{
    if (g_Application == this)
        g_Application = nullptr;
    if (GetInputHost() == this)
        SetInputHost(nullptr);
}

void cApplication::ReadStartupSettings()
{
    for (const StartupKey& entry : kStartupKeys)
    {
        const cSetting* setting = entry.text != nullptr ? entry.text->Find() : entry.number->Find();
        if (setting == nullptr)
            continue;
        if (entry.text != nullptr)
            this->*entry.textMember = setting->GetValueText();
        else if (dynamic_cast<const cNumberSetting*>(setting) != nullptr)
            TruncateSettingInto(entry.number->Get(), this->*entry.numberMember);
    }
    m_StartupSettingsRead = true;
}

void cApplication::WriteStartupSettings()
{
    for (const StartupKey& entry : kStartupKeys)
    {
        if (entry.text != nullptr)
            entry.text->Set(this->*entry.textMember);
        else
            entry.number->Set(float(this->*entry.numberMember));
    }
}

void cApplication::LoadSettings()
{
    if (m_SettingsLoaded)
        return;
    m_SettingsLoaded = true;
    try
    {
        GetSettings()->Load(kSettingsFileName);
    }
    catch (cException* error)
    {
        // A damaged settings file: start from the defaults rather than not at all. The store keeps the file as it
        // is at exit, so the person can mend it or remove it.
        cString text = error->GetText() + "\n";
        Platform::DebugOutput(text.GetText());
        Platform::ReportToUser(std::string(error->GetText().GetText()) +
                               "\nThe file is kept as it is; this run does not save the settings it holds.");
        delete error;
    }
}

bool cApplication::Init()
{
    SetActive(true);
    LoadSettings();
    ReadStartupSettings();
    GetSystemList()->InitAll();
    StartEngine(cString());
    if (g_Engine != nullptr)
        g_Engine->SetPath(m_SysPath);
    CreateEngineDrivers();
    CallHook(&cApplicationHooks::OnEngineCreated);
    GetMessageManager();
    GetTimeManager();
    WriteStartupSettings();
    CallHook(&cApplicationHooks::OnStart);
    CallHook(&cApplicationHooks::OnModesRegister);
    return true;
}

bool cApplication::Shutdown()
{
    for (int32_t i = m_Modes.GetCount() - 1; i >= 0; --i)
    {
        IAppMode* mode = m_Modes[i];
        if (mode->IsStarted())
        {
            mode->SetStarted(false);
            mode->Stop();
        }
    }
    m_Modes.SetCount(0);
    m_Modes.Reserve(0);
    CallHook(&cApplicationHooks::OnShutdown);
    RunAtExitFunctions();
    StopEngine();
    GetSystemList()->ShutdownAll();
    DestroySystemList();
    cClassRegistry::Destroy();
    return true;
}

bool cApplication::Step()
{
    UpdateFrameRate();
    if (IsActive() && !IsRenderingSuspended())
        Render();
    GetSystemList()->UpdateAll();
    // The frame's arithmetic is SSE double and float at their own precision. The process rounding mode stays
    // round-to-nearest: truncation would also change every number printed and parsed.
    if (IsActive() || m_KeepRunning)
        GetTimeManager()->Update();
    if (IAppMode* mode = GetCurrentMode())
        mode->Frame();
    CallHook(&cApplicationHooks::OnFrame);
    if (!IsActive())
    {
        const int64_t elapsed = TimeSystem::GetTimeMs() - m_StepTimeMs;
        if (elapsed >= 0 && elapsed < kInactiveSleepBelowMs)
            SleepMs(uint32_t(kInactiveStepMs - elapsed));
    }
    return false;
}

bool cApplication::IsOperational() { return true; }

void cApplication::Render()
{
    // The renderer may be missing when its name was unknown.
    if (g_Engine != nullptr && g_Engine->GetRenderer() != nullptr)
        g_Engine->GetRenderer()->BeginFrame();
    if (IAppMode* mode = GetCurrentMode())
        mode->Render();
    if (g_Engine != nullptr && g_Engine->GetRenderer() != nullptr)
        g_Engine->GetRenderer()->EndFrame();
}

int32_t cApplication::AddAppMode(IAppMode* mode)
{
    if (mode != nullptr)
        m_Modes.Add(mode);
    return m_Modes.GetCount();
}

bool cApplication::SetAppMode(int32_t index, const cString& name)
{
    if (index < kNoAppMode || (index != kNoAppMode && m_Modes.IsEmpty()))
        return false;
    LeaveCurrentMode();
    m_CurrentMode = index >= m_Modes.GetCount() ? 0 : index;
    if (IAppMode* mode = GetCurrentMode())
        EnterMode(mode, name);
    return true;
}

void cApplication::LeaveCurrentMode()
{
    IAppMode* mode = GetCurrentMode();
    if (mode != nullptr && mode->IsEntered())
    {
        mode->SetEntered(false);
        mode->Leave();
    }
}

void cApplication::ReEnterCurrentMode()
{
    if (IAppMode* mode = GetCurrentMode())
        EnterMode(mode, cString());
}

void cApplication::EnterMode(IAppMode* mode, const cString& name)
{
    if (mode == nullptr || mode->IsEntered())
        return;
    mode->SetEntered(true);
    if (!mode->IsStarted())
    {
        mode->SetStarted(true);
        mode->Start();
    }
    const cString copy = name;
    mode->Enter(copy);
}

IAppMode* cApplication::GetCurrentMode() const { return GetAppMode(m_CurrentMode); }

void cApplication::CreateEngineDrivers() {}

void cApplication::UpdateFrameRate()
{
    const int64_t now = TimeSystem::GetTimeMs();
    const int64_t dt = now - m_StepTimeMs;
    if (dt != 0)
        m_FrameRate = 1000.0f / float(dt) * 0.2f + m_FrameRate * 0.8f;
    m_StepTimeMs = now;
}

void cApplication::SetScreenSize(int32_t sizeX, int32_t sizeY)
{
    m_SizeX = std::clamp(sizeX, 0, Platform::kMaxWindowExtent);
    m_SizeY = std::clamp(sizeY, 0, Platform::kMaxWindowExtent);
    sizeX = m_SizeX;
    sizeY = m_SizeY;
    // The frame is sized before Init reads the start-up keys (the settings may be loaded by then): its first
    // size is not the person's choice and must not replace the one the files hold.
    if (!m_StartupSettingsRead)
        return;
    if (auto* setting = dynamic_cast<cNumberSetting*>(kSizeXSetting.Find()))
        setting->SetValue(float(sizeX));
    if (auto* setting = dynamic_cast<cNumberSetting*>(kSizeYSetting.Find()))
        setting->SetValue(float(sizeY));
}

tInputTranslatorArray* cApplication::GetTranslators() { return &m_Translators; }

void cApplication::SleepMs(uint32_t milliseconds) { Platform::SleepMs(milliseconds); }

cApplication* GetApplication() { return g_Application; }
