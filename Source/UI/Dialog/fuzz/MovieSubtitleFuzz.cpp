// A film's subtitle file as the film screen reads it: every input is the ".sub" beside a film, read line by
// line into subtitles; each subtitle holds text and no piece is longer than a read.
#include <cstdint>
#include <cstdlib>

#include "Libs/Runtime/File.h"
#include "Source/ClassLists.h"
#include "Source/UI/Dialog/DummyMovie.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("Fuzz.sub", data, size);
    if (path.empty())
        return 0;
    tArray<cSubtitle> subtitles;
    {
        cFile file(cString(path.c_str()), cFile::kAccessRead);
        ReadMovieSubtitles(file, subtitles);
    }
    for (int32_t i = 0; i < subtitles.GetCount(); ++i)
    {
        const int32_t length = subtitles[i].Text.GetLength();
        // Two colons (the numbers may be empty) and a byte at least; a read returns at most 1023 bytes.
        if (length < 1 || length > 1021 || size_t(length) > size)
            std::abort();
    }
    return 0;
}
