/*
 * Owns the audio device, the sound groups and the voices, and decides when a voice reaches the
 * device. Callers act on a voice at once or leave a request on it; a worker cycle refreshes voices
 * and updates the device, and a scheduler timer runs ManageVoices. Init opens the device before
 * starting either, and Shutdown stops both before closing it. The shared state is guarded by the
 * sound lock, taken through cLock, which must allow nesting because methods holding it call others
 * that take it.
 */
#include "Libs/SoundSystem/SoundSystem.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/SoundSystem/HeadlessSoundDevice.h"
#include "Libs/SoundSystem/ResourceCache.h"
#include "Libs/SoundSystem/SoundSettings.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr float kManagementFrequency = 5.0f;
constexpr int32_t kManagementMode = 1;
constexpr auto kWorkerPeriod = std::chrono::milliseconds(50);

cSoundSystem* g_SoundSystem = nullptr;
cSoundSystem::tDeviceFactory* g_DeviceFactory = nullptr;
int32_t g_RunSound = cSoundSystem::kRunSoundBySettings;
cString* g_RunCapture = nullptr;
// These flags outlive the system: DestroySoundSystem frees the file name but leaves them, so
// HasRunCaptureFailed can still answer after the end.
bool g_RunCaptureAsked = false;
bool g_RunCaptureFailed = false;
bool g_RunCaptureStarted = false;
// The capture running is the run's own.
bool g_RunCaptureRunning = false;

void DestroySoundSystem()
{
    // The system goes first: its destructor runs Shutdown, which joins the worker and finishes a
    // capture still running.
    delete g_SoundSystem;
    g_SoundSystem = nullptr;
    delete g_DeviceFactory;
    g_DeviceFactory = nullptr;
    delete g_RunCapture;
    g_RunCapture = nullptr;
    g_RunSound = cSoundSystem::kRunSoundBySettings;
}

int64_t ReadSteadyClockMs()
{
    // A steady clock does not jump when the system time is set, which matters because play
    // positions are differences of two readings.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The device takes a plain function and a context; Init passes the system itself as the context.
void RunDrivenWorkerCycle(void* context)
{
    static_cast<cSoundSystem*>(context)->RunWorkerCycle();
}
} // namespace

QV_DEFINE_DESCRIPTOR(cSoundSystem, cObject, NotCreatable)

cSoundSystem* cSoundSystem::GetInstance()
{
    if (g_SoundSystem == nullptr)
    {
        // The exit list runs newest first: what the system's end still uses must be made before it.
        GetTimeManager();
        cResourceCache::GetInstance();
        g_SoundSystem = new cSoundSystem();
        RegisterAtExit(&DestroySoundSystem);
    }
    return g_SoundSystem;
}

cSoundSystem* cSoundSystem::GetIfMade()
{
    return g_SoundSystem;
}

void cSoundSystem::SetDeviceFactory(tDeviceFactory factory)
{
    delete g_DeviceFactory;
    // An empty factory removes the previous one, and Init then opens the device it already holds.
    g_DeviceFactory = factory ? new tDeviceFactory(std::move(factory)) : nullptr;
}

void cSoundSystem::SetRunSound(int32_t mode)
{
    g_RunSound = mode;
}

void cSoundSystem::SetRunCapture(const cString& fileName)
{
    delete g_RunCapture;
    // An empty name withdraws the request. The flags start afresh either way, so an earlier
    // capture's result does not count for this one.
    g_RunCapture = fileName.GetLength() > 0 ? new cString(fileName) : nullptr;
    g_RunCaptureAsked = g_RunCapture != nullptr;
    g_RunCaptureFailed = false;
    g_RunCaptureStarted = false;
}

// A capture asked for that never started (sound off) kept its promise no more than a failed one.
bool cSoundSystem::HasRunCaptureFailed() { return g_RunCaptureAsked && (g_RunCaptureFailed || !g_RunCaptureStarted); }

// Starting with a headless device means m_Device can be used before Init. The group "Default" gets
// index 0.
cSoundSystem::cSoundSystem() : m_Device(std::make_unique<cHeadlessSoundDevice>())
{
    AddGroup("Default");
}

