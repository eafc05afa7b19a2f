#include "Source/Game/Game/SaveGames.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/ArchiveFilePath.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/DirectoryIterator.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfLexer.h"
#include "Libs/Objects/InfParser.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/LocalTime.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SavedSelection.h"

namespace
{
cSaveGameModes* g_SaveGameModes = nullptr;

constexpr const char* kSaveExtensions[] = {"res", "save", "maps", "inp", "game", "desc"};
constexpr int32_t kMaxObjectDepth = 256;
// The sides of a saved level's size: a map needs one cell at least; the world takes no larger one.
constexpr float kMinSavedLevelSide = 2.0f;
constexpr float kMaxSavedLevelSide = 1025.0f;

cSaveGameModes& DefaultSaveGameModes()
{
    static cSaveGameModes modes;
    return modes;
}

cString TrimSpaces(const cString& text)
{
    int32_t first = 0;
    int32_t last = text.GetLength();
    while (first < last && (text[first] == ' ' || text[first] == '\t'))
        ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t'))
        --last;
    return text.Mid(first, last - first);
}

[[noreturn]] void Refuse(const cInfFile& file, const cString& why)
{
    throw new cFileException(file.GetName(), why);
}

// A number of a description read as an integer: truncated, and a value no integer holds gives 0.
int32_t TruncatedNumber(float value)
{
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return 0;
    return int32_t(std::trunc(value));
}

bool BeginsWith(const cString& text, const char* prefix)
{
    const cString start(prefix);
    return text.GetLength() >= start.GetLength() && text.Left(start.GetLength()) == start;
}

struct sMarked
{
    char marker = 0; // ':', '*', '-', '+' or 0 for none
    cString property;
    cString tail;
};

sMarked SplitSectionName(const cString& name)
{
    sMarked out;
    const int32_t position = name.FindOneOf(":*-+");
    if (position < 0)
        return out;
    out.marker = name[position];
    // As the archive reads it: the character before the marker is the separating blank.
    out.property = position < 2 ? cString() : TrimSpaces(name.Left(position - 1));
    out.tail = TrimSpaces(name.Mid(position + 1));
    return out;
}

void CheckObjectSection(cInfFile& file, cInfSection& section, const cClassDescriptor& owner, int32_t depth);

// The class an object section names, which must be registered and of the kind the property takes.
const cClassDescriptor& CheckClassOf(cInfFile& file, const cString& className, const cProperty* property,
                                     const cString& where)
{
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(className);
    if (descriptor == nullptr)
        Refuse(file, "the save names the unknown class " + className + " in " + where);
    if (property != nullptr)
        if (auto* required = dynamic_cast<cClassAttribute*>(property->GetAttribute(kAttributeRequiredClass)))
        {
            const cClassDescriptor* wanted = required->GetClass();
            if (wanted == nullptr || !descriptor->IsKindOf(wanted))
                Refuse(file, "the save holds a " + className + " where " + where + " takes a " +
                                 required->GetClassName());
        }
    return *descriptor;
}

void CheckChildSection(cInfFile& file, cInfSection& child, const cClassDescriptor& owner, int32_t depth)
{
    const sMarked marked = SplitSectionName(child.Name);
    if (marked.marker == 0 || marked.marker == '-' || marked.marker == '+')
        return;
    const cString where = owner.GetName() + "." + marked.property;
    const cProperty* property = marked.property.IsEmpty() ? nullptr : owner.FindProperty(marked.property);
    if (property == nullptr)
        Refuse(file, "the save holds the object section [" + child.Name + "] that no property of " + owner.GetName() +
                         " takes");
    if (marked.marker == ':')
    {
        if (property->GetKind() != kPropertyObjectPtr && property->GetKind() != kPropertyObjectRef)
            Refuse(file, "the save holds an object where " + where + " is no object");
        if (marked.tail == "NULL")
            return;
        CheckObjectSection(file, child, CheckClassOf(file, marked.tail, property, where), depth + 1);
        return;
    }
    if (property->GetKind() != kPropertyObjectPtrList && property->GetKind() != kPropertyObjectRefList)
        Refuse(file, "the save holds a list where " + where + " is no list");
    for (int32_t i = 0; i < child.GetSectionCount(); ++i)
    {
        cInfSection& element = *child.GetSection(i);
        const sMarked item = SplitSectionName(element.Name);
        if (item.marker != ':' || item.tail == "NULL")
            continue;
        CheckObjectSection(file, element, CheckClassOf(file, item.tail, property, where), depth + 1);
    }
}

void CheckObjectSection(cInfFile& file, cInfSection& section, const cClassDescriptor& owner, int32_t depth)
{
    if (depth > kMaxObjectDepth)
        Refuse(file, "the save nests its objects too deep");
    for (int32_t i = 0; i < section.GetSectionCount(); ++i)
        CheckChildSection(file, *section.GetSection(i), owner, depth);
}

// A top-level section "<name> : <class>" whose class is of the kind given.
const cClassDescriptor& CheckTopClass(cInfFile& file, cInfSection& section, const cClassDescriptor* kind,
                                      const char* what)
{
    const sMarked marked = SplitSectionName(section.Name);
    if (marked.marker != ':' || marked.tail == "NULL")
        Refuse(file, "the save holds the section [" + section.Name + "], which is not " + what);
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(marked.tail);
    if (descriptor == nullptr)
        Refuse(file, "the save names the unknown class " + marked.tail);
    if (!descriptor->IsKindOf(kind))
        Refuse(file, "the save holds a " + marked.tail + " where " + what + " belongs");
    return *descriptor;
}

// A section of the level script: the engine's cScript or a class derived from it.
bool IsScriptSection(const cInfSection& section)
{
    const sMarked marked = SplitSectionName(section.Name);
    const cClassDescriptor* descriptor = marked.marker == ':' ? cClassRegistry::FindClass(marked.tail) : nullptr;
    return descriptor != nullptr && descriptor->IsKindOf(cScript::GetClassDescriptor());
}

cString g_LastError;

void ReportFailure(const cString& text)
{
    g_LastError = text;
    Platform::DebugOutput(("Save games: " + text + "\n").GetText());
}

cString SaveFileName(const cString& baseName, const char* extension) { return baseName + "." + extension; }

// The files of the folder named base + "." + any extension, and those of base + "_" (the pages of the terrain
// cache that loading the slot's level wrote beside it), without the folder.
tArray<cString> FilesOfSlot(const cString& folder, const cString& baseName)
{
    tArray<cString> names{1};
    cDirIterator it(folder, baseName + "*");
    cString name;
    const cString dotted = ToLower(baseName + ".");
    const cString paged = ToLower(baseName + "_");
    while (it.Next(name))
    {
        const cString start = ToLower(name.Left(dotted.GetLength()));
        if (!it.IsDirectory() && (start == dotted || start == paged))
            names.Add(name);
    }
    return names;
}

void EmptyFolder(const cString& folder)
{
    cDirIterator it(folder, "*");
    cString name;
    tArray<cString> names{1};
    while (it.Next(name))
        if (!it.IsDirectory())
            names.Add(name);
    for (const cString& file : names)
        RemoveFile(folder + file);
}

// A file's bytes summed (FNV-1a, 32 bits), or false when it cannot be read whole.
bool SumFile(const cString& path, uint32_t& sum)
{
    try
    {
        cFile file(path, cFile::kAccessRead);
        std::vector<uint8_t> bytes(size_t(std::max(file.GetSize(), 0)));
        if (!bytes.empty() && file.Read(bytes.data(), int32_t(bytes.size())) != int32_t(bytes.size()))
            return false;
        uint32_t hash = 2166136261u;
        for (uint8_t byte : bytes)
            hash = (hash ^ byte) * 16777619u;
        sum = hash;
        return true;
    }
    catch (cException* error)
    {
        delete error;
        return false;
    }
}

// The description's "Files": each other file of the slot by name and the sum of its bytes, so that a cut,
// flipped or swapped file is named at the load rather than played.
void AddSlotSums(cInfSection& info, const cString& folder, const cString& descName)
{
    cDirIterator it(folder, "*");
    cString name;
    tArray<cString> names{1};
    while (it.Next(name))
        if (!it.IsDirectory() && name.CompareNoCase(descName) != 0)
            names.Add(name);
    std::sort(names.begin(), names.end(), [](const cString& a, const cString& b) { return a.CompareNoCase(b) < 0; });
    cInfEntry* files = info.AddEntry("Files");
    for (const cString& file : names)
    {
        uint32_t sum = 0;
        if (!SumFile(folder + file, sum))
            throw new cFileException(folder + file, "the save's file cannot be read back");
        cString hex;
        hex.Format("%08x", sum);
        files->AddValue(file);
        files->AddValue(hex);
    }
}

// Every file the description sums holds what the save wrote.
void CheckSlotSums(cInfSection& info, const cString& folder)
{
    cInfEntry* files = info.FindEntry("Files");
    if (files == nullptr)
        return;
    if (files->GetValueCount() % 2 != 0)
        throw new cFileException(folder, "the save's description lists its files damaged");
    for (int32_t i = 0; i + 1 < files->GetValueCount(); i += 2)
    {
        const cString name = files->GetValue(i).Text;
        const cString path = folder + name;
        uint32_t sum = 0;
        cString hex;
        if (SumFile(path, sum))
            hex.Format("%08x", sum);
        if (name.IsEmpty() || name.Find("/") >= 0 || name.Find("\\") >= 0 || hex != files->GetValue(i + 1).Text)
            throw new cFileException(path, "the file does not hold what the save wrote (missing, damaged or another save's)");
    }
}

// One file moved from one folder to another; the move is recorded so that it can be undone.
struct sSlotMove
{
    cString from;
    cString to;
};

bool MoveRecorded(const cString& from, const cString& to, tArray<sSlotMove>& moves)
{
    if (!Platform::RenameFile(from.GetText(), to.GetText()))
        return false;
    moves.Add(sSlotMove{from, to});
    return true;
}

// Undoes the moves, the last first; false when one of them cannot be undone.
bool UndoMoves(tArray<sSlotMove>& moves)
{
    bool undone = true;
    for (int32_t i = moves.GetCount() - 1; i >= 0; --i)
        undone = Platform::RenameFile(moves[i].to.GetText(), moves[i].from.GetText()) && undone;
    moves.SetCount(0);
    return undone;
}

// The new files of the slot from the staging folder into "Save/", the slot's old files (its description
// first) into the folder aside. On failure every move is undone and false is answered with the reason.
bool ReplaceSlotFiles(const cString& staging, const cString& aside, const cString& baseName, cString& failure)
{
    const cString descName = SaveFileName(baseName, "desc");
    tArray<cString> old = FilesOfSlot(kSaveFolder, baseName);
    for (int32_t i = 0; i < old.GetCount(); ++i)
        if (old[i].CompareNoCase(descName) == 0 && i > 0)
        {
            const cString first = old[0];
            old[0] = old[i];
            old[i] = first;
        }
    tArray<sSlotMove> moves{1};
    // What an earlier failure left aside stays until this save has taken the slot.
    if (old.GetCount() > 0)
        Platform::CreateDirectory(aside.GetText());
    bool moved = true;
    for (const cString& name : old)
        if (!MoveRecorded(cString(kSaveFolder) + name, aside + name, moves))
        {
            failure = "the older files of the slot could not be put aside";
            moved = false;
            break;
        }
    // Companions that objects wrote beside the level (the level script's machine image) come before the
    // slot's own files, so the description still moves in last.
    for (const cString& name : FilesOfSlot(staging, baseName))
    {
        bool own = false;
        for (const char* extension : kSaveExtensions)
            own = own || name.CompareNoCase(SaveFileName(baseName, extension)) == 0;
        if (moved && !own && !MoveRecorded(staging + name, cString(kSaveFolder) + name, moves))
        {
            failure = "the new " + name + " could not be moved in";
            moved = false;
        }
    }
    for (int32_t i = 0; moved && i < int32_t(std::size(kSaveExtensions)); ++i)
    {
        const cString name = SaveFileName(baseName, kSaveExtensions[i]);
        if (FileExists(staging + name) && !MoveRecorded(staging + name, cString(kSaveFolder) + name, moves))
        {
            failure = "the new " + name + " could not be moved in";
            moved = false;
        }
    }
    if (moved)
        return true;
    if (!UndoMoves(moves))
        failure += "; the older save's files are left in " + aside;
    else
        Platform::RemoveDirectory(aside.GetText());
    return false;
}

// Puts the world's own values back when a save fails.
struct sWorldSaveState
{
    cWorld* world = nullptr;
    const cProperty* counter = nullptr;
    int32_t previousCounter = 0;
    cString previousFileName;

