/*
 * Lets the player set four volumes and choose a sound provider. Volume sliders act at once: each
 * change handler writes to cQVSound, and the values held in the members exist only so that
 * RevertOptions can go back to them. The provider works the other way round: clicks change only
 * m_Provider and the button's text, and ApplyOptions stores the choice. LoadOptions must run
 * before the page is shown, since it fills both the remembered volumes and the widgets.
 */
#include "Source/UI/Dialog/SoundOptionsMenu.h"

#include <cmath>

#include "Libs/Interface/VitrelButton.h"
#include "Libs/Runtime/WString.h"
#include "Libs/SoundSystem/SampleResource.h"
#include "Libs/SoundSystem/SoundSettings.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "Source/Game/Sound/QVSound.h"

namespace
{
constexpr const char* kProviderApplyText = "#iOPTIONS_PROVIDERAPPLY#";
// The provider button's left and right clicks step forward and back.
constexpr int32_t kProviderClickLeft = 8;
constexpr int32_t kProviderClickRight = 9;

// Reads the list and the current index from the sound system, which must exist by then. The result
// is a copy; callers ask again each time they need it.
cSoundOptionsMenu::sProviders DeviceProviders()
{
    cSoundOptionsMenu::sProviders providers;
    cSoundSystem* system = cSoundSystem::GetInstance();
    for (const cString& name : system->GetProviderNames())
        providers.names.push_back(name);
    providers.current = system->GetProviderIndex();
    return providers;
}

cSoundOptionsMenu::tProviderSource g_ProviderSource = &DeviceProviders;
// Once a run: the page may be left and opened again.
bool g_ProviderMessagePending = true;
} // namespace

// A null source brings the device's own list back, so g_ProviderSource can be called without a
// check.
void cSoundOptionsMenu::SetProviderSource(tProviderSource source)
{
    g_ProviderSource = source != nullptr ? source : &DeviceProviders;
}

void cSoundOptionsMenu::ResetProviderMessage() { g_ProviderMessagePending = true; }

// Cuts the fraction off: a volume of 0.5 gives half of kVolumeSteps, rounded down if that is odd.
// A slider can therefore stand slightly below the real volume, which is why the exact values are
// remembered apart from it.
int32_t cSoundOptionsMenu::VolumeToStep(float volume) { return int32_t(std::trunc(volume * float(kVolumeSteps))); }

cSoundOptionsMenu::cSoundOptionsMenu(const cString& name) : cOptionPage(name)
{
    AddWidgetHandler<&cSoundOptionsMenu::OnMasterVolume>("MasterVolumeSlider", kDialogValueChanged);
    AddWidgetHandler<&cSoundOptionsMenu::OnFXVolume>("FXVolumeSlider", kDialogValueChanged);
    AddWidgetHandler<&cSoundOptionsMenu::OnSpeechVolume>("SpeechVolumeSlider", kDialogValueChanged);
    AddWidgetHandler<&cSoundOptionsMenu::OnMusicVolume>("MusicVolumeSlider", kDialogValueChanged);
    AddWidgetHandler<&cSoundOptionsMenu::OnProviderNext>("Provider", kProviderClickLeft);
    AddWidgetHandler<&cSoundOptionsMenu::OnProviderPrevious>("Provider", kProviderClickRight);
    AttachCommonHandlers();
}

// The test voices go before the screen part.
cSoundOptionsMenu::~cSoundOptionsMenu()
{
    m_EffectsVoice = nullptr;
    m_SpeechVoice = nullptr;
}

void cSoundOptionsMenu::RememberVolumes()
{
    cQVSound* sound = cQVSound::GetInstance();
    m_Master = sound->GetMasterVolume();
    m_Effects = sound->GetFXVolume();
    m_Speech = sound->GetSpeechVolume();
    m_Music = sound->GetMusicVolume();
}

void cSoundOptionsMenu::ShowProvider(const sProviders& providers)
{
    auto* button = dynamic_cast<cVitrelTextButton*>(FindWidget("Provider"));
    if (button == nullptr)
        return;
    // An index of -1 or one past the end of the list leaves the button blank instead of reading
    // outside the list.
    const bool named = m_Provider >= 0 && m_Provider < int32_t(providers.names.size());
    button->GetTextWidget().SetText(named ? cWString(providers.names[size_t(m_Provider)].GetText()) : cWString());
}

void cSoundOptionsMenu::LoadOptions()
{
    RememberVolumes();
    // The page is not shown yet: these moves apply nothing.
    SetSliderValue("MasterVolumeSlider", VolumeToStep(m_Master));
    SetSliderValue("FXVolumeSlider", VolumeToStep(m_Effects));
    SetSliderValue("SpeechVolumeSlider", VolumeToStep(m_Speech));
    SetSliderValue("MusicVolumeSlider", VolumeToStep(m_Music));
    const sProviders providers = g_ProviderSource();
    m_Provider = providers.current;
    ShowProvider(providers);
}