cSoundSystem::~cSoundSystem()
{
    // Shutdown must come before the members are cleared: it joins the worker that uses them and
    // releases the voices' handles while the device still exists.
    Shutdown();
    m_Voices.clear();
    m_NextVoices.clear();
    m_Candidates.clear();
    m_Device.reset();
}

void cSoundSystem::SetDevice(std::unique_ptr<cSoundDevice> device)
{
    // An open device has handles out in the voices and the listener, so it cannot be exchanged
    // until Shutdown.
    if (m_Open || device == nullptr)
        return;
    m_Device = std::move(device);
    m_ProviderChosen = false;
}

void cSoundSystem::SetClock(tClock clock)
{
    m_Clock = std::move(clock);
}

int64_t cSoundSystem::GetClockMs() const
{
    // A clock set by the caller wins, then the device's driven clock, then the steady clock. Play
    // positions are measured against this one source, so changing it while voices play shifts
    // them.
    if (m_Clock)
        return m_Clock();
    if (cSoundDevice::cDrivenClock* driven = m_Device->GetDrivenClock())
        return driven->GetClockMs();
    return ReadSteadyClockMs();
}

bool cSoundSystem::Init(const cString& section)
{
    if (m_Open)
        return true;
    const char* const in = section.GetText();
    // Registered before the run's mode is tested, so the setting exists even when sound stays off.
    const bool enabled = kSoundEnabledSetting.InSection(in).RegisterAndGet() != 0.0f;
    // Off beats the setting and On ignores it; otherwise the setting decides. Sound switched off
    // counts as success, but m_Open stays false, and calls such as Play and StartVoice then return
    // early.
    if (g_RunSound == kRunSoundOff || (g_RunSound != kRunSoundOn && !enabled))
        return true;
    if (g_DeviceFactory != nullptr)
    {
        // A factory that returns null leaves the present device in place.
        if (std::unique_ptr<cSoundDevice> device = (*g_DeviceFactory)(kSoundDeviceSetting.InSection(in).Get()))
            SetDevice(std::move(device));
    }
    bool providerChosenFirst = false;
    // Some devices know their providers before they are opened. For others the list is still empty
    // here, and the choice is made after Open.
    if (m_Device->GetProviderNames().GetCount() > 0)
    {
        ChooseProvider(section);
        providerChosenFirst = true;
    }
    const cString folder = kSoundRedistSetting.InSection(in).Get();
    const auto frequency = int32_t(kSoundFrequencySetting.InSection(in).Get());
    const auto bits = int32_t(kSoundBitsSetting.InSection(in).Get());
    const auto channels = int32_t(kSoundChannelsSetting.InSection(in).Get());
    if (!m_Device->Open(folder, frequency, bits, channels))
    {
        // A machine without an audio device still runs the sound logic, on the headless mix.
        std::unique_ptr<cSoundDevice> fallback =
            g_DeviceFactory != nullptr && m_Device->GetDrivenClock() == nullptr ? (*g_DeviceFactory)("Headless") : nullptr;
        // There is no second try without a factory, or when the device that failed already had a
        // driven clock.
        if (fallback == nullptr)
            return false;
        Platform::DebugOutput("Sound: the audio device cannot be opened; sound is mixed without output\n");
        SetDevice(std::move(fallback));
        if (!m_Device->Open(folder, frequency, bits, channels))
            return false;
    }
    m_Open = true;
    // Reset before the worker starts: after an earlier Shutdown it is still true, and WorkerLoop
    // would end without running a cycle.
    m_Stop = false;
    // A device with a driven clock calls the cycle itself, so no thread is started beside it.
    if (cSoundDevice::cDrivenClock* driven = m_Device->GetDrivenClock())
        driven->SetWorkerCycle(&RunDrivenWorkerCycle, this);
    else
        m_Worker = std::thread([this] { WorkerLoop(); });
    GetTimeManager()->AddTimer(kSoundDomain, kManagementFrequency, kManagementMode, this,
                               &cSoundSystem::ManageVoices);
    if (!providerChosenFirst)
        ChooseProvider(section);
    SetVoiceLimit(int32_t(kSoundMaxActiveSetting.InSection(in).Get()));
    // Set after Open, because the SDL device resizes its block just while its output is open.
    m_Device->SetLatency(int32_t(kSoundLatencySetting.InSection(in).RegisterAndGet()));
    if (g_RunCapture != nullptr)
    {
        g_RunCaptureRunning = StartCapture(*g_RunCapture);
        // Started means the attempt was made; whether it worked is kept in the failed flag.
        g_RunCaptureStarted = true;
        if (!g_RunCaptureRunning)
        {
            g_RunCaptureFailed = true;
            Platform::DebugOutput(("Sound: the capture \"" + std::string(g_RunCapture->GetText()) +
                                   "\" cannot be written\n").c_str());
        }
    }
    return true;
}