    void Restore()
    {
        if (world == nullptr)
            return;
        if (counter != nullptr)
            counter->SetInt(world, previousCounter);
        world->SetLevelFileName(previousFileName);
    }
};
} // namespace

// ---- game modes ----

cString cSaveGameModes::GetKindName(cGameModeSeam*) { return cString(); }
cObject* cSaveGameModes::GetSavedObject(cGameModeSeam*) { return nullptr; }
cGameModeSeam* cSaveGameModes::CreateMode(const cString&) { return nullptr; }
cString cSaveGameModes::GetMissionName(cGameModeSeam*) { return cString(); }

void SetSaveGameModes(cSaveGameModes* modes) { g_SaveGameModes = modes; }
cSaveGameModes* GetSaveGameModes() { return g_SaveGameModes != nullptr ? g_SaveGameModes : &DefaultSaveGameModes(); }

const cString& GetLastSaveGameError() { return g_LastError; }

// ---- reading checks ----

void CheckComplete(cInfFile& file)
{
    if (file.GetTokens() != nullptr && file.GetTokens()->HasUnclosedBlock())
        Refuse(file, "the save was cut off: a section is not closed");
}

void CheckSavedLevelTree(cInfFile& file)
{
    CheckComplete(file);
    cInfSection& root = file.GetRoot();
    int32_t current = 0;
    if (cInfSection* world = root.GetSection(current); world != nullptr && BeginsWith(world->Name, "World"))
    {
        CheckObjectSection(file, *world, CheckTopClass(file, *world, cWorld::GetClassDescriptor(), "the world"), 0);
        ++current;
    }
    if (cInfSection* random = root.GetSection(current); random != nullptr && BeginsWith(random->Name, "Random"))
    {
        CheckObjectSection(file, *random, CheckTopClass(file, *random, cRandom::GetClassDescriptor(), "the random source"),
                           0);
        ++current;
    }
    // The interface's selection, when the save holds one.
    if (cInfSection* selection = root.GetSection(current);
        selection != nullptr && SplitSectionName(selection->Name).property == kSavedSelectionSection)
    {
        CheckObjectSection(file, *selection,
                           CheckTopClass(file, *selection, cSavedSelections::GetClassDescriptor(), "the selection"), 0);
        ++current;
    }
    for (; current < root.GetSectionCount(); ++current)
    {
        cInfSection& section = *root.GetSection(current);
        // The script's machine image is the script host's own (the engine's or the game's); it ends the level.
        if (IsScriptSection(section))
            break;
        CheckObjectSection(file, section, CheckTopClass(file, section, cEntity::GetClassDescriptor(), "an entity"), 0);
    }
}

