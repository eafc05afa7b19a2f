/*
 * Supplies the generic commands for items and folders of an object list. Constant tables pair ids,
 * labels and keys with handlers; registering turns each row into a command in the shared table,
 * and unregistering takes it out by id and deletes it. A handler finds the pane's model and
 * selection in cOLTCommandArgs and does nothing when either does not fit. Handlers that need a
 * name go through AskForName, where an installed question can replace the dialog. Removing items
 * goes through an undo step, while the rename, clone and folder commands call the model directly.
 */
#include "Libs/Editor/ObjectLists/ItemFolderCommands.h"

#include <memory>

#include "Libs/Editor/Controls/TextQueryDialog.h"
#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/ObjectLists/EntityListSteps.h"
#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/PropertyEditors/MultiObject.h"
#include "Libs/Editor/ObjectLists/ObjectListTree.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Platform/Ui/ModalHost.h"

namespace
{
constexpr int32_t kItemFolderCommandNumber = 1000;
// MB_YESNO | MB_ICONEXCLAMATION, and IDYES.
constexpr uint32_t kItemRemoveBoxStyle = 0x0004u | 0x0030u;
constexpr int32_t kItemRemoveAnswerYes = 6;

// Empty until SetNameQuestion fills it, and an empty function means the dialog is used. The
// function-local static is made on first use, so start-up order does not matter.
tNameQuestion& NameQuestion()
{
    static tNameQuestion question;
    return question;
}

// Returned as a reference to the pointer so that the setter can assign through it. The stack is
// not owned; null means the editor frame's history is used.
cUndoStack*& ObjectListUndoStack()
{
    static cUndoStack* history = nullptr;
    return history;
}

// An unchecked cast: the context has to be a cObjectListTree or null, and null is left for the
// handlers to test.
cObjectListTree* ModelOf(const cOLTCommandArgs& args)
{
    return static_cast<cObjectListTree*>(args.context);
}

int32_t SelectedCount(const cOLTCommandArgs& args)
{
    return args.objects != nullptr ? args.objects->GetCount() : 0;
}

// Null unless exactly one object is selected, which is how the rename, clone and folder commands
// come to ignore a selection of two or more.
cObject* OnlySelected(const cOLTCommandArgs& args)
{
    return SelectedCount(args) == 1 ? (*args.objects)[0] : nullptr;
}

struct sItemFolderRow
{
    const char* classPath;
    const char* id;
    const char* label;
    int32_t key;
    void (*action)(const cOLTCommandArgs&);
};

// The rows hold plain function pointers with one parameter, so Open's window choice is bound by
// this wrapper and the next.
void OpenInSameWindow(const cOLTCommandArgs& args)
{
    cItemCommands::Open(args, false);
}

void OpenInNewWindow(const cOLTCommandArgs& args)
{
    cItemCommands::Open(args, true);
}

constexpr sItemFolderRow kItemRows[] = {
    {"/cReferencedObject/", kItemRemoveCommand, "Remove", kOLTCommandKeyDelete, &cItemCommands::Remove},
    {"/cReferencedObject/", kItemRenameCommand, "Rename", 0, &cItemCommands::Rename},
    {"/cReferencedObject/cIdentifiedObject/", kItemCloneCommand, "Clone", 0, &cItemCommands::Clone},
    {"/cReferencedObject/", kItemOpenCommand, "Open", kOLTCommandKeyEnter, &OpenInSameWindow},
    {"/cReferencedObject/", kItemOpenNewCommand, "Open in New Window", 0, &OpenInNewWindow},
};
constexpr sItemFolderRow kFolderRows[] = {
    {kOLTFolderClassPath, kFolderRemoveCommand, "Remove", 0, &cFolderCommands::RemoveFolder},
    {kOLTFolderClassPath, kFolderRenameCommand, "Rename", 0, &cFolderCommands::RenameFolder},
    {kOLTFolderClassPath, kFolderAddCommand, "New Folder", 0, &cFolderCommands::NewFolder},
};

// Taking the array by reference lets the compiler deduce N, so a row added to either table is
// registered and unregistered without a count to maintain.
template <size_t N>
void RegisterItemFolderRows(const sItemFolderRow (&rows)[N])
{
    for (const sItemFolderRow& row : rows)
        GetCommandTable().Add(new cOLTCommand(row.classPath, row.id, row.label, row.action, kItemFolderCommandNumber,
                                              false, row.key));
}

template <size_t N>
void UnregisterItemFolderRows(const sItemFolderRow (&rows)[N])
{
    // Works by id, so it removes the command now registered under that id. Deleting a null result
    // does nothing.
    for (const sItemFolderRow& row : rows)
        delete GetCommandTable().Remove(row.id);
}
} // namespace