void cSoundSystem::ChooseProvider(const cString& section)
{
    const tArray<cString>& names = m_Device->GetProviderNames();
    if (names.GetCount() == 0)
        return;
    auto select = [this](int32_t index) {
        cLock hold(*this);
        // A listener belongs to the provider it was opened on, so the old one is closed before the
        // switch. The lock keeps the worker from using the device in between.
        if (m_Listener != 0)
        {
            m_Device->CloseListener(m_Listener);
            m_Listener = 0;
        }
        if (m_Device->SelectProvider(index))
            m_Listener = m_Device->OpenListener();
    };
    const cTextSettingHandle provider = kSoundProviderSetting.InSection(section.GetText());
    if (provider.Find() != nullptr)
        for (int32_t i = 0; i < names.GetCount(); ++i)
            if (names[i] == provider.Get())
            {
                select(i);
                break;
            }
    // Still negative when the setting is absent, names an unknown provider or names one that
    // failed; then the default is looked for.
    if (m_Device->GetProviderIndex() < 0)
        for (int32_t i = 0; i < names.GetCount(); ++i)
            if (names[i] == cString(kDefaultProvider))
            {
                select(i);
                break;
            }
}

void cSoundSystem::Shutdown()
{
    if (!m_Open)
        return;
    if (cScheduler* scheduler = GetTimeManager())
        scheduler->RemoveTimer(this, &cSoundSystem::ManageVoices);
    // Done while the device is still open and its voices still have their handles, since ending a
    // capture needs both.
    StopCapture();
    {
        // Changing the flag under the lock the worker waits with means the signal cannot fall
        // between its test of the flag and its wait.
        std::lock_guard<std::mutex> hold(m_StopLock);
        m_Stop = true;
    }
    m_StopSignal.notify_all();
    // Joined before the sound lock is taken: the worker needs that lock to finish its cycle, and
    // holding it here would block both for good.
    if (m_Worker.joinable())
        m_Worker.join();
    if (cSoundDevice::cDrivenClock* driven = m_Device->GetDrivenClock())
        driven->SetWorkerCycle(nullptr, nullptr);
    cLock hold(*this);
    m_TrackPlayer.Clear();
    // No voice keeps a handle of the closed device: a later release would reach a device that is gone.
    for (tCountedRef<cSoundVoice>& voice : m_Voices)
        ReleaseDeviceVoice(*voice);
    if (m_Listener != 0)
    {
        m_Device->CloseListener(m_Listener);
        m_Listener = 0;
    }
    // Closed after the voices and the listener have given back their handles. Clearing m_Open
    // afterwards allows a new Init.
    m_Device->Close();
    m_Open = false;
}

void cSoundSystem::WorkerLoop()
{
    std::unique_lock<std::mutex> wait(m_StopLock);
    while (!m_Stop)
    {
        // Let go during the cycle, so that Shutdown can set the flag without waiting for the
        // mixing work.
        wait.unlock();
        RunWorkerCycle();
        wait.lock();
        // The wait ends early on a stop. The 50 ms count from the end of a cycle, so one that
        // takes 10 ms gives about 60 ms from start to start.
        m_StopSignal.wait_for(wait, kWorkerPeriod, [this] { return m_Stop; });
    }
}

void cSoundSystem::RunWorkerCycle()
{
    // One hold covers the three steps, so callers do not change voices between the refresh and the
    // device's update.
    cLock hold(*this);
    m_TrackPlayer.Update();
    RefreshVoices();
    m_Device->Update();
}

void cSoundSystem::SetDistanceFactor(float factor)
{
    cLock hold(*this);
    m_DistanceFactor = factor;
}

// Groups

