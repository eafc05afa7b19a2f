// A row of entities along a chain: fence panels, posts, sandbags, anything made from an entity
// template. Each element spans the straight distance (in space, over the terrain) between two points of
// the path one element size apart and is turned so that its longest side follows the path. The fence
// remembers what it built, in memory and as a stored "|"-joined list of identifiers, so that the next
// regeneration, also after a reload, removes them first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Runtime/Array.h"
#include "Source/Game/Entities/LinearGenerator.h"
#include "Source/Game/Entities/RoadGenerator.h"

struct tFenceDescriptor
{
    std::string Name;
    tVec3 Size{1.0f, 1.0f, 1.0f};
};

// The fence's template: the list of element templates to choose from.
class cGeneratorFenceBase : public cGeneratorActionBase
{
public:
    QV_DECLARE_DESCRIPTOR(cGeneratorFenceBase)

    // One choosable element: a template name and the element's extents.
    class cEntityDescriptor : public cObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cEntityDescriptor)

        // While active, a new name takes the extents of the template's model box.
        virtual void SetName(cString name);
        virtual void SetSize(tVec3 size) { m_Size = size; }
        virtual void Activate() { m_Active = true; }
        cString GetName() const { return m_Name; }
        tVec3 GetSize() const { return m_Size; }
        bool IsActive() const { return m_Active; }

    private:
        static void DescribeClass(cClassDescriptor& descriptor);
        cString m_Name;
        tVec3 m_Size{1.0f, 1.0f, 1.0f};
        bool m_Active = false;
    };

    cGeneratorFenceBase() = default;
    cGeneratorFenceBase(const cGeneratorFenceBase&) = delete;
    cGeneratorFenceBase& operator=(const cGeneratorFenceBase&) = delete;
    ~cGeneratorFenceBase() override;

    void OnAttached() override;
    // Appends and activates the descriptor, which the template then owns.
    virtual void InsertEntityDescriptor(cEntityDescriptor* descriptor);
    // Takes the pointer out of the list, keeping the order of the others; the descriptor is not deleted.
    virtual void RemoveEntityDescriptor(int32_t index);
    int32_t GetEntityDescriptorCount() const { return m_EntityDescriptors.GetCount(); }
    cEntityDescriptor* GetEntityDescriptorAt(int32_t index) const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void InsertListed(cEntityDescriptor* descriptor, int32_t position);
    // The list's own removal deletes the descriptor, as a list of owned objects does.
    void RemoveListed(int32_t index);
    void SwapListed(int32_t i, int32_t j);

    // Owned; growth mode 1 like the engine's other lists of owned objects.
    tPtrArray<cEntityDescriptor*> m_EntityDescriptors{1};
};

class cGeneratorFence : public cGeneratorAction
{
public:
    QV_DECLARE_DESCRIPTOR(cGeneratorFence)

    // A search that has not settled after this many steps fails like one that passes the piece's end.
    static constexpr int32_t kMaxPlacementSteps = 1000;
    // Elements of one piece; a level asking for more (a tiny element on a long path) gets this many.
    static constexpr size_t kMaxElementsPerPiece = 4096;

    // Template data.
    std::vector<tFenceDescriptor> EntityDescriptors;
    tHeightSampler Height;

    // Tracked: an element that dies another way (the editor, the world) leaves null behind.
    std::vector<tObjectRef<cQVEntity>> ConstructedEntities;
    std::string ConstructedEntitiesString;
    virtual void SetConstructedEntitiesString(cString v) { ConstructedEntitiesString = v.GetText(); }

    void Generate() override;
    void Clear() override;
    void PlaceAlongPiece(cSplineCurveVec2& curve, float start, float end);
    // The parameter g > d at which the next element of this size begins; false when the piece ends first.
    bool FindNextPlacement(cSplineCurveVec2& curve, float d, float size, float& next) const;
    cQVEntity* CreateElement(const tFenceDescriptor& descriptor, tVec3 a, tVec3 b);
    void CollectStackedCopies(std::vector<tObjectRef<cQVEntity>>& list, const cQVEntity& entity) const;
    // Squared ground distance within which an entity of an element's template stands on its spot.
    static constexpr float kStackedCopyDistanceSquared = 0.05f;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString GetConstructedEntitiesStringValue() const { return cString(ConstructedEntitiesString.c_str()); }
    float HeightAt(float x, float y) const;
    // The template's descriptors replace the list when the fence has a template.
    void TakeTemplateDescriptors();
    // What the fence may have built: an entity of one of its element templates, never a chain node
    // (its own head included).
    bool IsElement(const cQVEntity& entity) const;
};