void CheckSavedGameLevel(cInfFile& file)
{
    CheckSavedLevelTree(file);
    cInfSection& root = file.GetRoot();
    // A save's level always holds its world first.
    cInfSection* world = root.GetSection(0);
    if (world == nullptr || !BeginsWith(world->Name, "World"))
        Refuse(file, "the save's level holds no world");
    // A level has its maps: a size no map can have, or none, is no battle to play on.
    const cInfEntry* size = world->FindEntry("Size");
    if (size == nullptr || size->GetValueCount() != 2)
        Refuse(file, "the save's world has no size of two numbers");
    for (int32_t i = 0; i < 2; ++i)
    {
        const float side = size->GetNumber(i);
        if (!(side >= kMinSavedLevelSide && side <= kMaxSavedLevelSide))
            Refuse(file, "the save's world has a size no level has");
    }
    // The level script is written last: a save that ends before it was cut off between two sections.
    const int32_t count = root.GetSectionCount();
    if (count < 2 || !IsScriptSection(*root.GetSection(count - 1)))
        Refuse(file, "the save was cut off: its level script is missing");
}

cGameModeSeam* ReadSavedGameMode(cInfFile& file)
{
    CheckComplete(file);
    cInfSection* section = file.GetRoot().GetSection(0);
    if (section == nullptr)
        return nullptr;
    cSaveGameModes* modes = GetSaveGameModes();
    std::unique_ptr<cGameModeSeam> mode(modes->CreateMode(section->Name));
    if (!mode)
        Refuse(file, "the save holds the game mode [" + section->Name + "] of no known kind");
    cObject* object = modes->GetSavedObject(mode.get());
    if (object == nullptr)
        Refuse(file, "the game mode [" + section->Name + "] cannot be read");
    const sMarked marked = SplitSectionName(section->Name);
    if (marked.marker == ':' && marked.tail != object->GetDescriptor()->GetName())
        Refuse(file, "the game mode [" + section->Name + "] is not of its kind's class " +
                         object->GetDescriptor()->GetName());
    CheckObjectSection(file, *section, *object->GetDescriptor(), 0);
    cInfArchive archive;
    archive.MarkClaimed(object);
    cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
    archive.ReadObject(context, object);
    archive.DeleteUnclaimedObjects();
    return mode.release();
}