cOLTCommandTable& GetCommandTable()
{
    return cOLTCommandTable::GetInstance();
}

cTextQueryDialog& GetNameDialog()
{
    return cTextQueryDialog::Get();
}

// Hands back the question that was in force, so a caller can put it back later; passing an empty
// function returns to the dialog.
tNameQuestion SetNameQuestion(tNameQuestion question)
{
    tNameQuestion previous = std::move(NameQuestion());
    NameQuestion() = std::move(question);
    return previous;
}

bool AskForName(const cString& title, const cString& prompt, const cString& initial, cString& answer)
{
    // An installed question keeps the dialog from being made at all. Its empty answer counts as a
    // refusal, the same rule as for the dialog below.
    if (NameQuestion())
        return NameQuestion()(title, prompt, initial, answer) && !answer.IsEmpty();
    cTextQueryDialog& dialog = GetNameDialog();
    if (dialog.Ask(title, prompt, initial) != kDialogOk)
        return false;
    // On Cancel the caller's string stays as it was; on OK it is written even if the text is empty
    // and the result is false.
    answer = dialog.GetText();
    return !answer.IsEmpty();
}

// Just the pointer is kept: the stack must stay alive until another one, or null, is set here.
void SetObjectListUndoStack(cUndoStack* history)
{
    ObjectListUndoStack() = history;
}

cUndoStack* GetObjectListUndoStack()
{
    if (ObjectListUndoStack() != nullptr)
        return ObjectListUndoStack();
    // Null when the frame is missing or of another type. Callers then run their step themselves,
    // without undo.
    auto* frame = dynamic_cast<cEditorFrame*>(GetEditorFrameBase());
    return frame != nullptr ? &frame->GetUndoStack() : nullptr;
}

void OpenObjectListSelection(const cString& windowName, const tPtrArray<cObject*>& objects, bool newWindow)
{
    if (objects.GetCount() == 1)
    {
        // A single object that is not a cReferencedObject has no window to open in, so the request
        // ends here.
        auto* object = dynamic_cast<cReferencedObject*>(objects[0]);
        if (object == nullptr)
            return;
        if (newWindow)
            GetPropertyWindowManager().OpenNewWindow(windowName, object);
        else
            GetPropertyWindowManager().OpenWindow(windowName, object);
        return;
    }
    auto proxy = std::make_unique<cMultiObject>();
    // Until the proxy can stand for the objects there is nothing to show.
    if (!proxy->Build(objects))
        return;
    // From here the window manager holds the proxy; on the early return above the unique_ptr
    // deletes it.
    GetPropertyWindowManager().OpenMultiObjectEditor(proxy.release());
}

void cItemCommands::Register()
{
    RegisterItemFolderRows(kItemRows);
}

void cItemCommands::Unregister()
{
    UnregisterItemFolderRows(kItemRows);
}

