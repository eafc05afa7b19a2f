// shaderasm: assembles shader sources into the token-stream files the renderer loads.
//   shaderasm <source>...     writes <source>.bin beside each source
//   shaderasm -o <output> <source>
// Every stream written has passed the device's check; a source that does not assemble writes nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Gfx/GfxShaderAssembler.h"
#include "Platform/System/FileStream.h"

namespace
{
bool AssembleFile(const std::string& source, const std::string& output)
{
    std::string error;
    std::vector<uint32_t> tokens;
    if (!Platform::AssembleShaderFromFile(source, tokens, error))
    {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), error.c_str());
        return false;
    }
    const std::vector<uint8_t> bytes = Platform::ShaderTokenBytes(tokens);
    if (!Platform::WriteWholeFile(output, bytes.data(), bytes.size()))
    {
        std::fprintf(stderr, "shaderasm: cannot write %s\n", output.c_str());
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
        std::fprintf(stderr, "usage: shaderasm <source>...  |  shaderasm -o <output> <source>\n");
        return 2;
    }
    if (arguments[0] == "-o")
        return AssembleFile(arguments[2], arguments[1]) ? 0 : 1;
    bool ok = true;
    for (const std::string& source : arguments)
        ok = AssembleFile(source, source + ".bin") && ok;
    return ok ? 0 : 1;
}
