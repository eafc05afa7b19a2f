// The sound system: the one process-wide sound service. It owns the sound device, the sound groups with
// their volumes and voice limits, the voices, the listener, the sound lock and the worker thread. Game
// code creates voices here, writes their parameters (holding the lock, cSoundSystem::cLock) and asks for
// them to be started, paused, resumed or stopped; the management pass (ManageVoices, a scheduler timer of
// the domain "Sound", five times a real second, main thread) decides which voices sound on the device, and
// the worker thread pushes changed parameters to the device every 50 ms.
// Start: GetInstance, then Init with the settings section "Sound"; end: StopAll(true), then Shutdown.
// Every operation that touches voices, groups, volumes or the listener takes the sound lock (a recursive
// mutex); a headless device drives the clock and the worker cycle itself (no thread then).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/SoundSystem/SoundDevice.h"
#include "Libs/SoundSystem/SoundGroup.h"
#include "Libs/SoundSystem/SoundVoice.h"
#include "Libs/SoundSystem/TrackPlayer.h"

inline constexpr const char* kSoundDomain = "Sound";
inline constexpr const char* kDefaultProvider = "Miles Fast 2D Positional Audio";

struct cSoundGroupState
{
    int32_t PreferredVoices = 0;
    int32_t MaxVoices = 1000;
    int64_t TailTime = 0;
    float Volume = 1.0f;
    bool Changed = true;
};

class cSoundSystem : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSoundSystem)

    using tClock = std::function<int64_t()>;
    using tDeviceFactory = std::function<std::unique_ptr<cSoundDevice>(const cString& deviceName)>;

    // Made on first use; its destruction is in the exit list.
    static cSoundSystem* GetInstance();
    static cSoundSystem* GetIfMade();
    // How Init makes its device from the setting "Device" ("SDL", "Headless"); without a factory the
    // system keeps the device it has (a headless one by default).
    static void SetDeviceFactory(tDeviceFactory factory);
    // For this run only, whatever the settings say: kRunSoundOff keeps sound off, kRunSoundOn starts it
    // (the "-sound" switch); kRunSoundBySettings goes by "Enabled".
    static constexpr int32_t kRunSoundOff = -1;
    static constexpr int32_t kRunSoundBySettings = 0;
    static constexpr int32_t kRunSoundOn = 1;
    static void SetRunSound(int32_t mode);
    // A capture Init starts once sound runs (the "-soundcapture" switch); empty for none.
    static void SetRunCapture(const cString& fileName);
    // That capture, once set, did not start (sound off, or its file cannot be made) or its file was not
    // written whole.
    static bool HasRunCaptureFailed();

    cSoundSystem();
    ~cSoundSystem() override;

    // Replaces the device while sound is off (tests, the tools); the system owns it.
    void SetDevice(std::unique_ptr<cSoundDevice> device);
    cSoundDevice* GetDevice() const { return m_Device.get(); }
    // The sound clock in milliseconds: the steady clock, the headless device's, or one given here.
    void SetClock(tClock clock);
    int64_t GetClockMs() const;

    // True when sound runs or the settings keep it off; false when the device cannot be opened.
    bool Init(const cString& section);
    void Shutdown();
    bool IsOpen() const { return m_Open; }

    const tArray<cString>& GetProviderNames() const { return m_Device->GetProviderNames(); }
    int32_t GetProviderIndex() const { return m_Device->GetProviderIndex(); }
    const tArray<cString>& GetFilterNames() const { return m_Device->GetFilterNames(); }

    virtual void SetDistanceFactor(float factor);
    virtual float* GetDistanceFactor() { return &m_DistanceFactor; }

    // Groups.
    void ClearGroups();
    int32_t AddGroup(const cString& name);
    int32_t GetGroupCount() const { return int32_t(m_Groups.size()); }
    // Null for a group that does not resolve.
    const cSoundGroupState* GetGroupState(cSoundGroup group) const;
    void SetGroupVolume(cSoundGroup group, float volume);
    void SetGroupPreferredVoices(cSoundGroup group, int32_t count);
    void SetGroupMaxVoices(cSoundGroup group, int32_t count);
    void SetGroupTailTime(cSoundGroup group, int64_t milliseconds);

    // Volumes and listener.
    void SetMasterVolume(float volume);
    float GetMasterVolume() const { return m_MasterVolume; }
    void SetListener(const tMatrix4& transform, const tVec3& velocity);
    const tVec3& GetListenerPosition() const { return m_ListenerPosition; }
    int32_t GetVoiceLimit() const { return m_VoiceLimit; }
    void SetVoiceLimit(int32_t limit);

    // Voices: the list holds one reference to each; callers that keep a voice take their own.
    cSoundVoice* CreateVoice(cSampleResource* sample, cSoundGroup group);
    cSoundVoice3D* Create3DVoice(cSampleResource* sample, cSoundGroup group);
    cSoundVoice* Play(cSampleResource* sample, cSoundGroup group, bool now);
    void StartVoice(cSoundVoice* voice, bool now);
    void StopVoice(cSoundVoice* voice, bool now);
    void PauseVoice(cSoundVoice* voice, bool now);
    void ResumeVoice(cSoundVoice* voice);
    // Moves the voice's timeline by the signed offset (at least 0); it resumes there at the next pass.
    void SeekVoice(cSoundVoice* voice, int64_t milliseconds);
    // Sets the elapsed play time of the voice (at least 0); it resumes there at the next pass.
    void SetVoiceElapsed(cSoundVoice* voice, int64_t milliseconds);
    void PauseGroup(cSoundGroup group, bool now);
    void ResumeGroup(cSoundGroup group);
    void StopGroup(cSoundGroup group, bool now);
    void StopAll(bool now);
    int32_t GetVoiceCount() const;
    // The voices' states as the game reads them, under the lock.
    int32_t GetVoiceState(const cSoundVoice* voice) const;

    // The capture: every sounding voice's mix written to a wave file; false when the device has no
    // capture stage or sound is off.
    bool StartCapture(const cString& fileName);
    // False when the capture's file could not be written whole.
    bool StopCapture();

    // The music's track player, driven by the worker cycle.
    cSoundTrackPlayer& GetTrackPlayer() { return m_TrackPlayer; }

    // Voice management.
    void ManageVoices(float elapsed);
    void RefreshVoices();
    bool PlayVoiceOnDevice(cSoundVoice* voice, int64_t t);
    // One cycle of the worker: the parameter push and the device's update, under the lock.
    void RunWorkerCycle();

    // Holds the sound lock for one scope (recursive: the owner may take it again).
    class cLock
    {
    public:
        explicit cLock(const cSoundSystem& system) : m_Hold(system.m_Lock) {}

    private:
        std::lock_guard<std::recursive_mutex> m_Hold;
    };

