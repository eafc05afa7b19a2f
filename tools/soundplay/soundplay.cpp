// soundplay: plays sound files one after another through the sound system, as the game would play them
// (MP3 files streamed, others from memory), and prints each file's measured length.
//   soundplay [-sdl | -headless] [-capture OUT.wav] [-volume V] [-loops N] FILE...
// -sdl (the default) plays on SDL2's audio; -headless mixes without output, faster than real time (with
// -capture the mix lands in OUT.wav for sox and people to check). Exit code 0, 1 when a file had no sound
// or the device could not open, 2 for a command line it cannot follow.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/SoundSystem/HeadlessSoundDevice.h"
#include "Libs/SoundSystem/Sdl/SdlSoundDevice.h"
#include "Libs/SoundSystem/SoundSystem.h"

namespace
{
constexpr int64_t kPassMs = 200;

int Usage()
{
    std::fprintf(stderr, "usage: soundplay [-sdl | -headless] [-capture OUT.wav] [-volume V] [-loops N] FILE...\n");
    return 2;
}

bool IsMp3(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == "mp3";
}

int Run(int argc, char** argv)
{
    bool headless = false;
    std::string capture;
    float volume = 1.0f;
    int32_t loops = 1;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "-headless" || argument == "-sdl")
            headless = argument == "-headless";
        else if (argument == "-capture" && hasValue)
            capture = argv[++i];
        else if (argument == "-volume" && hasValue)
            volume = std::strtof(argv[++i], nullptr);
        else if (argument == "-loops" && hasValue)
            loops = std::atoi(argv[++i]);
        else if (!argument.empty() && argument[0] == '-')
            return Usage();
        else
            files.push_back(argument);
    }
    if (files.empty() || loops < 1 || !(volume >= 0.0f))
        return Usage();

    TimeSystem::Get()->Init();
    GetSettings()->SetNumber("Sound", "Enabled", 1.0f, kSettingUser, kSettingLocal);
    cSoundSystem* sound = cSoundSystem::GetInstance();
    cHeadlessSoundDevice* driven = nullptr;
    if (headless)
    {
        auto device = std::make_unique<cHeadlessSoundDevice>();
        driven = device.get();
        sound->SetDevice(std::move(device));
    }
    else
        sound->SetDevice(std::make_unique<cSdlSoundDevice>());
    if (!sound->Init("Sound") || !sound->IsOpen())
    {
        std::fprintf(stderr, "soundplay: the sound device cannot be opened\n");
        return 1;
    }
    if (!capture.empty() && !sound->StartCapture(capture.c_str()))
    {
        std::fprintf(stderr, "soundplay: %s cannot be written\n", capture.c_str());
        return 1;
    }
    int status = 0;
    for (const std::string& file : files)
    {
        tCountedRef<cSampleResource> sample(new cSampleResource(file.c_str(), IsMp3(file)));
        {
            cSoundSystem::cLock hold(*sound);
            sample->Load();
        }
        const int64_t length = sample->GetData() != nullptr ? sample->GetData()->GetLengthMs() : 0;
        std::printf("%s: %lld ms\n", file.c_str(), static_cast<long long>(length));
        if (length <= 0)
        {
            status = 1;
            continue;
        }
        tCountedRef<cSoundVoice> voice = sound->CreateVoice(sample.Get(), 0);
        {
            cSoundSystem::cLock hold(*sound);
            voice->m_Volume = volume;
            voice->m_LoopCount = loops;
        }
        sound->StartVoice(voice.Get(), true);
        while (sound->GetVoiceState(voice.Get()) != kVoiceStopped)
        {
            if (driven != nullptr)
                driven->AdvanceClock(kPassMs);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(kPassMs));
            sound->ManageVoices(0.0f);
        }
    }
    sound->StopCapture();
    sound->StopAll(true);
    sound->Shutdown();
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    const int status = Run(argc, argv);
    RunAtExitFunctions();
    return status;
}