// ---- slots ----

cString MakeSaveDescName(int32_t slot)
{
    cString name;
    name.Format("Save%02d.desc", int(slot));
    return name;
}

tArray<sSaveRecord> ScanSaveGames()
{
    tArray<sSaveRecord> records{1};
    cDirIterator it(kSaveFolder, kSaveDescPattern);
    cString name;
    while (it.Next(name))
    {
        if (it.IsDirectory())
            continue;
        try
        {
            cInfFile file(cString(kSaveFolder) + name);
            cInfSection* info = file.GetRoot().FindSection(kSaveInfoSection);
            cInfEntry* type = info != nullptr ? info->FindEntry("Type") : nullptr;
            cInfEntry* number = info != nullptr ? info->FindEntry("Number") : nullptr;
            cInfEntry* saveName = info != nullptr ? info->FindEntry("SaveName") : nullptr;
            if (type == nullptr || number == nullptr || saveName == nullptr || type->GetValueCount() < 1 ||
                number->GetValueCount() < 1 || saveName->GetValueCount() < 1)
                continue;
            sSaveRecord record;
            record.FileName = name;
            record.Type = TruncatedNumber(type->GetNumber(0));
            record.Number = TruncatedNumber(number->GetNumber(0));
            record.SaveName = saveName->GetValue(0).Text;
            records.Add(record);
        }
        catch (cException* error)
        {
            Platform::DebugOutput(("Save games: a description is passed over: " + error->GetText() + "\n").GetText());
            delete error;
        }
    }
    return records;
}

