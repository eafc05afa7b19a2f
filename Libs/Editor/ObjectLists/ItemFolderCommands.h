// The context commands every object-list pane offers: Remove, Rename, Clone, Open and Open in New Window
// for the objects it shows, Remove, Rename and New Folder for its folders. An editor mode registers both
// sets when it is entered (folders first) and removes them when it is left; a pane hides one of them by
// adding its key to the command's excluded keys. Names are asked through the shared name prompt. Main
// thread only.
#pragma once

#include <functional>

#include "Libs/Editor/ObjectLists/ObjectListCommands.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"

class cTextQueryDialog;
class cUndoStack;

inline constexpr const char* kItemRemoveCommand = "ID_ITEM_REMOVE";
inline constexpr const char* kItemRenameCommand = "ID_ITEM_RENAME";
inline constexpr const char* kItemCloneCommand = "ID_ITEM_CLONE";
inline constexpr const char* kItemOpenCommand = "ID_ITEM_OPEN";
inline constexpr const char* kItemOpenNewCommand = "ID_ITEM_OPEN_NEW";
inline constexpr const char* kFolderRemoveCommand = "ID_FOLDER_REMOVE";
inline constexpr const char* kFolderRenameCommand = "ID_FOLDER_RENAME";
inline constexpr const char* kFolderAddCommand = "ID_FOLDER_ADD";
inline constexpr const char* kOLTFolderClassPath = "/cOLTNode/cOLTFolder/";

// The process's command table, made on first use.
cOLTCommandTable& GetCommandTable();
// The shared name prompt, made on first use.
cTextQueryDialog& GetNameDialog();

// Asks for a name: true with the text when OK was pressed over a text that is not empty. The name prompt
// by default; tests answer for the person.
using tNameQuestion = std::function<bool(const cString& title, const cString& prompt, const cString& initial,
                                         cString& answer)>;
tNameQuestion SetNameQuestion(tNameQuestion question);
bool AskForName(const cString& title, const cString& prompt, const cString& initial, cString& answer);

// Where the commands push their steps: the given history, else the editor frame's.
void SetObjectListUndoStack(cUndoStack* history);
cUndoStack* GetObjectListUndoStack();

// Opens the objects' properties: one referenced object in the window named after the pane (a new window
// when asked), several in one multi-object window.
void OpenObjectListSelection(const cString& windowName, const tPtrArray<cObject*>& objects, bool newWindow);

class cItemCommands : public cObject
{
public:
    // The five commands, number 1000, in table order.
    virtual void Register();
    // Those still in the table go and are deleted.
    void Unregister();

    static void Remove(const cOLTCommandArgs& args);
    static void Rename(const cOLTCommandArgs& args);
    static void Clone(const cOLTCommandArgs& args);
    static void Open(const cOLTCommandArgs& args, bool newWindow);
};

class cFolderCommands : public cObject
{
public:
    virtual void Register();
    void Unregister();

    static void RemoveFolder(const cOLTCommandArgs& args);
    static void RenameFolder(const cOLTCommandArgs& args);
    static void NewFolder(const cOLTCommandArgs& args);
};
