// The process-wide table of object-list commands: each subsystem registers its commands under the class
// path of the objects they act on; a pane's right click and keys offer those of the selection's common
// class and its bases, filtered by the pane's name and sorted by id. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Platform/Ui/Framework.h"

constexpr int32_t kOLTCommandKeyEnter = 13;
constexpr int32_t kOLTCommandKeyDelete = 46;

// What a handler receives: the pane's model (or whatever the caller passed) and the selected objects.
struct cOLTCommandArgs
{
    void* context = nullptr;
    const tPtrArray<cObject*>* objects = nullptr;
};

class cOLTCommand : public cObject
{
public:
    using Handler = std::function<void(const cOLTCommandArgs&)>;

    cOLTCommand(const cString& classPath, const cString& idName, const cString& label, Handler handler, int32_t id,
                bool separator, int32_t key);

    virtual void SetId(int32_t id) { m_Id = id; }
    virtual int32_t GetId() const { return m_Id; }
    virtual void SetSeparator(bool separator) { m_Separator = separator; }
    virtual bool GetSeparator() const { return m_Separator; }
    virtual void SetOwner(const cString& owner) { m_Owner = owner; }
    virtual const cString& GetOwner() const { return m_Owner; }
    virtual void Execute(void* context, const tPtrArray<cObject*>* objects);

    void AddExcludedOwner(const cString& owner) { m_ExcludedOwners.Add(owner); }
    // The first equal entry goes; the last takes its place.
    void RemoveExcludedOwner(const cString& owner);
    bool IsExcludedOwner(const cString& owner) const;
    void AddExcludedPath(const cString& path) { m_ExcludedPaths.Add(path); }
    // Some excluded path begins the given one.
    bool IsExcludedPath(const cString& path) const;

    const cString& GetClassPath() const { return m_ClassPath; }
    const cString& GetIdName() const { return m_IdName; }
    const cString& GetLabel() const { return m_Label; }
    int32_t GetKey() const { return m_Key; }

private:
    friend class cOLTCommandTable;

    cString m_ClassPath;
    cString m_IdName;
    cString m_Label;
    int32_t m_Id;
    bool m_Separator;
    int32_t m_Key;
    cString m_Owner;
    Handler m_Handler;
    tArray<cString> m_ExcludedPaths;
    tArray<cString> m_ExcludedOwners;
};

class cOLTCommandTable
{
public:
    // Made on first use; destroyed by the exit list.
    static cOLTCommandTable& GetInstance();

    cOLTCommandTable() = default;
    // Deletes every command it holds.
    ~cOLTCommandTable();
    cOLTCommandTable(const cOLTCommandTable&) = delete;
    cOLTCommandTable& operator=(const cOLTCommandTable&) = delete;

    // Rewrites the command's path to "\" separators with a closing "\" and appends it to that path's list;
    // the table owns it.
    cOLTCommand* Add(cOLTCommand* command);
    cOLTCommand* FindById(const cString& idName) const;
    // Takes the first command of that name out of every list (the list's last takes its place) and hands
    // back the last taken; the others taken are deleted, since nobody else holds them.
    cOLTCommand* Remove(const cString& idName);

    // The class path all objects share: cut after the last separator of the part they agree on.
    static cString CommonClassPath(const tPtrArray<cObject*>& objects);
    // The commands of the path's prefixes, longest first, that the owner may see, each before the first
    // of an id at least its own.
    std::vector<cOLTCommand*> CollectCommands(const cString& classPath, const cString& owner) const;
    // Offers the selection's commands as a menu at the pointer (the modal host's kind Menu) and runs the
    // chosen one. False when nothing ran.
    bool ShowContextMenu(Platform::WindowObject& parent, const cString& owner, void* context,
                         const tPtrArray<cObject*>& objects);
    // Runs the first applicable command with the key; false when none has it.
    bool ExecuteByKey(int32_t key, const cString& owner, void* context, const tPtrArray<cObject*>& objects);

    const std::vector<cOLTCommand*>& GetMenuList() const { return m_MenuList; }

private:
    struct PathList
    {
        cString path;
        std::vector<cOLTCommand*> commands;
    };
    const PathList* FindList(const cString& path) const;

    // In first-registration order of their paths: lookups go by path, never by walking this.
    std::vector<PathList> m_Lists;
    std::vector<cOLTCommand*> m_MenuList;
};