// ---- the game's operations ----

void cQVGame::DeleteSave(const cString& descFileName)
{
    const cString baseName = RemoveExtension(GetFileName(descFileName));
    if (baseName.IsEmpty())
        return;
    for (const cString& name : FilesOfSlot(kSaveFolder, baseName))
        RemoveFile(cString(kSaveFolder) + name);
}

bool cQVGame::SaveGame(const cString& saveName, int32_t type)
{
    Platform::CreateDirectory(kSaveFolder);
    tArray<sSaveRecord> records = ScanSaveGames();
    int32_t highest = 0;
    for (const sSaveRecord& record : records)
        highest = record.Number > highest ? record.Number : highest;

    // The saves the new one replaces; they go only once it is written.
    tArray<cString> replaced{1};
    if (type == kSavePlayer)
    {
        for (const sSaveRecord& record : records)
            if (record.SaveName == saveName)
                replaced.Add(record.FileName);
    }
    else if (type == kSaveAutomatic || type == kSaveQuick)
    {
        tArray<sSaveRecord> left = records;
        for (;;)
        {
            int32_t count = 0;
            int32_t lowest = -1;
            for (int32_t i = 0; i < left.GetCount(); ++i)
                if (left[i].Type == type)
                {
                    ++count;
                    if (lowest < 0 || left[i].Number < left[lowest].Number)
                        lowest = i;
                }
            if (count <= kKeptAutomaticSaves)
                break;
            replaced.Add(left[lowest].FileName);
            left[lowest] = left[left.GetCount() - 1];
            left.SetCount(left.GetCount() - 1);
        }
    }
    auto isReplaced = [&](const cString& name) {
        for (const cString& gone : replaced)
            if (gone.CompareNoCase(name) == 0)
                return true;
        return false;
    };
    int32_t slot = 1;
    while (FileExists(cString(kSaveFolder) + MakeSaveDescName(slot)) && !isReplaced(MakeSaveDescName(slot)))
        ++slot;
    const cString descName = MakeSaveDescName(slot);
    const cString baseName = RemoveExtension(descName);
    const cString finalDesc = cString(kSaveFolder) + descName;
    const cString staging = cString(kSaveFolder) + "~" + baseName + "/";

    Platform::CreateDirectory(staging.GetText());
    EmptyFolder(staging);
    sWorldSaveState worldState;
    try
    {
        if (!Platform::IsDirectory(staging.GetText()))
            throw new cFileException(staging, "the folder for writing the save cannot be made");
        if (cWorld* world = GetWorld())
        {
            worldState.world = world;
            worldState.previousFileName = world->GetLevelFileName();
            worldState.counter = world->GetDescriptor()->FindProperty("SaveCounter");
            if (worldState.counter != nullptr)
            {
                worldState.previousCounter = worldState.counter->GetInt(world);
                worldState.counter->SetInt(world, worldState.previousCounter + 1);
            }
            world->WriteResourceList(staging + descName);
            // A game under way reads back exactly: a fraction such as a turn's quaternion or a timer's
            // phase differs in its last bits otherwise, and the loaded battle parts from the saved one.
            const cExactInfNumbers exact;
            const cArchiveFolderMove moved(staging, cString(kSaveFolder));
            world->SaveLevel(ChangeExtension(staging + descName, "save"));
        }

        cSaveGameModes* modes = GetSaveGameModes();
        cInfFile gameFile;
        const cString kind = modes->GetKindName(m_GameMode);
        cObject* modeObject = kind.IsEmpty() ? nullptr : modes->GetSavedObject(m_GameMode);
        if (modeObject != nullptr)
        {
            cInfArchive archive;
            cInfArchiveContext context{&archive, &gameFile.GetRoot(), cInfArchiveContext::kWriting};
            // The archive writes "<kind> : <class>"; the load goes by the kind at the name's start.
            archive.WriteNamed(context, modeObject, kind);
        }
        gameFile.WriteFile(ChangeExtension(staging + descName, "game"));

        const Platform::LocalDateTime now = Platform::ReadLocalDateTime();
        cString missionName = modes->GetMissionName(m_GameMode);
        if (missionName.IsEmpty())
            missionName = saveName;
        cInfFile desc;
        cInfSection* info = desc.GetRoot().AddSection(kSaveInfoSection, &desc);
        info->AddEntry("SaveName")->AddValue(saveName);
        info->AddEntry("Number")->AddValue(float(highest + 1));
        info->AddEntry("Type")->AddValue(float(type));
        info->AddEntry("Year")->AddValue(float(now.Year));
        info->AddEntry("Month")->AddValue(float(now.Month));
        info->AddEntry("Day")->AddValue(float(now.Day));
        info->AddEntry("Hour")->AddValue(float(now.Hour));
        info->AddEntry("Minute")->AddValue(float(now.Minute));
        info->AddEntry("Name")->AddValue(missionName);
        AddSlotSums(*info, staging, descName);
        desc.WriteFile(staging + descName);
    }
    catch (cException* error)
    {
        const cString text = error->GetText();
        delete error;
        worldState.Restore();
        EmptyFolder(staging);
        Platform::RemoveDirectory(staging.GetText());
        ReportFailure("the game could not be saved to " + finalDesc + ": " + text);
        return false;
    }
    // Everything is written whole. What the slot held goes aside first (its description first, so no
    // description ever stands beside files of another save), then the new files move in, the description
    // last; only then do the old files and the saves the new one replaces go. A move that fails puts the
    // slot back as it was.
    const cString aside = cString(kSaveFolder) + "~" + baseName + ".old/";
    cString failure;
    if (!ReplaceSlotFiles(staging, aside, baseName, failure))
    {
        worldState.Restore();
        EmptyFolder(staging);
        Platform::RemoveDirectory(staging.GetText());
        ReportFailure("the save's files could not be moved into " + finalDesc + ": " + failure);
        return false;
    }
    if (worldState.world != nullptr)
        worldState.world->SetLevelFileName(ChangeExtension(finalDesc, "save"));
    EmptyFolder(staging);
    Platform::RemoveDirectory(staging.GetText());
    EmptyFolder(aside);
    Platform::RemoveDirectory(aside.GetText());
    for (const cString& gone : replaced)
        if (gone.CompareNoCase(descName) != 0)
            DeleteSave(gone);
    return true;
}

