// The editor's undo history: every change an editor tool makes to the level is a step pushed here, and
// Push performs it. Steps below the cursor are done, those at and above it undone; pushing drops every
// undone step. Entity steps name their entities by a tracked reference that keeps the StringID, so an
// entity deleted and made again under its name (undoing its deletion) is found again through the running
// world. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cEntity;

class cUndoStep
{
public:
    cUndoStep() = default;
    cUndoStep(const cUndoStep&) = delete;
    cUndoStep& operator=(const cUndoStep&) = delete;
    virtual ~cUndoStep() = default;

    // Must be repeatable after Undo: Redo runs it again.
    virtual bool Do()
    {
        m_Done = true;
        return true;
    }
    virtual void Undo() { m_Done = false; }
    // The text the Undo and Redo menu items show ("Move entity").
    virtual cString GetName() const = 0;

    bool IsDone() const { return m_Done; }

private:
    bool m_Done = false;
};

class cUndoStack
{
public:
    cUndoStack() = default;
    cUndoStack(const cUndoStack&) = delete;
    cUndoStack& operator=(const cUndoStack&) = delete;
    ~cUndoStack();

    // Takes the step, drops the undone ones, performs it and answers its Do. The caller must not have
    // made the change itself.
    bool Push(std::unique_ptr<cUndoStep> step);
    // Nothing at the start; Redo nothing at the end.
    void Undo();
    void Redo();
    // The step Undo would undo, or null.
    cUndoStep* GetUndoStep() const;
    // The step Redo would redo, or null.
    cUndoStep* GetRedoStep() const;

    int32_t GetCount() const { return m_Steps.GetCount(); }
    // Told "done", "undone" or "redone" with the step after each of the three (the program's input report);
    // none by default.
    static void SetReport(std::function<void(const char* what, const cUndoStep& step)> report);
    int32_t GetCursor() const { return m_Cursor; }
    cUndoStep* GetStep(int32_t index) const { return m_Steps.IsValidIndex(index) ? m_Steps[index] : nullptr; }

private:
    tArray<cUndoStep*> m_Steps{1};
    int32_t m_Cursor = 0;
};

// A tracked reference to an entity that keeps its StringID when the entity dies.
class cEntityUndoRef
{
public:
    explicit cEntityUndoRef(cEntity* entity);

    cEntity* GetEntity() const;
    const cString& GetStringID() const { return m_StringId; }

private:
    tObjectRef<> m_Entity;
    cString m_StringId;
};

// The referenced entity; for an empty reference the running world's entity of the kept StringID (the
// reference is not filled with it), or null.
cEntity* ResolveEntityRef(const cEntityUndoRef& reference);

// A step over a list of entities, in the order of the selection it was made from. Entities that cannot
// be resolved are skipped; the others are still done, in list order.
class cEntitiesUndoStep : public cUndoStep
{
public:
    explicit cEntitiesUndoStep(const tArray<cEntity*>& entities);

    bool Do() override;
    void Undo() override;

    int32_t GetEntityCount() const { return int32_t(m_Entities.size()); }
    const cEntityUndoRef& GetEntityRef(int32_t index) const { return *m_Entities[size_t(index)]; }

protected:
    // Index i is the entity's place in the list, for the step's arrays of values.
    virtual void ApplyNewState(cEntity& entity, int32_t index) = 0;
    virtual void ApplyOldState(cEntity& entity, int32_t index) = 0;

private:
    // Held by pointer: a tracked reference is entered in its target by its address.
    std::vector<std::unique_ptr<cEntityUndoRef>> m_Entities;
};
