// The level editor's list of speech actors: a dock bar titled "Speech Actors" whose tree holds one item
// per actor of SpeechActorList. cSpeechActorEditor is the command target that owns the bar; the level
// editor's frame makes one when it starts, adds it to the main frame's command targets (and registers
// its tree commands) each time the level editor is entered, and takes it out again when it is left, so
// the menu command "Speech Actors" (kCommandViewSpeechActors) reaches it only in the level editor.
// Removing an actor's item deletes the actor; renaming the item renames the actor. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Editor/ObjectLists/ObjectListTree.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/MessageMap.h"

// The item "Speech Actors" of the level editor's "&View" menu.
constexpr uint32_t kCommandViewSpeechActors = 40106;
// The bar's child-window identifier and its creation values (the extent is the dialog template's id).
constexpr int32_t kSpeechActorBarId = 12007;
constexpr int32_t kSpeechActorBarExtent = 130;
constexpr uint32_t kSpeechActorBarStyle = 0x4100;

inline constexpr const char* kSpeechActorBarTitle = "Speech Actors";
inline constexpr const char* kSpeechActorBarKey = "prop_speechactors";
inline constexpr const char* kNewActorCommand = "New Actor";
inline constexpr const char* kNewActorCommandId = "ID_SPEECHACTOR_NEW";
inline constexpr const char* kFolderClassPath = "/cOLTNode/cOLTFolder/";
inline constexpr const char* kNewActorName = "NewActor";

// Answers the descriptor of cReferencedObject, as its base does.
class cSpeechActorTree : public cObjectListTree
{
public:
    // One item per actor of SpeechActorList, in list order, directly below the root.
    void Fill();

protected:
    // An actor's item: the actor is destroyed and the list's last entry takes its place.
    void OnNodeRemoved(cOLTNode* node) override;
    // An actor's item: the actor takes the new name.
    void OnNodeRenamed(cOLTNode* node, cString name) override;
};

class cSpeechActorEditor;

// Registers the tree command "New Actor" for the folders of the object lists, and removes it again.
class cSpeechActorCommands
{
public:
    explicit cSpeechActorCommands(cSpeechActorEditor& editor) : m_Editor(editor) {}
    ~cSpeechActorCommands();
    cSpeechActorCommands(const cSpeechActorCommands&) = delete;
    cSpeechActorCommands& operator=(const cSpeechActorCommands&) = delete;

    void RegisterCommands();
    void UnregisterCommands();

private:
    cSpeechActorEditor& m_Editor;
    bool m_Registered = false;
};

class cSpeechActorEditor : public Platform::CommandTarget
{
public:
    // Makes and fills the tree, makes the bar in the parent (may be null) and shows the tree in it.
    explicit cSpeechActorEditor(Platform::WindowObject* parent);
    ~cSpeechActorEditor() override;
    cSpeechActorEditor(const cSpeechActorEditor&) = delete;
    cSpeechActorEditor& operator=(const cSpeechActorEditor&) = delete;

    static const Platform::RuntimeClass* ThisRuntimeClass();
    const Platform::RuntimeClass* GetRuntimeClass() const override { return ThisRuntimeClass(); }
    // The record's create operation: an editor without bar, tree or command provider; null when no
    // memory is left.
    static Platform::CommandTarget* CreateObject();

    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // Hides a visible bar, shows a hidden one.
    void OnViewSpeechActors();
    void ShowBar(bool show);
    void RegisterCommands();
    void UnregisterCommands();
    // The "New Actor" command: an actor named "NewActor" ("NewActor2", ... when an actor bears the name)
    // joins the list and the tree, in the folder given when it is this tree's, else below the root.
    void NewActor(cOLTFolder* folder = nullptr);

    cObjectListBarSeam* GetBar() const { return m_Bar; }
    cSpeechActorTree* GetTree() const { return m_Tree; }

protected:
    cSpeechActorEditor() = default;

private:
    cObjectListBarSeam* m_Bar = nullptr;
    cSpeechActorTree* m_Tree = nullptr;
    cSpeechActorCommands* m_Commands = nullptr;
};