void cSoundSystem::ClearGroups()
{
    cLock hold(*this);
    // Groups and names go together; otherwise a name would still lead to an index that has no
    // group, or later to a different one.
    m_Groups.clear();
    ClearSoundGroupNames();
}

int32_t cSoundSystem::AddGroup(const cString& name)
{
    cLock hold(*this);
    m_Groups.push_back(cSoundGroupState{});
    const int32_t index = int32_t(m_Groups.size()) - 1;
    EnterSoundGroupName(name, index);
    return index;
}

// The group is taken by reference so that the index found for a name stays in the caller's object;
// CreateVoice reads it from there afterwards. An index beyond the list, such as one kept from
// before ClearGroups, gives null.
cSoundGroupState* cSoundSystem::FindGroup(cSoundGroup& group)
{
    const int32_t index = group.Resolve();
    if (index < 0 || index >= int32_t(m_Groups.size()))
        return nullptr;
    return &m_Groups[size_t(index)];
}

const cSoundGroupState* cSoundSystem::GetGroupState(cSoundGroup group) const
{
    // The cast is harmless to the system: FindGroup writes to the group passed in, which is a copy
    // here.
    return const_cast<cSoundSystem*>(this)->FindGroup(group);
}

void cSoundSystem::SetGroupVolume(cSoundGroup group, float volume)
{
    cLock hold(*this);
    if (cSoundGroupState* state = FindGroup(group))
    {
        state->Volume = volume;
        state->Changed = true;
    }
}

void cSoundSystem::SetGroupPreferredVoices(cSoundGroup group, int32_t count)
{
    cLock hold(*this);
    if (cSoundGroupState* state = FindGroup(group))
        state->PreferredVoices = count;
}

void cSoundSystem::SetGroupMaxVoices(cSoundGroup group, int32_t count)
{
    cLock hold(*this);
    if (cSoundGroupState* state = FindGroup(group))
        state->MaxVoices = count;
}

void cSoundSystem::SetGroupTailTime(cSoundGroup group, int64_t milliseconds)
{
    cLock hold(*this);
    if (cSoundGroupState* state = FindGroup(group))
        state->TailTime = milliseconds;
}

// Volumes and listener

void cSoundSystem::SetMasterVolume(float volume)
{
    if (!m_Open)
        return;
    cLock hold(*this);
    if (volume < 0.0f)
        volume = 0.0f;
    // The value kept may exceed 1, while the device gets at most 1: 1.5 is stored as 1.5 and sent
    // as 1, and -0.2 becomes 0 in both places.
    m_MasterVolume = volume;
    m_Device->SetMasterVolume(volume > 1.0f ? 1.0f : volume);
}

void cSoundSystem::SetListener(const tMatrix4& transform, const tVec3& velocity)
{
    if (!m_Open)
        return;
    cLock hold(*this);
    if (m_Listener == 0)
        return;
    m_ListenerPosition = tVec3(transform.m[12], transform.m[13], transform.m[14]);
    m_Device->SetListener(m_Listener, transform, velocity);
}

void cSoundSystem::SetVoiceLimit(int32_t limit)
{
    cLock hold(*this);
    // Voices already sounding are not stopped here; StartVoice compares the limit with their
    // number at the next immediate start.
    m_VoiceLimit = limit;
}

// Voices

cSoundVoice* cSoundSystem::AddVoice(cSoundVoice* voice)
{
    cLock hold(*this);
    // The list's entry holds a counted reference, so the pointer returned is borrowed from it.
    m_Voices.emplace_back(voice);
    return voice;
}

cSoundVoice* cSoundSystem::CreateVoice(cSampleResource* sample, cSoundGroup group)
{
    if (!m_Open)
        return nullptr;
    cLock hold(*this);
    if (FindGroup(group) == nullptr)
        return nullptr;
    return AddVoice(new cSoundVoice(sample, group.GetIndex()));
}

cSoundVoice3D* cSoundSystem::Create3DVoice(cSampleResource* sample, cSoundGroup group)
{
    if (!m_Open)
        return nullptr;
    cLock hold(*this);
    if (FindGroup(group) == nullptr)
        return nullptr;
    auto* voice = new cSoundVoice3D(sample, group.GetIndex());
    AddVoice(voice);
    return voice;
}

