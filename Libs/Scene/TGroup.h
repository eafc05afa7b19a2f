// cTGroup: the node that stands for a loaded model file or another assembled object. It lists, by
// tracked (non-owning) references, the groups, models and nodes below it down to and including the
// nested groups but not into them, keeps its bounding box, and culls its subtree with one box test
// per view. Selection sets are the model loader's named lists; the animation sections are the table
// of a model file's sections, which the key-frame tracks of its nodes play by index. Both are copied
// with the group.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TNode.h"

class cTModel;

struct tSelectionEntry
{
    cString name;
    uint32_t value = 0;
};

struct tSelectionSet
{
    cString name;
    tArray<tSelectionEntry> entries;
};

// A notification of an animation section: a named moment of it, in track time.
struct tAnimNotification
{
    cString name;
    float time = 0.0f;
};

// One animation section of a model file. Track i of a node's keyframe extension plays section i of
// the node's group; the length is in track time (ticks of 1/4800 second).
struct tAnimSection
{
    cString name;
    float length = 0.0f;
    tArray<tAnimNotification> notifications;
};

class cTGroup : public cTNode
{
public:
    QV_DECLARE_DESCRIPTOR(cTGroup)

    cTGroup();
    ~cTGroup() override;

    // The node data, both boxes and the selection sets; the lists fill again as the copy's children
    // are added.
    tRefPtr<cTObject> Clone() override;
    cString GetInfoText() override;
    void Render(uint32_t flags) override;
    // The renderer's box test, cached per view; a group without a box is visible everywhere.
    uint32_t GetVisibility() override;
    void OnMemberChanged(const tRefPtr<cTNode>& node, int32_t code) override;

    // Rebuilds the local box from the listed groups and the models not hidden (render flag bit 0),
    // in this group's space.
    void UpdateBoundingBox();
    // Null until UpdateBoundingBox made a local box.
    const tBoundingBox* GetLocalBoundingBox() const { return m_LocalBox.get(); }
    tBoundingBox* GetWorldBoundingBox();

    void SetModelColor(const uint32_t& color);
    void SetModelFlags(uint32_t bits);
    void ClearModelFlags(uint32_t bits);
    void QueueAnimationRequestOnMembers(uint32_t unused, int32_t trackIndex, float time, float weight, int32_t mode);
    // For each position of the model list where the source's model has the same name, that model's
    // vertex tracks are appended (shared, in order) to the vertex animation of this group's model, which
    // gets one when it has none.
    void AppendAnimationTracks(const cTGroup& source);
    // Members first, then the listed groups (recursively), then the group itself.
    void RemoveExtensionOfClassEverywhere(const cClassDescriptor* descriptor);

    const tArray<tNodeRef<cTGroup>>& GetGroups() const { return m_Groups; }
    const tArray<tNodeRef<cTModel>>& GetModels() const { return m_Models; }
    const tArray<tNodeRef<cTNode>>& GetMembers() const { return m_Members; }
    tArray<tSelectionSet>& GetSelectionSets() { return m_SelectionSets; }
    const tArray<tSelectionSet>& GetSelectionSets() const { return m_SelectionSets; }
    // The game's animation code reads the sections by index and may add notifications.
    tArray<tAnimSection>& GetAnimSections() { return m_AnimSections; }
    const tArray<tAnimSection>& GetAnimSections() const { return m_AnimSections; }
    // Null when the index names no section.
    const tAnimSection* GetAnimSection(int32_t index) const
    {
        return m_AnimSections.IsValidIndex(index) ? &m_AnimSections[index] : nullptr;
    }

private:
    tArray<tNodeRef<cTGroup>> m_Groups;
    tArray<tNodeRef<cTModel>> m_Models;
    tArray<tNodeRef<cTNode>> m_Members;
    std::unique_ptr<tBoundingBox> m_LocalBox;
    std::unique_ptr<tBoundingBox> m_WorldBox;
    tArray<tSelectionSet> m_SelectionSets;
    tArray<tAnimSection> m_AnimSections;
};