private:
    cSoundGroupState* FindGroup(cSoundGroup& group);
    int64_t ElapsedPlayTime(const cSoundVoice& voice, int64_t t) const;
    void ReleaseDeviceVoice(cSoundVoice& voice);
    void StopVoiceLocked(cSoundVoice& voice, bool now);
    void PauseVoiceLocked(cSoundVoice& voice, bool now);
    // Runs the action, under the lock, on every voice of the group; nothing when closed or the group is gone.
    void ForEachVoiceOfGroup(cSoundGroup group, const std::function<void(cSoundVoice&)>& action);
    cSoundVoice* AddVoice(cSoundVoice* voice);
    void WorkerLoop();
    void CollectDeviceVoices(tDeviceVoiceList& voices) const;
    void ChooseProvider(const cString& section);

    std::unique_ptr<cSoundDevice> m_Device;
    float m_DistanceFactor = 1.0f;
    float m_MasterVolume = 1.0f;
    bool m_Open = false;
    mutable std::recursive_mutex m_Lock;
    std::thread m_Worker;
    std::mutex m_StopLock;
    std::condition_variable m_StopSignal;
    bool m_Stop = false;
    int32_t m_VoiceLimit = 16;
    std::vector<cSoundGroupState> m_Groups;
    std::vector<tCountedRef<cSoundVoice>> m_Voices;
    tVec3 m_ListenerPosition;
    uint32_t m_Listener = 0;
    uint32_t m_Capture = 0;
    tClock m_Clock;
    bool m_ProviderChosen = false;
    cSoundTrackPlayer m_TrackPlayer{*this};

    // Scratch of the management pass, kept so that a pass allocates nothing once warmed up.
    struct cCandidate
    {
        cSoundVoice* Voice;
        float DistanceKey;
        bool Chosen;
    };
    std::vector<cCandidate> m_Candidates;
    std::vector<tCountedRef<cSoundVoice>> m_NextVoices;
    std::vector<int32_t> m_GroupCounters;
    std::vector<uint8_t> m_GroupChanged;
};
