// MP3 decoding through libmpg123: the library only decodes, bytes come through a reader of our own (a file
// of the file layer, or an image in memory), so names resolve as everywhere else and no mixing or output of
// the library is used. Output is always 16-bit signed, in the file's own rate and channel count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Audio/SoundSource.h"
#include "Platform/System/FileStream.h"

struct mpg123_handle_struct;

namespace Platform
{
class Mp3Source final : public SoundSource
{
  public:
    Mp3Source();
    ~Mp3Source() override;
    Mp3Source(const Mp3Source&) = delete;
    Mp3Source& operator=(const Mp3Source&) = delete;

    // The image must outlive the source. False with a reason when the decoder finds no MPEG audio.
    bool OpenImage(const uint8_t* data, size_t size, std::string& error);
    bool OpenFile(std::string_view path, std::string& error);

    size_t Read(int16_t* frames, size_t count) override;
    bool Seek(int64_t frame) override;

    // Reader hooks, public for the library's callbacks only.
    struct Input
    {
        const uint8_t* Data = nullptr;
        size_t Size = 0;
        int64_t At = 0;
        FileStream File;
        bool FromFile = false;
    };

  private:
    bool Start(std::string& error);

    mpg123_handle_struct* Handle = nullptr;
    Input In;
    bool Ended = false;
};
} // namespace Platform
