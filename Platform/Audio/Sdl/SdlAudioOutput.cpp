#include "Platform/Audio/Sdl/SdlAudioOutput.h"

#include <SDL.h>

#include <cstring>

namespace Platform
{
bool SdlAudioOutput::Open(int32_t rate, int32_t channels, int32_t bufferFrames, Pull pull, std::string& reason)
{
    Close();
    // SDL's own handlers would swallow Ctrl+C and SIGTERM (as a quit event nothing reads without a window).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        reason = SDL_GetError();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = uint8_t(channels == 1 ? 1 : 2);
    wanted.samples = uint16_t(bufferFrames > 0 && bufferFrames <= 32768 ? bufferFrames : 1024);
    wanted.callback = &SdlAudioOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    PullFrames = std::move(pull);
    // SDL converts anything else; the mixer always makes 16-bit frames of the wanted shape.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device == 0)
    {
        reason = SDL_GetError();
        PullFrames = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Device = device;
    Rate = got.freq;
    Channels = got.channels;
    BufferFrames = got.samples;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlAudioOutput::Close()
{
    if (Device == 0)
        return;
    // Closing waits for a callback in progress to return.
    SDL_CloseAudioDevice(Device);
    Device = 0;
    PullFrames = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Callback(void* self, uint8_t* stream, int bytes)
{
    auto* output = static_cast<SdlAudioOutput*>(self);
    const size_t frameBytes = size_t(output->Channels > 0 ? output->Channels : 1) * sizeof(int16_t);
    if (output->PullFrames)
        output->PullFrames(reinterpret_cast<int16_t*>(stream), size_t(bytes) / frameBytes);
    else
        std::memset(stream, 0, size_t(bytes));
}
} // namespace Platform