bool cQVGame::LoadGame(const cString& descPath)
{
    const cString gamePath = ChangeExtension(descPath, "game");
    const cString levelPath = ChangeExtension(descPath, "save");
    bool replaceMode = false;
    std::unique_ptr<cGameModeSeam> mode;
    try
    {
        // Only a slot whose description a save wrote is one: an emptied or missing one is refused as the
        // scan passes it over.
        {
            cInfFile desc(descPath);
            cInfSection* info = desc.GetRoot().FindSection(kSaveInfoSection);
            if (info == nullptr)
                Refuse(desc, "the save's description holds no section Info");
            CheckSlotSums(*info, descPath.Left(descPath.GetLength() - GetFileName(descPath).GetLength()));
        }
        if (FileExists(gamePath))
        {
            cInfFile gameFile(gamePath);
            mode.reset(ReadSavedGameMode(gameFile));
            replaceMode = true;
        }
        if (FileExists(levelPath))
        {
            cInfFile levelFile(levelPath);
            CheckSavedGameLevel(levelFile);
        }
        else if (FileExists(ChangeExtension(descPath, "res")) || FileExists(ChangeExtension(descPath, "maps")))
            // The files of a world stand in the slot without its level.
            throw new cFileException(levelPath, "the save's level is missing");
    }
    catch (cException* error)
    {
        const cString text = error->GetText();
        delete error;
        ReportFailure("the save " + descPath + " is refused: " + text);
        return false;
    }

    cGameModeSeam* previous = m_GameMode;
    // The level reads with the saved game mode in place; the previous one waits until the level loaded.
    if (replaceMode)
        m_GameMode = mode.release();
    if (FileExists(levelPath))
    {
        if (!LoadLevel(levelPath, false))
        {
            if (replaceMode)
            {
                if (m_GameMode != previous)
                    delete m_GameMode;
                m_GameMode = previous;
            }
            ReportFailure("the level of the save " + descPath + " could not be loaded");
            return false;
        }
    }
    else
        DestroyWorld();
    if (replaceMode && previous != m_GameMode)
        delete previous;
    return true;
}

bool cQVGame::QuickLoad()
{
    const sSaveRecord* newest = nullptr;
    const tArray<sSaveRecord> records = ScanSaveGames();
    for (const sSaveRecord& record : records)
        if (record.Type == kSaveQuick && (newest == nullptr || record.Number > newest->Number))
            newest = &record;
    if (newest == nullptr)
        return false;
    return LoadGame(cString(kSaveFolder) + newest->FileName);
}
