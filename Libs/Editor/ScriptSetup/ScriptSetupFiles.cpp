/*
 * Moves script setups between their text files and the holder. Loading parses a file into a
 * section tree, lets an archive build the objects from it and hands the setup to the holder; the
 * programs are loaded in a second pass, once the files are through. Saving goes the other way:
 * setup to tree, tree to text, text to file. In both directions a bad setup is reported and the
 * loop goes on with the next one. Load problems go to stderr, save problems to the setup messages.
 */
#include "Libs/Editor/ScriptSetup/ScriptSetupFiles.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/FileSystem.h"

namespace
{
cString SetupFileProblem(const cString& file, int32_t line, const char* what)
{
    return cInfProblemLog::Describe(sInfProblem{file, line, cString(what), true});
}

void PrintSetupFileProblem(const cString& problem)
{
    std::fprintf(stderr, "Qv: %s\n", problem.GetText());
}
} // namespace

cScriptSetup* ReadScriptSetupText(const cString& file, const cString& content, std::vector<cString>& problems)
{
    // The log is not handed to the parser, yet its problems are read right after the tree is
    // built, so it has to exist before the tree.
    cInfProblemLog log(file);
    cInfArchive archive;
    // Declared outside the try block so that the handler can still release a root that was read
    // before a later step failed.
    cObject* object = nullptr;
    try
    {
        cInfFile tree(file, content);
        // The lexer and parser go on past a fault; a setup read from a damaged text would run half a program.
        if (!log.GetProblems().empty())
        {
            for (const sInfProblem& problem : log.GetProblems())
                problems.push_back(cInfProblemLog::Describe(problem));
            return nullptr;
        }
        cInfSection* section = tree.GetRoot().GetNextSection();
        if (section == nullptr)
        {
            problems.push_back(SetupFileProblem(file, 0, "holds no cScriptSetup"));
            return nullptr;
        }
        cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
        object = archive.ReadRoot(context);
        // References can be resolved only once the whole root has been read, and objects are
        // dropped as unclaimed only after that, when it is settled which ones are in use.
        archive.ResolveForwardReferences();
        archive.DeleteUnclaimedObjects();
        if (auto* setup = dynamic_cast<cScriptSetup*>(object))
            return setup;
        // The root is an object of some other class. It belongs to this function by now, so it is
        // deleted before the problem is reported at its section's line.
        if (object != nullptr)
            object->Delete();
        problems.push_back(SetupFileProblem(file, section->GetLine(), "holds no cScriptSetup"));
        return nullptr;
    }
    catch (cException* failure)
    {
        // If ReadRoot itself failed, object is still null and only the archive can release what
        // was made. If a later step failed, the root is here too and is deleted separately.
        archive.DeleteUnclaimedObjects();
        if (object != nullptr)
            object->Delete();
        // The exception is thrown as a pointer and belongs to this handler, so its text has to be
        // taken before it is deleted.
        problems.push_back(SetupFileProblem(file, 0, failure->GetText().GetText()));
        delete failure;
        return nullptr;
    }
}

bool WriteScriptSetupText(cScriptSetup& setup, cString& text, cString& problem)
{
    try
    {
        cInfFile tree;
        cInfArchive archive;
        cInfArchiveContext context{&archive, &tree.GetRoot(), cInfArchiveContext::kWriting};
        archive.WriteNamed(context, &setup, cString());
        // The caller's text is assigned only after the whole tree was built; a failure on the way
        // leaves it as it was passed in.
        text = tree.WriteText();
        return true;
    }
    catch (cException* failure)
    {
        problem = failure->GetText();
        delete failure;
        return false;
    }
}

int32_t LoadScriptSetups(cScriptSetupHolder& holder)
{
    // The old setups go first, so a folder without setup files leaves the holder empty.
    holder.Clear();
    const cString folder = kScriptSetupBasePathSetting.Get();
    int32_t loaded = 0;
    // The listing is sorted by name, so the holder's order does not hang on the file system's.
    for (const Platform::DirectoryEntry& entry : Platform::ListDirectory(std::string(folder.GetText()) + "*.inf"))
    {
        // The pattern also matches a folder called something like "old.inf".
        if (entry.IsDirectory)
            continue;
        const cString file = folder + cString(entry.Name.c_str());
        std::string content;
        std::vector<cString> problems;
        cScriptSetup* setup = nullptr;
        if (!ReadScriptSetupFile(file.GetText(), content))
            problems.push_back(SetupFileProblem(file, 0, "cannot be read"));
        else
            setup = ReadScriptSetupText(file, cString(content.data(), int32_t(content.size())), problems);
        // A setup the holder refuses still belongs to this function. The reason is read from the
        // setup's own StringID, so it has to be worked out before Delete; the pointer is then
        // nulled so that the setup is not counted.
        if (setup != nullptr && !holder.AddSetup(setup))
        {
            problems.push_back(SetupFileProblem(file, 0,
                                                setup->GetStringID().IsEmpty()
                                                    ? "the setup has no StringID"
                                                    : "a setup of its StringID is loaded already"));
            setup->Delete();
            setup = nullptr;
        }
        for (const cString& problem : problems)
            PrintSetupFileProblem(problem);
        loaded += setup != nullptr ? 1 : 0;
    }
    // Runs over what the holder accepted. The result of Load does not enter the count, so the
    // returned number tells how many setups were read, not how many programs run.
    for (int32_t i = 0; i < holder.GetSetupCount(); ++i)
        holder.GetSetupAt(i)->Load();
    return loaded;
}

bool SaveScriptSetups(const cScriptSetupHolder& holder)
{
    const cString folder = kScriptSetupBasePathSetting.Get();
    bool all = true;
    for (int32_t i = 0; i < holder.GetSetupCount(); ++i)
    {
        cScriptSetup* setup = holder.GetSetupAt(i);
        const cString& id = setup->GetStringID();
        // The id becomes part of the path, so one like "a\b" or ".." could lead out of the base
        // folder. Such a setup is skipped, the others are still written, and the result is false.
        if (!IsPlainScriptName(std::string_view(id.GetText(), size_t(id.GetLength()))))
        {
            ShowScriptSetupMessage("Cannot save the script setup \"" + id + "\": its name is no plain file name",
                                   cString("Error"));
            all = false;
            continue;
        }
        cString text;
        cString problem;
        const std::string path = std::string(folder.GetText()) + id.GetText() + ".inf";
        // The text is finished in memory before the file is touched, so a setup that cannot be
        // turned into text leaves its old file alone.
        if (!WriteScriptSetupText(*setup, text, problem))
        {
            ShowScriptSetupMessage("Cannot save " + cString(path.c_str()) + ": " + problem, cString("Error"));
            all = false;
            continue;
        }
        // Whole or not at all: a save that fails halfway leaves the old file as it was.
        if (!WriteScriptSetupFileWhole(path, text))
        {
            ShowScriptSetupMessage("Cannot write " + cString(path.c_str()), cString("Error"));
            all = false;
        }
    }
    return all;
}
