// What the fuzz targets (<Lib>/fuzz/*.cpp) share: the input as a file in a folder of the process's own,
// and the refusal a reader may give. A target crashes, hangs or leaks only when the reader does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/String.h"
#include "Platform/System/TemporaryDirectory.h"

namespace QvFuzz
{
// The folder every input file of this process goes to; removed at exit.
inline const std::string& Folder()
{
    static Platform::TemporaryDirectory folder;
    return folder.GetPath();
}

// Writes the bytes to Folder()/name and answers the path (empty when the file cannot be written).
inline std::string WriteInput(const std::string& name, const void* data, size_t size)
{
    std::string path = Folder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return std::string();
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        return std::string();
    return path;
}

inline cString ToText(const uint8_t* data, size_t size)
{
    return cString(reinterpret_cast<const char*>(data), int32_t(size));
}

// Runs the body; a refusal in the program's own exceptions is a correct answer to a damaged input.
template <typename TBody>
void ReadTolerating(TBody&& body)
{
    try
    {
        body();
    }
    catch (cException* refusal)
    {
        delete refusal;
    }
}
} // namespace QvFuzz
