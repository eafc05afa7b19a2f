// The sound system as the game reaches it until the sound library arrives: start-up from a settings section,
// stopping every voice, shut-down, samples by file name with their length, voices that play a sample in a sound
// group, are moved to a position, stopped and asked whether they still play. Voices are numbered from 1; 0 is
// none. The default keeps what it was asked (and answers from the tables tests fill); the sound library installs
// its own in place of it. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Libs/Runtime/String.h"

// Sound groups: 0 is the interface's, 1 to 7 those of a running game; speech plays in 7.
inline constexpr int32_t kSpeechSoundGroup = 7;
// The voice state "playing".
inline constexpr int32_t kVoicePlaying = 2;

class cSoundSystemSeam
{
public:
    virtual ~cSoundSystemSeam() = default;

    // Starts the device and the worker thread from the settings section.
    virtual void Init(const cString& section)
    {
        initSection = section;
        ++inits;
    }
    virtual void StopAll(bool immediately)
    {
        ++stopAlls;
        stopAllImmediately = immediately;
    }
    // Removes the timer, ends the worker thread and closes the device.
    virtual void Shutdown() { ++shutdowns; }

    // The length of the sample in milliseconds; false when the file gives none (missing or unreadable).
    virtual bool GetSampleLength(const cString& fileName, int64_t& milliseconds)
    {
        const auto found = sampleLengths.find(fileName.GetText());
        if (found == sampleLengths.end())
            return false;
        milliseconds = found->second;
        return true;
    }
    // A new voice playing the sample in the group, or 0 when none could be had.
    virtual int32_t Play(const cString& fileName, int32_t group)
    {
        played.push_back(std::string(fileName.GetText()) + "@" + std::to_string(group));
        if (!givesVoices)
            return 0;
        const int32_t voice = ++lastVoice;
        voiceStates[voice] = kVoicePlaying;
        return voice;
    }
    virtual void SetVoicePosition(int32_t voice, int32_t milliseconds) { positions[voice] = milliseconds; }
    virtual void StopVoice(int32_t voice, bool immediately)
    {
        stopped.push_back(std::to_string(voice) + (immediately ? ":now" : ":fade"));
        voiceStates[voice] = 0;
    }
    virtual int32_t GetVoiceState(int32_t voice)
    {
        const auto found = voiceStates.find(voice);
        return found != voiceStates.end() ? found->second : 0;
    }

    cString initSection;
    int32_t inits = 0;
    int32_t stopAlls = 0;
    bool stopAllImmediately = false;
    int32_t shutdowns = 0;
    bool givesVoices = true;
    int32_t lastVoice = 0;
    std::map<std::string, int64_t> sampleLengths;
    std::map<int32_t, int32_t> voiceStates;
    std::map<int32_t, int32_t> positions;
    // "<file>@<group>" and "<voice>:now|fade", in call order.
    std::vector<std::string> played;
    std::vector<std::string> stopped;
};

// The installed sound system, or a default made on first use (its deletion in the exit list).
cSoundSystemSeam* GetSoundSystem();
// Not owned; null goes back to the default.
void SetSoundSystem(cSoundSystemSeam* soundSystem);
