// The undo steps of the entity list's commands: locking, unlocking, showing and hiding entities
// (cEntityStateStep), running generator entities (cGenerateStep) and removing listed objects
// (cRemoveStep). The first names its entities by StringID and the others keep what they remove as text,
// so each step still finds its entities after an undo made them anew. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/ObjectLists/EntityListTree.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cEntity;
class cGeneratorEntity;
class cInfFile;
class cObject;

class cEntityStateStep : public cUndoStep
{
public:
    enum eAction : int32_t
    {
        kLock = 0,
        kUnlock = 1,
        kShow = 2,
        kHide = 3,
    };

    // list: where the entities' items are coloured; null colours nothing.
    cEntityStateStep(int32_t action, const tArray<cString>& names, cEntityListTree* list = nullptr);

    // Names that find no entity with a scene node are passed over.
    bool Do() override;
    // The inverse action: Lock and Unlock, Show and Hide undo each other.
    void Undo() override;
    cString GetName() const override;

    static int32_t GetInverse(int32_t action);

private:
    void Apply(int32_t action);

    int32_t m_Action;
    tArray<cString> m_Names{1};
    tObjectRef<cEntityListTree> m_List;
};

class cRemoveStep : public cUndoStep
{
public:
    // Objects are held by tracked reference: one destroyed before the step runs is passed over. An entity
    // list destroys what it unlists; another list's hook decides, and what it leaves alive is only listed
    // again by Undo.
    cRemoveStep(cObjectListTree* list, const tPtrArray<cObject*>& objects);
    ~cRemoveStep() override;

    // Writes each living object, then takes it out of the list, which destroys it.
    bool Do() override;
    // Reads them back, registered and listed again, each in its own slot. A slot whose text does not read
    // back stays empty; the step reports that once.
    void Undo() override;
    cString GetName() const override { return "Remove"; }

    // The objects of the last Do or Undo, slot by slot; null where none lives.
    std::vector<cObject*> GetObjects() const;

private:
    struct sPlace
    {
        cString folder;
        cString name;
    };
    void Relist(cObject* object, const sPlace& place);

    tObjectRef<cObjectListTree> m_List;
    std::vector<tObjectRef<>> m_Objects;
    // Where each slot's item was when the step last ran.
    std::vector<sPlace> m_Places;
    // The saved text, one section for each slot written, and each section's slot.
    std::unique_ptr<cInfFile> m_Saved;
    std::vector<size_t> m_SavedSlots;
};

class cGenerateStep : public cUndoStep
{
public:
    cGenerateStep(const tPtrArray<cGeneratorEntity*>& generators, cEntityListTree* list);
    ~cGenerateStep() override;

    // The first time the generators make their entities; later the made ones come back from their text.
    // Then the generators go.
    bool Do() override;
    // The made entities go and the generators come back.
    void Undo() override;
    cString GetName() const override { return "Generate"; }

    const tArray<cString>& GetGeneratedNames() const { return m_GeneratedNames; }

private:
    // Tracked: only the first Do reads them, and a generator may die before.
    std::vector<tObjectRef<>> m_Generators;
    tObjectRef<cEntityListTree> m_List;
    tArray<cString> m_GeneratedNames{1};
    std::unique_ptr<cRemoveStep> m_GeneratorRemoval;
    std::unique_ptr<cRemoveStep> m_ResultRemoval;
};
