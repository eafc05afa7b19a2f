// cMixingSoundDevice: the sound device over our own mixer (Platform/Audio). It keeps the results the sound
// system relies on: one 3D provider, "Miles Fast 2D Positional Audio" (gain falling with the inverse of the
// distance past the minimum, silence past the maximum, pan from the listener's first row), the filters
// "Capture Filter" (its "Filename" is the capture) and a band-pass (kind 0), mixing ahead in fragments. The
// output is the subclass's: SDL's audio thread, or a clock driven by tests and tools. Called with the sound
// lock held; the mixer's own lock is the only one the output thread takes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Libs/SoundSystem/SoundDevice.h"
#include "Platform/Audio/SoundMixer.h"

inline constexpr const char* kCaptureFilterName = "Capture Filter";
inline constexpr const char* kBandPassFilterName = "Bandpass Filter";

class cMixingSoundDevice : public cSoundDevice
{
public:
    cMixingSoundDevice();
    ~cMixingSoundDevice() override;

    bool Open(const cString& redistFolder, int32_t frequency, int32_t bits, int32_t channels) override;
    void Close() override;
    const tArray<cString>& GetProviderNames() override { return m_ProviderNames; }
    bool SelectProvider(int32_t index) override;
    int32_t GetProviderIndex() override { return m_Provider; }
    const tArray<cString>& GetFilterNames() override { return m_FilterNames; }
    uint32_t OpenListener() override;
    void CloseListener(uint32_t listener) override;
    void SetMasterVolume(float volume) override;
    cDeviceVoice* Play3DSample(cSampleData* data, int64_t startMs, float volume, int32_t loops, int32_t rate,
                               const tVoiceFilterList* filters, const tVec3* position, const tVec3* velocity,
                               float minDistance, float maxDistance) override;
    cDeviceVoice* PlayStream(const cString& fileName, int64_t startMs, float volume, int32_t loops, int32_t rate,
                             const tVoiceFilterList* filters) override;
    cDeviceVoice* PlaySample(cSampleData* data, int64_t startMs, float volume, int32_t loops, int32_t rate,
                             const tVoiceFilterList* filters) override;
    void Set3DParameters(cDeviceVoice* voice, float volume, int32_t loops, int32_t rate,
                         const tVoiceFilterList* filters, const tVec3* position, const tVec3* velocity,
                         float minDistance, float maxDistance) override;
    void SetParameters(cDeviceVoice* voice, float volume, int32_t loops, int32_t rate,
                       const tVoiceFilterList* filters) override;
    void ReleaseVoice(cDeviceVoice* voice) override;
    void SetListener(uint32_t listener, const tMatrix4& transform, const tVec3& velocity) override;
    int32_t GetBufferTime() override { return m_FragmentMs * m_FragmentsAhead; }
    int32_t GetMaxBufferTime() override { return m_FragmentMs * m_Fragments; }
    void SetLatency(int32_t milliseconds) override;
    uint32_t StartCapture(const cString& fileName, const tDeviceVoiceList& voices) override;
    bool StopCapture(uint32_t capture, const tDeviceVoiceList& voices) override;

    // For tests: the voices that live on the device now, and whether one still sounds.
    int32_t GetLiveVoiceCount() const { return int32_t(m_Live.size()); }
    bool IsVoiceSounding(const cDeviceVoice* voice) const;
    int32_t GetOutputRate() const { return m_Rate; }
    int32_t GetOutputChannels() const { return m_Channels; }
    const cString& GetRedistFolder() const { return m_RedistFolder; }

protected:
    // Starts the output pulling the mixer; false with a reason.
    virtual bool OpenOutput(int32_t rate, int32_t channels, int32_t fragmentFrames, std::string& reason) = 0;
    virtual void CloseOutput() = 0;
    Platform::cSoundMixer* GetMixer() const { return m_Mixer.get(); }
    int32_t GetFragmentMs() const { return m_FragmentMs; }

private:
    cDeviceVoice* Start(int32_t kind, std::unique_ptr<Platform::SoundSource> source, int64_t startMs, float volume,
                        int32_t loops, int32_t rate, const tVoiceFilterList* filters);
    void ApplyFilters(cDeviceVoice& voice, const tVoiceFilterList* filters);
    void Push(cDeviceVoice& voice);

    std::unique_ptr<Platform::cSoundMixer> m_Mixer;
    tArray<cString> m_ProviderNames{1};
    int32_t m_Provider = -1;
    tArray<cString> m_FilterNames{1};
    cString m_RedistFolder;
    int32_t m_Rate = 0;
    int32_t m_Channels = 0;
    int32_t m_FragmentMs = 25;
    int32_t m_Fragments = 8;
    int32_t m_FragmentsAhead = 8;
    uint32_t m_Listener = 0;
    tVec3 m_ListenerPosition;
    tVec3 m_ListenerRight{1.0f, 0.0f, 0.0f};
    std::vector<cDeviceVoice*> m_Live;
};