void cItemCommands::Remove(const cOLTCommandArgs& args)
{
    // The count is 0 for a null array as well, so the dereference further down does not meet a
    // null pointer.
    if (SelectedCount(args) == 0)
        return;
    if (Platform::ShowMessageBox(Platform::kNoWindow, "Do you really want to remove the selected items?", "Remove Item",
                                 kItemRemoveBoxStyle) != kItemRemoveAnswerYes)
        return;
    // The step is made from the model and the selected objects after the person agreed. Without a
    // history it runs once and is dropped, and the removal cannot be taken back.
    cUndoStack* history = GetObjectListUndoStack();
    auto step = std::make_unique<cRemoveStep>(ModelOf(args), *args.objects);
    if (history != nullptr)
        history->Push(std::move(step));
    else
        step->Do();
}

void cItemCommands::Rename(const cOLTCommandArgs& args)
{
    cObjectListTree* model = ModelOf(args);
    cOLTItem* item = model != nullptr ? model->FindItemByObject(OnlySelected(args)) : nullptr;
    cString name;
    // The prompt starts with the present name and appears only once an item has been found. Cancel
    // or an empty text leaves the item alone.
    if (item != nullptr && AskForName("Rename Item", "Item name:", item->GetName(), name))
        model->RenameNode(item, name);
}

void cItemCommands::Clone(const cOLTCommandArgs& args)
{
    cObjectListTree* model = ModelOf(args);
    cObject* source = OnlySelected(args);
    cString name;
    // The name is asked before anything is copied, so a cancelled prompt leaves nothing to clean
    // up.
    if (model == nullptr || source == nullptr || !AskForName("Clone Item", "Item name:", cString(), name))
        return;
    cOLTItem* item = model->FindItemByObject(source);
    cObject* copy = source->Clone(0);
    // Without an item there is no parent folder to file the copy under, so a copy already made is
    // deleted again.
    if (item == nullptr || copy == nullptr)
    {
        if (copy != nullptr)
            copy->Delete();
        return;
    }
    // The object gets its name before it is listed, so that the item and the object start out
    // agreeing.
    if (auto* identified = dynamic_cast<cIdentifiedObject*>(copy))
        identified->SetStringID(name);
    // A sibling of that name: no stray copy stays behind.
    if (!model->AddItem(item->GetParent(), copy, name))
        copy->Delete();
}

void cItemCommands::Open(const cOLTCommandArgs& args, bool newWindow)
{
    cObjectListTree* model = ModelOf(args);
    if (model == nullptr || SelectedCount(args) == 0)
        return;
    // The model's title serves as the window name, so each pane's objects open in a window of
    // their own.
    OpenObjectListSelection(model->GetTitle(), *args.objects, newWindow);
}

void cFolderCommands::Register()
{
    RegisterItemFolderRows(kFolderRows);
}

void cFolderCommands::Unregister()
{
    UnregisterItemFolderRows(kFolderRows);
}

void cFolderCommands::RemoveFolder(const cOLTCommandArgs& args)
{
    cObjectListTree* model = ModelOf(args);
    // An item yields null in the cast and is left alone. The folder goes at once, without a
    // question or an undo step from here.
    if (auto* folder = dynamic_cast<cOLTFolder*>(OnlySelected(args)); folder != nullptr && model != nullptr)
        model->RemoveNode(folder);
}

void cFolderCommands::RenameFolder(const cOLTCommandArgs& args)
{
    cObjectListTree* model = ModelOf(args);
    auto* folder = dynamic_cast<cOLTFolder*>(OnlySelected(args));
    cString name;
    if (model != nullptr && folder != nullptr && AskForName("Rename Folder", "Folder name:", folder->GetName(), name))
        model->RenameNode(folder, name);
}

void cFolderCommands::NewFolder(const cOLTCommandArgs& args)
{
    cObjectListTree* model = ModelOf(args);
    auto* folder = dynamic_cast<cOLTFolder*>(OnlySelected(args));
    cString name;
    // The new folder goes inside the selected one, and the prompt starts empty.
    if (model != nullptr && folder != nullptr && AskForName("Add Folder", "Folder name:", cString(), name))
        model->AddFolder(folder, name);
}
