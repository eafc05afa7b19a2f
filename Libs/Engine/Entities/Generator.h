// Generator entities: placed by the level designer to scatter other entities. A generator lists what to
// make (cGenInfo: template name, count, random rotation axes, scale range) and a volume - a sphere
// (cGeneratorSphere) or a box (cGeneratorBox) given by its own placement and scale, 500 units per unit of
// scale. When a game starts each generator makes its entities at random places inside its volume and
// hides its own marker; the editor offers the same through Generate. Every random number comes from the
// game stream (1) of cRandom in a fixed order - scale, rotation z, y, x, then the position - so the same
// seed gives the same level on every peer. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

// The template chooser of "BaseName": the editor's picker over the template pane's tree, one name or, with
// multiple, several joined by "|".
class cBaseSelectorAttribute : public cEditorAttribute
{
public:
    static constexpr const char* kTitle = "Base Selector";

    explicit cBaseSelectorAttribute(bool multiple = false) : m_Multiple(multiple) {}
    bool Edit(cObject* object, const cProperty* property) override;
    bool IsMultiple() const { return m_Multiple; }

private:
    bool m_Multiple;
};

// One line of what a generator makes.
class cGenInfo : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cGenInfo)

    virtual void SetBaseName(cString name) { m_BaseName = name; }
    virtual void SetNumber(int32_t number) { m_Number = number; }
    virtual void SetRotX(bool on) { m_RotX = on; }
    virtual void SetRotY(bool on) { m_RotY = on; }
    virtual void SetRotZ(bool on) { m_RotZ = on; }
    virtual void SetMinScale(float scale) { m_MinScale = scale; }
    virtual void SetMaxScale(float scale) { m_MaxScale = scale; }

    const cString& GetBaseName() const { return m_BaseName; }
    int32_t GetNumber() const { return m_Number; }
    bool GetRotX() const { return m_RotX; }
    bool GetRotY() const { return m_RotY; }
    bool GetRotZ() const { return m_RotZ; }
    float GetMinScale() const { return m_MinScale; }
    float GetMaxScale() const { return m_MaxScale; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString GetBaseNameValue() const { return m_BaseName; }

    cString m_BaseName;
    int32_t m_Number = 1;
    bool m_RotX = false;
    bool m_RotY = false;
    bool m_RotZ = false;
    float m_MinScale = 1.0f;
    float m_MaxScale = 1.0f;
};

class cGeneratorEntityBase : public cEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cGeneratorEntityBase)
};

class cGeneratorSphereBase : public cGeneratorEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cGeneratorSphereBase)
    int32_t GetScaleMode() override { return kScaleUniform; }
};

class cGeneratorBoxBase : public cGeneratorEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cGeneratorBoxBase)
};

// The volume a generator places into; one is built for each generation.
class cGeneratorVolume
{
public:
    virtual ~cGeneratorVolume() = default;
    // A point for an entity of the bounding radius; false when none was found.
    virtual bool PickPoint(float boundingRadius, tVec3& point) const = 0;
};

class cGeneratorEntity : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cGeneratorEntity)

    cGeneratorEntity() = default;
    // Releases every line.
    ~cGeneratorEntity() override;

    // The "Infos" list: -1 appends; the removed line is released.
    virtual void InsertInfo(cGenInfo* info, int32_t index);
    virtual void RemoveInfoAt(int32_t index);
    // Gives a new entity its scale, rotation and position; false when it has no place (the plain
    // generator has no volume).
    virtual bool PlaceEntity(cEntity* entity, cGenInfo* info);

    // Makes the entities of every line and appends the placed ones to the list.
    void Generate(tPtrArray<cEntity*>& made);

    // Generates, then hides the generator's own models.
    void OnGameStarted() override;
    // Drops the level-of-detail extensions of the marker model.
    void OnModelLoaded() override;

    int32_t GetInfoCount() const { return m_Infos.GetCount(); }
    cGenInfo* GetInfoAt(int32_t index) const;

protected:
    // The common part of placing: scale, rotation, then up to 100 points asked of the volume.
    bool PlaceInVolume(cEntity* entity, const cGenInfo& info, const cGeneratorVolume& volume);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapInfos(int32_t i, int32_t j);

    tPtrArray<cGenInfo*> m_Infos{1};
};

class cGeneratorSphere : public cGeneratorEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cGeneratorSphere)
    // Centre: the generator's position; radius: 500 x its scale's x.
    bool PlaceEntity(cEntity* entity, cGenInfo* info) override;
};

class cGeneratorBox : public cGeneratorEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cGeneratorBox)
    // The box of the generator model's world matrix, 500 units along each axis row from its centre.
    bool PlaceEntity(cEntity* entity, cGenInfo* info) override;
};
