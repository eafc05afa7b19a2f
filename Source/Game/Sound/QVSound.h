// The game sound manager: the game's nine sound groups and their volumes (kept in the profile, "Options"),
// the music tracks and their mood, the sound sources of entities serviced 15 times a real second (one of
// three groups in turn) with the listener, pausing and resuming game sounds with the game 5 times a second,
// the spoken messages and the attack warning. It is the game's cGameSoundSeam and cUnitWarningSeam
// (InstallGameSound). Everything goes through cSoundSystem; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Engine/Sound/SoundSet.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/String.h"
#include "Libs/SoundSystem/SoundGroup.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Game/GameSeams.h"

class cInfSection;
class cSoundSystem;

// The game's sound groups by index.
enum eGameSoundGroup : int32_t
{
    kGroupMusic = 0,
    kGroupEffect = 1,
    kGroupEngine = 2,
    kGroupShot = 3,
    kGroupAmbient = 4,
    kGroupInterface = 5,
    kGroupSpeech = 6,
    kGroupMessage = 7,
    kGroupDefault = 8,
};

// The music tracks by number.
inline constexpr int32_t kMusicTrackCount = 11;
inline constexpr int32_t kTrackPeace = 6;
inline constexpr int32_t kTrackDanger = 7;
inline constexpr int32_t kTrackBattle = 8;
inline constexpr const char* kMusicListFile = "Inf/defaultmusics.inf";
inline constexpr float kMoodSeconds = 15.0f;
inline constexpr int64_t kMoodFadeMs = 4000;
inline constexpr int64_t kMusicStateFadeMs = 1000;

class cQVSound : public cObject, public cGameSoundSeam, public cUnitWarningSeam
{
public:
    QV_DECLARE_DESCRIPTOR(cQVSound)

    // Made on first use (the program installs it before its application starts); its two timers start with
    // the game's set-up (ConfigureGroups, or StartTimers), and from then the exit list destroys it.
    static cQVSound* GetInstance();
    static cQVSound* GetIfMade();

    cQVSound();
    ~cQVSound() override;

    void StartTimers();

    // cGameSoundSeam.
    void ConfigureGroups() override;
    void LoadMenuMusic() override;
    void ApplyVolumeSettings() override;
    void StopGameSounds() override;
    bool GetEnabled() override { return m_Enabled; }
    void SetEnabled(bool on) override { m_Enabled = on; }
    void SetLevelMusic(const cString& level, int32_t side) override;
    // The source counter in decimal ("1" to "3"); read back, the next update serves the group after it.
    cString GetSavedSoundsText() override;
    bool SetSavedSoundsText(const cString& text) override;

    // cUnitWarningSeam.
    void NotifyUnitAttacked(cQVEntity* unit) override;
    void PlaySample(const cString& fileName) override;
    // The entity's speech set answers in the category, unless the "CutScene" screen is shown.
    void SpeakEntity(cQVEntity* entity, int32_t category) override;

    // One unit of the player's "Selection" answers: of those whose speaker (the unit, or the first crewman
    // of a driver's seat, else the first crewman) can answer, one per template, the lowest Priority, the
    // first found among equals.
    void SpeakSelection(int32_t category) override;
    // Every speaker's answers follow it; ended ones are let go.
    void UpdateSpeakers();

    // Volumes 0..1 (profile value / 255; a value outside 0..255 reads 1).
    float GetMasterVolume() const;
    float GetMusicVolume() const;
    float GetFXVolume() const;
    float GetSpeechVolume() const;
    // Store v x 255 truncated, then apply v.
    void SetMasterVolume(float v);
    void SetMusicVolume(float v);
    void SetFXVolume(float v);
    void SetSpeechVolume(float v);
    void ApplyMusicVolume(float v);
    void ApplyFXVolume(float v);
    void ApplySpeechVolume(float v);
    void SetMovieMode(bool on) override;

    void SetSideMusic(const cString& side) override;
    void SetMusicState(int32_t state) override;
    void UpdateMusicMood();
    // The level's ambient sound, unpositioned, then every place of "LocalAmbientSounds": its ambient sound
    // component, or else its local ambient sound.
    void UpdateAmbientSounds(float elapsed);

    // The timers' callbacks (elapsed "Sound" seconds).
    void UpdateSoundSources(float elapsed);
    void Update(float elapsed);
    void UpdateSourceGroup(const cString& groupName);
    // The camera's transform with its translation moved halfway to the point the camera controller looks at;
    // the camera alone without a controller, the identity without a world.
    tMatrix4 GetListenerTransform() const;

    const cSoundGroupNameList& GetEventGroupNames() const { return m_EventGroupNames; }
    const cSoundGroupNameList& GetStateGroupNames() const { return m_StateGroupNames; }
    float GetLastAttackTime() const { return m_LastAttackTime; }
    float GetLastDangerTime() const { return m_LastDangerTime; }
    bool GetSoundsPaused() const { return m_SoundsPaused; }
    const cString& GetMusicSide() const { return m_MusicSide; }
    const cString& GetMusicLevel() const { return m_MusicLevel; }
    // The counter of UpdateSoundSources: 1, 2, 3 in turn (starting at 1, so the first call services 2).
    static int32_t GetSourceCounter();
    static void ResetSourceCounter();

    // Appends every entry's first value of the section, as a streamed sample, to the track.
    static void AddMusicSection(cInfSection* section, int32_t track);

private:
    cString m_MusicSide;
    cString m_MusicLevel;
    cSoundGroupNameList m_EventGroupNames;
    cSoundGroupNameList m_StateGroupNames;
    float m_LastAttackTime = -15.0f;
    float m_LastDangerTime = -15.0f;
    bool m_Enabled = false;
    bool m_SoundsPaused = false;
    bool m_TimersStarted = false;
    // The members of the source group being serviced, kept between calls so that a call allocates nothing.
    std::vector<cQVEntity*> m_Serviced;
};

// The event and state lists the sound-effect sets of entities read; null before the manager is made.
const cSoundGroupNameList* GetEventGroupNameList();
const cSoundGroupNameList* GetStateGroupNameList();
// The group the interface library plays in, and the speech group speech sets use.
cSoundGroup GetInterfaceSoundGroup();
int32_t GetSpeechSoundGroup();
// The flags set while the game sounds are paused are the engine's: GetSoundSourcesSuspended
// (Libs/Engine/Sound/NamedSoundEffectSet.h) and GetAmbientSoundsSuspended (AmbientSound.h).

// Makes the manager and installs it as the game's sound and unit-warning seams.
void InstallGameSound();