cSoundVoice* cSoundSystem::Play(cSampleResource* sample, cSoundGroup group, bool now)
{
    if (!m_Open)
        return nullptr;
    // Held across making and starting, so the worker cannot meet the voice half set up.
    cLock hold(*this);
    cSoundVoice* voice = CreateVoice(sample, group);
    if (voice != nullptr)
        StartVoice(voice, now);
    return voice;
}

// m_StartTime has two meanings. While playing it is the clock reading at position 0, so a start at
// 10000 read at 12500 gives 2500. While paused it is the elapsed time itself.
int64_t cSoundSystem::ElapsedPlayTime(const cSoundVoice& voice, int64_t t) const
{
    if (voice.m_State == kVoicePlaying)
        return t - voice.m_StartTime;
    if (voice.m_State == kVoicePaused)
        return voice.m_StartTime;
    return 0;
}

void cSoundSystem::ReleaseDeviceVoice(cSoundVoice& voice)
{
    if (voice.m_DeviceVoice == nullptr)
        return;
    // The device lets go before the use is returned; in the other order the cache could unload an
    // image the device is still reading.
    m_Device->ReleaseVoice(voice.m_DeviceVoice);
    voice.m_DeviceVoice = nullptr;
    if (voice.m_Sample)
        voice.m_Sample->ReleaseUse();
}

void cSoundSystem::StartVoice(cSoundVoice* voice, bool now)
{
    if (!m_Open || voice == nullptr)
        return;
    cLock hold(*this);
    if (now)
    {
        int32_t total = 0;
        int32_t inGroup = 0;
        for (const tCountedRef<cSoundVoice>& other : m_Voices)
            if (other->m_DeviceVoice != nullptr)
            {
                ++total;
                if (other->m_Group.GetIndex() == voice->m_Group.GetIndex())
                    ++inGroup;
            }
        const cSoundGroupState* group = GetGroupState(voice->m_Group);
        // Both limits must leave room for one more: with a limit of 16, 15 sounding voices let
        // this one start and 16 do not.
        if (group != nullptr && total < m_VoiceLimit && inGroup < group->MaxVoices)
        {
            const int64_t t = GetClockMs();
            voice->m_StartTime = t;
            if (PlayVoiceOnDevice(voice, t))
            {
                voice->m_State = kVoicePlaying;
                voice->m_Request = kVoiceRequestNone;
                return;
            }
        }
    }
    // Reached without now, and also when a limit is full, the group is unknown or the device
    // refuses: the start stays pending instead of being lost.
    voice->m_Request = kVoiceRequestPlay;
}

void cSoundSystem::StopVoiceLocked(cSoundVoice& voice, bool now)
{
    if (!now)
    {
        voice.m_Request = kVoiceRequestStop;
        return;
    }
    voice.m_State = kVoiceStopped;
    voice.m_Request = kVoiceRequestNone;
    ReleaseDeviceVoice(voice);
}

void cSoundSystem::StopVoice(cSoundVoice* voice, bool now)
{
    if (!m_Open || voice == nullptr)
        return;
    cLock hold(*this);
    StopVoiceLocked(*voice, now);
}

void cSoundSystem::PauseVoiceLocked(cSoundVoice& voice, bool now)
{
    if (!now)
    {
        voice.m_Request = kVoiceRequestPause;
        return;
    }
    // An immediate pause of a voice that is not playing changes nothing, which keeps a paused
    // voice's elapsed time from being converted twice.
    if (voice.m_State != kVoicePlaying)
        return;
    // Turns the start reading into elapsed time: started at 4000 and paused at 9000, the voice
    // keeps 5000. The state must change with it, as it tells ElapsedPlayTime how to read the
    // field.
    voice.m_StartTime = GetClockMs() - voice.m_StartTime;
    voice.m_State = kVoicePaused;
    voice.m_Request = kVoiceRequestNone;
    ReleaseDeviceVoice(voice);
}

void cSoundSystem::PauseVoice(cSoundVoice* voice, bool now)
{
    if (voice == nullptr)
        return;
    cLock hold(*this);
    PauseVoiceLocked(*voice, now);
}

