/*
 * Turns a script setup into a compiled program. BuildSetupProgram checks the setup's name and
 * script names, writes a source made of "script.inc" and one include line per script, and hands it
 * to CompileScript, which runs the compiler as a child process and moves the result into the
 * program folder. Both return false on failure, and the texts they show go through
 * ShowScriptSetupMessage, to the log and then to the installed message sink or a platform box. The
 * sink and the log channel are file-wide borrowed pointers, so whoever sets one must take it back
 * before destroying it.
 */
#include "Libs/Editor/ScriptSetup/ScriptSetupBuild.h"

#include <filesystem>
#include <string>
#include <unordered_set>

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Objects/LogChannel.h"
#include "Platform/System/ChildProcess.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"
#include "Platform/Ui/ModalHost.h"

namespace
{
// Null means that messages go to the platform's message box.
IScriptSetupMessages* g_ScriptSetupMessages = nullptr;
cLogChannel* g_ScriptSetupLog = nullptr;

constexpr size_t kSetupHeaderPieceBytes = 1023;
// The compiler's output shown at most: a runaway compiler does not fill the message box without end.
constexpr size_t kCompilerOutputShownBytes = 1u << 20;

// The child starts in the source folder: a path it is handed must not lean on the parent's folder.
std::string FromHere(const std::string& path)
{
    std::error_code failed;
    // The error-code overload does not throw; on failure the path is used as it was given.
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    return failed ? path : absolute.string();
}

std::string SetupPath(const cString& folder, const cString& name, const char* extension)
{
    // No separator is added, so the folder text must already end with one: "src/" + "Door_SETUP" +
    // ".sma" gives "src/Door_SETUP.sma".
    return std::string(folder.GetText()) + name.GetText() + extension;
}

// The whole text: a zero byte inside must not cut the name short where the file is named.
bool IsPlainSetupText(const cString& name)
{
    return IsPlainScriptName(std::string_view(name.GetText(), static_cast<size_t>(name.GetLength())));
}

void ShowSetupError(const char* text)
{
    ShowScriptSetupMessage(cString(text), cString("Error"));
}
} // namespace

// Appends to the text without clearing it, so a caller starts with an empty string. On a failed
// read the text may already hold the part that was read.
bool ReadScriptSetupFile(const std::string& path, std::string& text)
{
    Platform::FileStream file;
    if (!file.Open(path, Platform::FileAccess::Read))
        return false;
    char buffer[4096];
    size_t got = 0;
    while ((got = file.Read(buffer, sizeof(buffer))) > 0)
        text.append(buffer, got);
    // A read of zero bytes ends the loop at the end of the file and on an error alike; this tells
    // the two apart.
    return !file.HasFailed();
}

bool WriteScriptSetupFileWhole(const std::string& path, const cString& text)
{
    return Platform::WriteWholeFile(path, text.GetText(), static_cast<size_t>(text.GetLength()));
}

// Returns the sink it replaces, so a caller can put that one back later.
IScriptSetupMessages* SetScriptSetupMessages(IScriptSetupMessages* messages)
{
    IScriptSetupMessages* previous = g_ScriptSetupMessages;
    g_ScriptSetupMessages = messages;
    return previous;
}

cLogChannel* SetScriptSetupLog(cLogChannel* channel)
{
    cLogChannel* previous = g_ScriptSetupLog;
    g_ScriptSetupLog = channel;
    return previous;
}

cLogChannel* GetScriptSetupLog()
{
    return g_ScriptSetupLog;
}

void ShowScriptSetupMessage(const cString& text, const cString& caption)
{
    LogPrintf(g_ScriptSetupLog, "%s: %s", caption.GetText(), text.GetText());
    if (g_ScriptSetupMessages != nullptr)
        g_ScriptSetupMessages->Show(text, caption);
    else
        Platform::ShowMessageBox(Platform::kNoWindow, text.GetText(), caption.GetText(), 0);
}

// Accepts one file name without a folder: "door.sma" passes, while "sub/door.sma", ".." and an
// empty name do not.
bool IsPlainScriptName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
    {
        // Where char is signed, a byte such as 0xE9 would compare as -23 and be refused as a
        // control character; as unsigned it is 233 and passes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
        switch (c)
        {
        case '/':
        case '\\':
        case ':':
        case '"':
        case '\'':
        case '*':
        case '?':
        case '<':
        case '>':
        case '|': return false;
        default: break;
        }
    }
    return true;
}

cString MakeSetupSource(std::string_view header, const std::vector<cString>& scriptNames)
{
    std::string text;
    while (!header.empty())
    {
        // Each piece is a line with its end, or up to 1023 bytes of a longer one.
        size_t end = header.find('\n');
        size_t take = end == std::string_view::npos ? header.size() : end + 1;
        // A line of 1500 bytes, its newline included, becomes a piece of 1023 bytes with a newline
        // added and a piece of 477 that has its own.
        if (take > kSetupHeaderPieceBytes)
            take = kSetupHeaderPieceBytes;
        text.append(header.substr(0, take));
        // This also ends a last header line that has no newline, so the first include starts on a
        // line of its own.
        if (text.back() != '\n')
            text += '\n';
        header.remove_prefix(take);
    }
    std::unordered_set<std::string> seen;
    for (const cString& name : scriptNames)
    {
        // Several elements may name the same script; it is included once, at its first place in
        // the list. Names are compared exactly, letter case included.
        if (name.IsEmpty() || !seen.insert(name.GetText()).second)
            continue;
        text += "#include \"";
        text += name.GetText();
        text += "\"\n";
    }
    return cString(text.c_str(), static_cast<int32_t>(text.size()));
}

