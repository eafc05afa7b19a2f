// amxasm: assembles script assembly text into the ".amx" programs the script machine runs.
//   amxasm <source>...          writes each source's name with the extension ".amx" beside it
//   amxasm -o <output> <source>
// A source that does not assemble writes nothing; its fault is printed with its line.
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Amx/Assembler.h"
#include "Platform/System/FileStream.h"

namespace
{
// Sources are small texts; anything larger is not one.
constexpr int64_t kMaxSourceBytes = 16 * 1024 * 1024;

bool ReadSource(const std::string& path, std::string& text)
{
    Platform::FileStream stream;
    if (!stream.Open(path, Platform::FileAccess::Read))
        return false;
    const int64_t size = stream.Size();
    if (size < 0 || size > kMaxSourceBytes)
        return false;
    text.resize(size_t(size));
    return stream.Read(text.data(), text.size()) == text.size();
}

std::string OutputName(const std::string& source)
{
    const size_t slash = source.find_last_of("/\\");
    const size_t dot = source.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? source.substr(0, dot) : source) + ".amx";
}

bool AssembleFile(const std::string& source, const std::string& output)
{
    std::string text;
    if (!ReadSource(source, text))
    {
        std::fprintf(stderr, "amxasm: cannot read %s\n", source.c_str());
        return false;
    }
    const Platform::Amx::AssemblyResult result = Platform::Amx::Assemble(text);
    if (!result.ok)
    {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), result.message.c_str());
        return false;
    }
    Platform::FileStream stream;
    if (!stream.Open(output, Platform::FileAccess::Write) ||
        stream.Write(result.image.data(), result.image.size()) != result.image.size() || !stream.Close())
    {
        std::fprintf(stderr, "amxasm: cannot write %s\n", output.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || (arguments[0] == "-o" && arguments.size() != 3))
    {
        std::fprintf(stderr, "usage: amxasm <source>...  |  amxasm -o <output> <source>\n");
        return 2;
    }
    if (arguments[0] == "-o")
        return AssembleFile(arguments[2], arguments[1]) ? 0 : 1;
    bool ok = true;
    for (const std::string& source : arguments)
        ok = AssembleFile(source, OutputName(source)) && ok;
    return ok ? 0 : 1;
}
