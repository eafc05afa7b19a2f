/*
 * Keeps commands grouped by class path and runs the one a person picks from a context menu or by a
 * key. Both routes reduce the objects to their common class path, gather the commands registered
 * for that path and the paths above it, and execute one entry of the resulting m_MenuList.
 * Registration and lookup normalise paths the same way, so either slash finds the same list. The
 * table is built on first use, deleted at exit, and owns a command from Add until Remove hands it
 * back.
 */
#include "Libs/Editor/ObjectLists/ObjectListCommands.h"

#include <string>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Menu.h"

namespace
{
cOLTCommandTable* g_OLTCommandTable = nullptr;

void DestroyOLTCommandTable()
{
    delete g_OLTCommandTable;
    g_OLTCommandTable = nullptr;
}

bool SameOLTCommandText(const cString& a, const cString& b)
{
    return a.GetLength() == b.GetLength() && a == b;
}

// Every path ends in one backslash form: "A/B" and "A\B\" both give "A\B\", and an empty path
// gives "\". CollectCommands relies on the closing separator to find each level.
std::string NormalOLTCommandPath(const cString& path)
{
    std::string text(path.GetText(), size_t(path.GetLength()));
    for (char& ch : text)
        if (ch == '/')
            ch = '\\';
    if (text.empty() || text.back() != '\\')
        text += '\\';
    return text;
}
} // namespace

cOLTCommand::cOLTCommand(const cString& classPath, const cString& idName, const cString& label, Handler handler,
                         int32_t id, bool separator, int32_t key)
    : m_ClassPath(classPath), m_IdName(idName), m_Label(label), m_Id(id), m_Separator(separator), m_Key(key),
      m_Handler(std::move(handler))
{
}

void cOLTCommand::Execute(void* context, const tPtrArray<cObject*>* objects)
{
    cOLTCommandArgs args;
    args.context = context;
    args.objects = objects;
    // A copy: the handler may remove its own command.
    const Handler handler = m_Handler;
    if (handler)
        handler(args);
}

void cOLTCommand::RemoveExcludedOwner(const cString& owner)
{
    // Only the first match goes. The order of the rest doesn't matter, because IsExcludedOwner
    // scans the whole list.
    for (int32_t i = 0; i < m_ExcludedOwners.GetCount(); ++i)
        if (SameOLTCommandText(m_ExcludedOwners[i], owner))
            return m_ExcludedOwners.RemoveAtSwap(i);
}

bool cOLTCommand::IsExcludedOwner(const cString& owner) const
{
    for (int32_t i = 0; i < m_ExcludedOwners.GetCount(); ++i)
        if (SameOLTCommandText(m_ExcludedOwners[i], owner))
            return true;
    return false;
}

// A plain prefix test, so excluding "A\B\" also excludes "A\B\C\".
bool cOLTCommand::IsExcludedPath(const cString& path) const
{
    const std::string text(path.GetText(), size_t(path.GetLength()));
    for (int32_t i = 0; i < m_ExcludedPaths.GetCount(); ++i)
        if (text.compare(0, size_t(m_ExcludedPaths[i].GetLength()), m_ExcludedPaths[i].GetText()) == 0)
            return true;
    return false;
}

cOLTCommandTable& cOLTCommandTable::GetInstance()
{
    if (g_OLTCommandTable == nullptr)
    {
        g_OLTCommandTable = new cOLTCommandTable;
        RegisterAtExit(&DestroyOLTCommandTable);
    }
    return *g_OLTCommandTable;
}

cOLTCommandTable::~cOLTCommandTable()
{
    for (PathList& list : m_Lists)
        for (cOLTCommand* command : list.commands)
            command->Destroy();
}

const cOLTCommandTable::PathList* cOLTCommandTable::FindList(const cString& path) const
{
    for (const PathList& list : m_Lists)
        if (SameOLTCommandText(list.path, path))
            return &list;
    return nullptr;
}

// Takes ownership. The command's own path is rewritten to the normal form, since FindList compares
// whole texts.
cOLTCommand* cOLTCommandTable::Add(cOLTCommand* command)
{
    if (command == nullptr)
        return nullptr;
    command->m_ClassPath = cString(NormalOLTCommandPath(command->m_ClassPath).c_str());
    if (auto* list = const_cast<PathList*>(FindList(command->m_ClassPath)))
        list->commands.push_back(command);
    else
        m_Lists.push_back(PathList{command->m_ClassPath, {command}});
    return command;
}

cOLTCommand* cOLTCommandTable::FindById(const cString& idName) const
{
    for (const PathList& list : m_Lists)
        for (cOLTCommand* command : list.commands)
            if (SameOLTCommandText(command->GetIdName(), idName))
                return command;
    return nullptr;
}

