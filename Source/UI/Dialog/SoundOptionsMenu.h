// cSoundOptionsMenu ("SoundOptionsMenu"): the four volumes (master, effects, speech, music; 16 steps, step s
// is the volume s / 15) and the sound provider. A slider moved while the page shows sets its volume at once
// (the game sound stores it); the effects and speech sliders play a test sound, never two at once. The
// volumes of the opening or of the last Apply are remembered, and Back puts them back. The provider is
// stored ("Sound"/"Provider") only by an Apply that changed it and is used from the sound system's next
// start. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/SoundSystem/RefCounted.h"
#include "Libs/SoundSystem/SoundVoice.h"
#include "Source/UI/Dialog/OptionPages.h"

class cSoundOptionsMenu : public cOptionPage
{
public:
    static constexpr int32_t kVolumeSteps = 15;
    static constexpr int32_t kEffectsTestLoops = 4;
    static constexpr const char* kEffectsTestSound = "Sounds/Game/Weapon/Machine Gun-Fire Loop.wav";
    static constexpr const char* kSpeechTestSound = "Sounds/Game/Speech/GeneralMessages/herounderattack.wav";

    // The device's provider names and its current provider (negative: none); replaceable.
    struct sProviders
    {
        std::vector<cString> names;
        int32_t current = -1;
    };
    using tProviderSource = sProviders (*)();
    static void SetProviderSource(tProviderSource source);
    // The provider message shows once a run; this makes it due again.
    static void ResetProviderMessage();

    explicit cSoundOptionsMenu(const cString& name);
    ~cSoundOptionsMenu() override;

    void LoadOptions() override;
    void ApplyOptions() override;
    void RevertOptions() override;
    // The four sliders to full volume (each that moves applies itself), then the message.
    void ResetWidgets() override;

    void OnMasterVolume();
    void OnFXVolume();
    void OnSpeechVolume();
    void OnMusicVolume();
    void OnProviderNext() { StepProvider(1); }
    void OnProviderPrevious() { StepProvider(-1); }
    void StepProvider(int32_t step);

    static int32_t VolumeToStep(float volume);
    static float StepToVolume(int32_t step) { return float(step) / float(kVolumeSteps); }

    int32_t GetProviderIndex() const { return m_Provider; }
    cSoundVoice* GetEffectsTestVoice() const { return m_EffectsVoice.Get(); }
    cSoundVoice* GetSpeechTestVoice() const { return m_SpeechVoice.Get(); }

private:
    void PlayTestSound(tCountedRef<cSoundVoice>& voice, const char* file, bool effects);
    void RememberVolumes();
    void ShowProvider(const sProviders& providers);

    tCountedRef<cSoundVoice> m_EffectsVoice;
    tCountedRef<cSoundVoice> m_SpeechVoice;
    float m_Master = 1.0f;
    float m_Effects = 1.0f;
    float m_Speech = 0.5f;
    float m_Music = 0.5f;
    int32_t m_Provider = -1;
};
