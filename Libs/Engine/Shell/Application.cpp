#include "Libs/Engine/Shell/Application.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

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
    const char* section;
    const char* key;
    int32_t cApplication::*number;
    cString cApplication::*text;
    int32_t textKind;
    int32_t viewLevel;
    int32_t storageLevel;
};

const cApplication::StartupKey cApplication::kStartupKeys[] = {
    {kScreenSizeSection, "StartX", &cApplication::m_StartX, nullptr, 0, kSettingDeveloper, kSettingLocal},
    {kScreenSizeSection, "StartY", &cApplication::m_StartY, nullptr, 0, kSettingDeveloper, kSettingLocal},
    {kScreenSizeSection, "SizeX", &cApplication::m_SizeX, nullptr, 0, kSettingDeveloper, kSettingLocal},
    {kScreenSizeSection, "SizeY", &cApplication::m_SizeY, nullptr, 0, kSettingDeveloper, kSettingLocal},
    {kScreenSizeSection, "AspectratioX", &cApplication::m_AspectX, nullptr, 0, kSettingDeveloper, kSettingLocal},
    {kScreenSizeSection, "AspectratioY", &cApplication::m_AspectY, nullptr, 0, kSettingDeveloper, kSettingLocal},
    {kSystemSection, "StartAppMode", &cApplication::m_StartAppMode, nullptr, 0, kSettingDeveloper, kSettingLocal},
    {kSystemSection, "AppTitle", nullptr, &cApplication::m_AppTitle, kStringSettingPlain, kSettingDeveloper,
     kSettingGlobal},
    {kSystemSection, "SysPath", nullptr, &cApplication::m_SysPath, kStringSettingDir, kSettingDeveloper, kSettingLocal},
    {kSystemSection, "ThreadPriority", &cApplication::m_ThreadPriority, nullptr, 0, kSettingDeveloper, kSettingGlobal},
    {kGfxSection, "FullScreen", &cApplication::m_FullScreen, nullptr, 0, kSettingDeveloper, kSettingLocal},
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
    cSettings* settings = GetSettings();
    for (const StartupKey& entry : kStartupKeys)
    {
        const cSetting* setting = settings->FindSetting(entry.section, entry.key);
        if (setting == nullptr)
            continue;
        if (entry.text != nullptr)
            this->*entry.text = setting->GetValueText();
        else if (const auto* number = dynamic_cast<const cNumberSetting*>(setting))
            TruncateSettingInto(number->GetValue(), this->*entry.number);
    }
    // No window has a place or size beyond what its messages carry: the stored values stay in that range.
    m_StartX = std::clamp(m_StartX, -Platform::kMaxWindowExtent, Platform::kMaxWindowExtent);
    m_StartY = std::clamp(m_StartY, -Platform::kMaxWindowExtent, Platform::kMaxWindowExtent);
    m_SizeX = std::clamp(m_SizeX, 0, Platform::kMaxWindowExtent);
    m_SizeY = std::clamp(m_SizeY, 0, Platform::kMaxWindowExtent);
    m_StartupSettingsRead = true;
}

void cApplication::WriteStartupSettings()
{
    cSettings* settings = GetSettings();
    for (const StartupKey& entry : kStartupKeys)
    {
        if (entry.text != nullptr)
            settings->SetString(entry.section, entry.key, this->*entry.text, entry.viewLevel, entry.storageLevel,
                                entry.textKind);
        else
            settings->SetNumber(entry.section, entry.key, float(this->*entry.number), entry.viewLevel,
                                entry.storageLevel);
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
    cSettings* settings = GetSettings();
    if (auto* setting = dynamic_cast<cNumberSetting*>(settings->FindSetting(kScreenSizeSection, "SizeX")))
        setting->SetValue(float(sizeX));
    if (auto* setting = dynamic_cast<cNumberSetting*>(settings->FindSetting(kScreenSizeSection, "SizeY")))
        setting->SetValue(float(sizeY));
}

tInputTranslatorArray* cApplication::GetTranslators() { return m_MainWindow != 0 ? &m_Translators : nullptr; }

void cApplication::SleepMs(uint32_t milliseconds) { Platform::SleepMs(milliseconds); }

cApplication* GetApplication() { return g_Application; }