// Takes at most one match from each path's list and passes its ownership to the caller; null means
// the name was not found.
cOLTCommand* cOLTCommandTable::Remove(const cString& idName)
{
    cOLTCommand* last = nullptr;
    for (PathList& list : m_Lists)
    {
        for (size_t i = 0; i < list.commands.size(); ++i)
        {
            if (!SameOLTCommandText(list.commands[i]->GetIdName(), idName))
                continue;
            // Only the last one taken goes back to the caller; the rest would be lost.
            if (last != nullptr)
                last->Destroy();
            last = list.commands[i];
            // The last command fills the gap, so the order within a list is not kept.
            list.commands[i] = list.commands.back();
            list.commands.pop_back();
            break;
        }
    }
    return last;
}

// The result is cut after a separator, never inside a name: "A/B" and "A/BC" share "A/", not
// "A/B". No objects give an empty path, for which CollectCommands finds nothing.
cString cOLTCommandTable::CommonClassPath(const tPtrArray<cObject*>& objects)
{
    std::string common;
    for (int32_t i = 0; i < objects.GetCount(); ++i)
    {
        std::string path;
        if (objects[i] != nullptr)
        {
            const cString own = objects[i]->GetDescriptor()->GetPath();
            path.assign(own.GetText(), size_t(own.GetLength()));
        }
        // The closing separator lets a whole path count as common: "A/B" with "A/B/C" gives
        // "A/B/". A null object becomes just "/".
        path += '/';
        if (i == 0)
        {
            common = path;
            continue;
        }
        size_t cut = 0;
        const size_t shorter = std::min(common.size(), path.size());
        for (size_t at = 0; at < shorter && common[at] == path[at]; ++at)
            if (common[at] == '/' || common[at] == '\\')
                cut = at + 1;
        common.resize(cut);
    }
    return cString(common.c_str());
}

std::vector<cOLTCommand*> cOLTCommandTable::CollectCommands(const cString& classPath, const cString& owner) const
{
    const std::string path = NormalOLTCommandPath(classPath);
    const cString normal(path.c_str());
    std::vector<cOLTCommand*> out;
    // Goes from the full path up to its first level: "A\B\" looks up "A\B\", then "A\". A lone "\"
    // is never looked up, as end must exceed 1.
    for (size_t end = path.size(); end > 1; --end)
    {
        if (path[end - 1] != '\\')
            continue;
        const PathList* list = FindList(cString(path.substr(0, end).c_str()));
        if (list == nullptr)
            continue;
        for (cOLTCommand* command : list->commands)
        {
            // Exclusion is tested against the full path asked for, not the level the command was
            // found at, so a command on "A\" can be hidden for "A\B\" alone. A command with no
            // owner is offered to all owners.
            if (command->IsExcludedPath(normal) || command->IsExcludedOwner(owner) ||
                (command->GetOwner().GetLength() != 0 && !SameOLTCommandText(command->GetOwner(), owner)))
                continue;
            auto at = out.begin();
            // Keeps the result in ascending id. On equal ids the newcomer goes in front, so a
            // command from a higher level precedes one from a deeper level.
            while (at != out.end() && (*at)->GetId() < command->GetId())
                ++at;
            out.insert(at, command);
        }
    }
    return out;
}

bool cOLTCommandTable::ShowContextMenu(Platform::WindowObject& parent, const cString& owner, void* context,
                                       const tPtrArray<cObject*>& objects)
{
    m_MenuList = CollectCommands(CommonClassPath(objects), owner);
    Platform::Menu menu;
    for (size_t i = 0; i < m_MenuList.size(); ++i)
    {
        // No separator is put above the first item.
        if (m_MenuList[i]->GetSeparator() && menu.GetItemCount() > 0)
            menu.AppendSeparator();
        // Item i answers i + 1: 0 is the host's "nothing chosen".
        menu.AppendItem(uint32_t(i + 1), m_MenuList[i]->GetLabel().GetText());
    }
    const int32_t chosen = Platform::TrackPopupMenu(menu, Platform::kTrackReturnCommand,
                                                    Platform::GetDesktop().GetCursorPosition(), parent.GetHandle());
    if (chosen <= 0 || size_t(chosen) > m_MenuList.size())
        return false;
    // A copy of the selection: the handler may change what the caller holds.
    const tPtrArray<cObject*> selected = objects;
    m_MenuList[size_t(chosen - 1)]->Execute(context, &selected);
    return true;
}

bool cOLTCommandTable::ExecuteByKey(int32_t key, const cString& owner, void* context,
                                    const tPtrArray<cObject*>& objects)
{
    m_MenuList = CollectCommands(CommonClassPath(objects), owner);
    for (cOLTCommand* command : m_MenuList)
    {
        // When several commands share a key, the one with the lowest id wins.
        if (command->GetKey() == key)
        {
            command->Execute(context, &objects);
            // Leaves the loop at once, because the handler may have removed commands or caused
            // m_MenuList to be refilled.
            return true;
        }
    }
    return false;
}