// The volumes are already in force through the handlers. Remembering them here makes them the new
// base, so a later revert no longer goes back behind this point.
void cSoundOptionsMenu::ApplyOptions()
{
    const sProviders providers = g_ProviderSource();
    // The setting is written only for a valid choice that differs from the provider in use, and by
    // name rather than by index.
    if (m_Provider != providers.current && m_Provider >= 0 && m_Provider < int32_t(providers.names.size()))
        kSoundProviderSetting.Set(providers.names[size_t(m_Provider)]);
    RememberVolumes();
}

// Writes back the exact volumes, not slider steps. The provider needs no undo, as an unapplied
// choice lives only in m_Provider and LoadOptions reads that afresh.
void cSoundOptionsMenu::RevertOptions()
{
    cQVSound* sound = cQVSound::GetInstance();
    sound->SetMasterVolume(m_Master);
    sound->SetFXVolume(m_Effects);
    sound->SetSpeechVolume(m_Speech);
    sound->SetMusicVolume(m_Music);
}

// Moves the sliders to full and leaves the volumes to their change handlers. The remembered values
// stay as they were, so a revert can still undo the reset.
void cSoundOptionsMenu::ResetWidgets()
{
    SetSliderValue("MasterVolumeSlider", kVolumeSteps);
    SetSliderValue("FXVolumeSlider", kVolumeSteps);
    SetSliderValue("SpeechVolumeSlider", kVolumeSteps);
    SetSliderValue("MusicVolumeSlider", kVolumeSteps);
}

void cSoundOptionsMenu::OnMasterVolume()
{
    if (IsShown())
        cQVSound::GetInstance()->SetMasterVolume(StepToVolume(SliderValue("MasterVolumeSlider")));
}

void cSoundOptionsMenu::OnFXVolume()
{
    if (!IsShown())
        return;
    cQVSound::GetInstance()->SetFXVolume(StepToVolume(SliderValue("FXVolumeSlider")));
    PlayTestSound(m_EffectsVoice, kEffectsTestSound, true);
}

void cSoundOptionsMenu::OnSpeechVolume()
{
    if (!IsShown())
        return;
    cQVSound::GetInstance()->SetSpeechVolume(StepToVolume(SliderValue("SpeechVolumeSlider")));
    PlayTestSound(m_SpeechVoice, kSpeechTestSound, false);
}

void cSoundOptionsMenu::OnMusicVolume()
{
    if (IsShown())
        cQVSound::GetInstance()->SetMusicVolume(StepToVolume(SliderValue("MusicVolumeSlider")));
}

void cSoundOptionsMenu::PlayTestSound(tCountedRef<cSoundVoice>& voice, const char* file, bool effects)
{
    cSoundSystem* system = cSoundSystem::GetInstance();
    // A voice that is playing, or has been asked to play, is left to go on; otherwise dragging the
    // slider would start a new sound at each step. The state is read under the system's lock,
    // which is released again before Play.
    if (voice.Get() != nullptr)
    {
        cSoundSystem::cLock hold(*system);
        if (voice->m_State == kVoicePlaying || voice->m_Request == kVoiceRequestPlay)
            return;
    }
    tCountedRef<cSampleResource> sample(new cSampleResource(cString(file), false));
    // In the group whose volume the slider sets, so that the sound is heard as loud as it will be.
    voice = system->Play(sample.Get(), cSoundGroup(effects ? kGroupInterface : kGroupSpeech), true);
    if (!effects || voice.Get() == nullptr)
        return;
    cSoundSystem::cLock hold(*system);
    // The loop count can be set only once Play has returned the voice, so the change is flagged
    // for the sound system to take up. The speech sample returned earlier and keeps its count.
    if (voice->m_LoopCount != kEffectsTestLoops)
    {
        voice->m_LoopCount = kEffectsTestLoops;
        voice->m_ParametersChanged = true;
    }
}

void cSoundOptionsMenu::StepProvider(int32_t step)
{
    const sProviders providers = g_ProviderSource();
    const int32_t count = int32_t(providers.names.size());
    // No current provider, or none to choose from: nothing to step through.
    if (m_Provider < 0 || count == 0)
        return;
    // Wraps round at both ends for steps of 1 and -1: with three providers, 2 goes on to 0 and 0
    // goes back to 2.
    m_Provider += step;
    if (m_Provider < 0)
        m_Provider = count - 1;
    else if (m_Provider >= count)
        m_Provider = 0;
    ShowProvider(providers);
    if (g_ProviderMessagePending)
    {
        // Cleared at the first step, so later steps stay silent until ResetProviderMessage sets it
        // again.
        g_ProviderMessagePending = false;
        ShowOptionsMessage(kProviderApplyText);
    }
}