// Every check comes before the write, so a refused setup leaves the source file from an earlier
// build untouched.
bool BuildSetupProgram(const cString& stringId, const std::vector<cString>& scriptNames)
{
    if (stringId.IsEmpty())
    {
        ShowSetupError("A Script StringID Empty!");
        return false;
    }
    const cString source = kScriptSourcePathSetting.Get();
    if (source.IsEmpty())
    {
        ShowSetupError("A Script Source Path Empty!!!\n");
        return false;
    }
    std::string header;
    if (!ReadScriptSetupFile(SetupPath(source, cString("script"), ".inc"), header))
    {
        ShowSetupError("A script.inc File Not Found!!!\n");
        return false;
    }
    // Empty names are skipped here as in MakeSetupSource, so a list of nothing but empty names
    // counts as having no elements.
    bool anyName = false;
    for (const cString& name : scriptNames)
    {
        if (name.IsEmpty())
            continue;
        anyName = true;
        // A name is written into an include line: one that leaves the folder or ends the quotes is refused.
        if (!IsPlainSetupText(name))
        {
            ShowScriptSetupMessage(cString("Not A Plain Script Name: ") + cString(name.GetText()), cString("ERROR"));
            return false;
        }
    }
    if (!anyName)
    {
        ShowScriptSetupMessage(cString("The ") + stringId + " Script Has No Elements", cString("ERROR"));
        return false;
    }
    if (!IsPlainSetupText(stringId))
    {
        ShowScriptSetupMessage(cString("Not A Plain Script Setup Name: ") + cString(stringId.GetText()),
                               cString("ERROR"));
        return false;
    }
    // A setup "Door" is written as "Door_SETUP.sma" in the source folder and compiled to
    // "Door_SETUP.amx".
    const cString programName = stringId + "_SETUP";
    if (!WriteScriptSetupFileWhole(SetupPath(source, programName, ".sma"), MakeSetupSource(header, scriptNames)))
    {
        ShowScriptSetupMessage(cString("Cannot Write ") + programName + ".sma", cString("ERROR"));
        return false;
    }
    return CompileScript(programName);
}

bool CompileScript(const cString& name)
{
    const cString source = kScriptSourcePathSetting.Get();
    if (source.IsEmpty())
    {
        ShowSetupError("A Script Source Path Empty!!!\n");
        return false;
    }
    if (name.IsEmpty())
        return false;
    if (!IsPlainSetupText(name))
    {
        ShowScriptSetupMessage(cString("Not A Plain Script Name: ") + cString(name.GetText()), cString("ERROR"));
        return false;
    }
    const std::string folder = Platform::ResolvePath(source.GetText());
    // The compiler's result is expected beside the source; it reaches the program folder only
    // through the rename at the end.
    const std::string produced = Platform::ResolvePath(SetupPath(source, name, ".amx"));
    const std::string target = Platform::ResolvePath(SetupPath(kScriptSetupBinPathSetting.Get(), name, ".amx"));
    const std::string output = FromHere(produced + ".log");

    // A stale result must not pass for this run's.
    Platform::RemoveFile(produced);
    Platform::ChildProcessRun run;
    const std::string compiler = kScriptCompilerSetting.Get().GetText();
    // A bare name is the source folder's program, as the folder is the child's working folder.
    run.program =
        compiler.find_first_of("/\\") == std::string::npos ? compiler : FromHere(Platform::ResolvePath(compiler));
    run.arguments = {std::string(name.GetText()) + ".sma", "-d3"};
    run.folder = folder;
    run.outputFile = output;
    int32_t exitCode = 0;
    std::string failure;
    const bool ran = Platform::RunChildProcess(run, exitCode, &failure);
    std::string printed;
    // The output is read and its file removed before the result is looked at, so no way out below
    // leaves the log behind. A failed read just leaves less text to show.
    ReadScriptSetupFile(output, printed);
    Platform::RemoveFile(output);
    if (!ran)
    {
        ShowScriptSetupMessage(cString("Cannot Start The Compiler: ") + failure.c_str(), cString("ERROR"));
        return false;
    }
    // Codes 0 and 1 both go on to the test for the produced file, which then decides; any other
    // code fails even if a file was made.
    if (exitCode != 0 && exitCode != 1)
    {
        if (printed.size() > kCompilerOutputShownBytes)
            printed.resize(kCompilerOutputShownBytes);
        ShowScriptSetupMessage(cString(printed.c_str(), static_cast<int32_t>(printed.size())),
                               cString("Compiler Error In File: ") + name);
        return false;
    }
    // One move: the older program stays whole until the new one takes its name.
    if (!Platform::PathExists(produced) || !Platform::RenameFile(produced, target))
    {
        ShowScriptSetupMessage(cString("Cannot Move ") + name + ".amx", cString("ERROR"));
        return false;
    }
    return true;
}