void cSoundSystem::ResumeVoice(cSoundVoice* voice)
{
    if (voice == nullptr)
        return;
    cLock hold(*this);
    voice->m_Request = kVoiceRequestResume;
}

void cSoundSystem::SeekVoice(cSoundVoice* voice, int64_t milliseconds)
{
    if (!m_Open || voice == nullptr)
        return;
    cLock hold(*this);
    // The step is relative and may be negative: 3000 ms played and a step of -5000 give -2000,
    // which SetVoiceElapsed raises to 0.
    SetVoiceElapsed(voice, ElapsedPlayTime(*voice, GetClockMs()) + milliseconds);
}

void cSoundSystem::SetVoiceElapsed(cSoundVoice* voice, int64_t milliseconds)
{
    if (!m_Open || voice == nullptr)
        return;
    cLock hold(*this);
    voice->m_StartTime = milliseconds > 0 ? milliseconds : 0;
    // The device has no call to move a running voice, so the voice is parked as paused at the new
    // position, asked to resume, and its device voice released. A stopped voice is set to resume
    // as well.
    voice->m_State = kVoicePaused;
    voice->m_Request = kVoiceRequestResume;
    ReleaseDeviceVoice(*voice);
}

void cSoundSystem::ForEachVoiceOfGroup(cSoundGroup group, const std::function<void(cSoundVoice&)>& action)
{
    if (!m_Open)
        return;
    cLock hold(*this);
    const int32_t index = group.Resolve();
    if (index < 0)
        return;
    for (tCountedRef<cSoundVoice>& voice : m_Voices)
        if (voice->m_Group.GetIndex() == index)
            action(*voice);
}

void cSoundSystem::PauseGroup(cSoundGroup group, bool now)
{
    ForEachVoiceOfGroup(group, [&](cSoundVoice& voice) { PauseVoiceLocked(voice, now); });
}

void cSoundSystem::ResumeGroup(cSoundGroup group)
{
    ForEachVoiceOfGroup(group, [](cSoundVoice& voice) { voice.m_Request = kVoiceRequestResume; });
}

void cSoundSystem::StopGroup(cSoundGroup group, bool now)
{
    ForEachVoiceOfGroup(group, [&](cSoundVoice& voice) { StopVoiceLocked(voice, now); });
}

void cSoundSystem::StopAll(bool now)
{
    if (!m_Open)
        return;
    cLock hold(*this);
    for (tCountedRef<cSoundVoice>& voice : m_Voices)
        StopVoiceLocked(*voice, now);
}

int32_t cSoundSystem::GetVoiceCount() const
{
    cLock hold(*this);
    // Counts the voices in the list, including stopped ones that are still there, not just those
    // sounding.
    return int32_t(m_Voices.size());
}

int32_t cSoundSystem::GetVoiceState(const cSoundVoice* voice) const
{
    if (voice == nullptr)
        return kVoiceStopped;
    cLock hold(*this);
    return voice->m_State;
}

// Capture

void cSoundSystem::CollectDeviceVoices(tDeviceVoiceList& voices) const
{
    for (const tCountedRef<cSoundVoice>& voice : m_Voices)
        if (voice->m_DeviceVoice != nullptr)
            voices.Add(voice->m_DeviceVoice);
}

bool cSoundSystem::StartCapture(const cString& fileName)
{
    if (!m_Open)
        return false;
    cLock hold(*this);
    // There is room for one capture handle, so a running capture is finished before it is
    // overwritten.
    StopCapture();
    tDeviceVoiceList voices;
    CollectDeviceVoices(voices);
    m_Capture = m_Device->StartCapture(fileName, voices);
    return m_Capture != 0;
}

bool cSoundSystem::StopCapture()
{
    cLock hold(*this);
    // Nothing to stop is a success, so Shutdown and StartCapture can call this without asking
    // first.
    if (m_Capture == 0)
        return true;
    tDeviceVoiceList voices;
    CollectDeviceVoices(voices);
    const bool whole = m_Device->StopCapture(m_Capture, voices);
    m_Capture = 0;
    // Remembered here because Shutdown ignores the result. The running flag is then cleared, so a
    // later capture started by a caller does not count against the run's own.
    if (g_RunCaptureRunning && !whole)
        g_RunCaptureFailed = true;
    g_RunCaptureRunning = false;
    return whole;
}
