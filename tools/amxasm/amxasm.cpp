// amxasm: assembles script assembly text into the ".amx" programs the script machine runs.
//   amxasm <source>...          writes each source's name with the extension ".amx" beside it
//   amxasm -o <output> <source>
// A source that does not assemble writes nothing; its fault is printed with its line and the exit code is 2.
// A line `#include "name"` takes in the named file of the including file's folder (the name as given, else
// with ".sma" or ".inc"), so the script-setup editor can run this in place of the Small compiler; arguments
// starting with "-d" (the compiler's debug level) are ignored. Line numbers count the text after inclusion.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Amx/Assembler.h"
#include "Platform/System/FileStream.h"

namespace
{
// Sources are small texts; anything larger is not one.
constexpr int64_t kMaxSourceBytes = 16 * 1024 * 1024;
// Includes nest no deeper than this: deeper is a runaway, not a program.
constexpr size_t kMaxIncludeDepth = 16;
constexpr int kAssemblyFailed = 2;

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

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The quoted name of an include line, or false for any other line.
bool IncludedName(std::string_view line, std::string& name)
{
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line.substr(start, 8) != "#include")
        return false;
    const size_t open = line.find('"', start + 8);
    const size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
    if (close == std::string_view::npos)
        return false;
    name = std::string(line.substr(open + 1, close - open - 1));
    return true;
}

// The source with its includes taken in; false with the reason on a missing file, a cycle or depth.
bool ReadExpanded(const std::string& path, std::vector<std::string>& stack, std::string& text, std::string& fault)
{
    if (std::find(stack.begin(), stack.end(), path) != stack.end())
    {
        fault = "include cycle through " + path;
        return false;
    }
    if (stack.size() >= kMaxIncludeDepth)
    {
        fault = "includes nested too deep at " + path;
        return false;
    }
    std::string own;
    if (!ReadSource(path, own))
    {
        fault = "cannot read " + path;
        return false;
    }
    stack.push_back(path);
    std::string_view rest = own;
    while (!rest.empty())
    {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        rest.remove_prefix(line.size());
        std::string name;
        if (!IncludedName(line, name))
        {
            text += line;
            continue;
        }
        const std::string folder = FolderOf(path);
        std::string found;
        for (const char* extension : {"", ".sma", ".inc"})
        {
            Platform::FileStream probe;
            if (probe.Open(folder + name + extension, Platform::FileAccess::Read))
            {
                found = folder + name + extension;
                break;
            }
        }
        if (found.empty())
        {
            fault = path + ": no include file " + name;
            return false;
        }
        if (!ReadExpanded(found, stack, text, fault))
            return false;
        if (!text.empty() && text.back() != '\n')
            text += '\n';
    }
    stack.pop_back();
    return true;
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
    std::string fault;
    std::vector<std::string> stack;
    if (!ReadExpanded(source, stack, text, fault))
    {
        std::fprintf(stderr, "amxasm: %s\n", fault.c_str());
        return false;
    }
    const Platform::Amx::AssemblyResult result = Platform::Amx::Assemble(text);
    if (!result.ok)
    {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), result.message.c_str());
        return false;
    }
    if (!Platform::WriteWholeFile(output, result.image.data(), result.image.size()))
    {
        std::fprintf(stderr, "amxasm: cannot write %s\n", output.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::erase_if(arguments, [](const std::string& argument) { return argument.starts_with("-d"); });
    if (arguments.empty() || (arguments[0] == "-o" && arguments.size() != 3))
    {
        std::fprintf(stderr, "usage: amxasm <source>...  |  amxasm -o <output> <source>\n");
        return 2;
    }
    if (arguments[0] == "-o")
        return AssembleFile(arguments[2], arguments[1]) ? 0 : kAssemblyFailed;
    bool ok = true;
    for (const std::string& source : arguments)
        ok = AssembleFile(source, OutputName(source)) && ok;
    return ok ? 0 : kAssemblyFailed;
}
