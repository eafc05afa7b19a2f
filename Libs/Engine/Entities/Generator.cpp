/*
 * Fills a level with randomly placed entities. At game start Generate walks the lines in m_Infos,
 * looks up each line's template in the game's base holder and hands every new entity to the
 * virtual PlaceEntity. The sphere and box overrides build a volume from the generator's own
 * placement and pass it to PlaceInVolume, which sets the entity's scale and rotation and asks the
 * volume for a point. All draws share one random stream, so adding, dropping or reordering a draw
 * changes everything generated after it.
 */
#include "Libs/Engine/Entities/Generator.h"

#include <cmath>
#include <utility>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TLodExtension.h"
#include "Libs/Scene/TModel.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// The game stream: lock-step peers draw the same numbers in the same order.
constexpr int32_t kGameStream = 1;
// Draws are whole numbers scaled afterwards, so positions fall on a grid: with a factor of 500 one
// step is 500 / 16000 = 0.03125.
constexpr int32_t kDrawRange = 16000;
constexpr double kAngleStep = 3.141592653589793 * 0.000125; // 16000 steps give 2 pi
constexpr float kUnitsPerScale = 500.0f;
constexpr int32_t kPlaceAttempts = 100;
constexpr int32_t kSpherePoints = 20;
// A line asking for more is cut here: a mistyped count must not stall the start of a level.
constexpr int32_t kMaxEntitiesPerLine = 65536;

// Maps a draw to the span from -factor to factor: a draw of -8000 with factor 400 gives -200.
float DrawSigned(float factor)
{
    return float(GetRandomInt(kGameStream, -kDrawRange, kDrawRange)) * factor / float(kDrawRange);
}

// An unwanted axis takes no number from the stream, so switching a rotation flag shifts all later
// draws. A draw of 4000 gives pi / 2.
float DrawAngle(bool wanted)
{
    return wanted ? float(double(GetRandomInt(kGameStream, 0, kDrawRange)) * kAngleStep) : 0.0f;
}

// Picks by rejection: points are drawn in the cube around the sphere and kept when they lie inside
// it, which spreads them evenly. About half of the cube is sphere, so twenty tries rarely all
// miss.
class cSphereVolume : public cGeneratorVolume
{
public:
    cSphereVolume(const tVec3& centre, float radius) : m_Centre(centre), m_Radius(radius) {}

    bool PickPoint(float boundingRadius, tVec3& point) const override
    {
        if (boundingRadius > m_Radius)
            return false;
        // The radius shrinks by the entity's own, so its whole bounding sphere stays inside: 500
        // with an entity of 20 leaves 480 for the centre.
        const float r = m_Radius - boundingRadius;
        for (int32_t i = 0; i < kSpherePoints; ++i)
        {
            const float x = DrawSigned(r);
            const float y = DrawSigned(r);
            const float z = DrawSigned(r);
            // The test is strict, so an entity exactly as large as the sphere leaves r at 0 and no
            // point passes.
            if (std::sqrt(x * x + y * y + z * z) < r)
            {
                point = tVec3(m_Centre.x + x, m_Centre.y + y, m_Centre.z + z);
                return true;
            }
        }
        return false;
    }

private:
    tVec3 m_Centre;
    float m_Radius;
};

// The first three matrix rows are the box's axes and the fourth its centre, so a turned box needs
// no extra step. Picking fails only when the entity is too large for an axis.
class cBoxVolume : public cGeneratorVolume
{
public:
    explicit cBoxVolume(const tMatrix4& matrix) : m_Matrix(matrix) {}

    bool PickPoint(float boundingRadius, tVec3& point) const override
    {
        float factors[3] = {};
        for (int32_t axis = 0; axis < 3; ++axis)
        {
            const tVec3 row = Row(axis);
            const float length = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z);
            const float halfExtent = kUnitsPerScale * length;
            // Leaves before any number is drawn, so an entity that does not fit uses up no
            // position draws.
            if (halfExtent < boundingRadius)
                return false;
            // A flat axis has no room to move along: 0, not 0 / 0.
            factors[axis] = length > 0.0f ? (halfExtent - boundingRadius) / length : 0.0f;
        }
        // Separate statements fix the order of the draws; as arguments of one call they could be
        // evaluated in any order.
        const float a = DrawSigned(factors[0]);
        const float b = DrawSigned(factors[1]);
        const float c = DrawSigned(factors[2]);
        const tVec3 r0 = Row(0);
        const tVec3 r1 = Row(1);
        const tVec3 r2 = Row(2);
        const tVec3 t = Row(3);
        // Each factor is already divided by its row's length, which the row multiplies back in.
        // Row length 2 gives a half extent of 1000; an entity of 100 gives factor 450, and 450 x 2
        // = 900 is the farthest its centre moves.
        point = tVec3(a * r0.x + b * r1.x + c * r2.x + t.x, a * r0.y + b * r1.y + c * r2.y + t.y,
                      a * r0.z + b * r1.z + c * r2.z + t.z);
        return true;
    }

private:
    tVec3 Row(int32_t row) const { return tVec3(m_Matrix[row * 4], m_Matrix[row * 4 + 1], m_Matrix[row * 4 + 2]); }

    tMatrix4 m_Matrix;
};
} // namespace

void cGenInfo::DescribeClass(cClassDescriptor& descriptor)
{
    // The attribute is made with its default argument, so the picker is opened for a single name.
    descriptor.AddProperty(cProperty::InitString<&cGenInfo::GetBaseNameValue, &cGenInfo::SetBaseName>("BaseName"))
        ->SetAttribute(kAttributeEditor, new cBaseSelectorAttribute);
    descriptor.AddProperty(cProperty::InitInt<&cGenInfo::GetNumber, &cGenInfo::SetNumber>("Number"));
    descriptor.AddProperty(cProperty::InitBool<&cGenInfo::GetRotX, &cGenInfo::SetRotX>("RotX"));
    descriptor.AddProperty(cProperty::InitBool<&cGenInfo::GetRotY, &cGenInfo::SetRotY>("RotY"));
    descriptor.AddProperty(cProperty::InitBool<&cGenInfo::GetRotZ, &cGenInfo::SetRotZ>("RotZ"));
    descriptor.AddProperty(cProperty::InitFloat<&cGenInfo::GetMinScale, &cGenInfo::SetMinScale>("MinScale"));
    descriptor.AddProperty(cProperty::InitFloat<&cGenInfo::GetMaxScale, &cGenInfo::SetMaxScale>("MaxScale"));
}

// The property is written only after the picker returns true; otherwise the object keeps its
// value.
bool cBaseSelectorAttribute::Edit(cObject* object, const cProperty* property)
{
    cString chosen;
    if (object == nullptr || property == nullptr || !GetEditorDialogs().PickTemplate(kTitle, m_Multiple, chosen))
        return false;
    return property->SetString(object, chosen);
}

QV_DEFINE_DESCRIPTOR(cGenInfo, cObject, Creatable, &cGenInfo::DescribeClass)
QV_DEFINE_DESCRIPTOR(cGeneratorEntityBase, cEntityBase, Creatable)
QV_DEFINE_DESCRIPTOR(cGeneratorSphereBase, cGeneratorEntityBase, Creatable)
QV_DEFINE_DESCRIPTOR(cGeneratorBoxBase, cGeneratorEntityBase, Creatable)

void cGeneratorEntity::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&cGeneratorEntity::GetInfoCount, &cGeneratorEntity::GetInfoAt,
                                                  &cGeneratorEntity::InsertInfo, &cGeneratorEntity::RemoveInfoAt,
                                                  &cGeneratorEntity::SwapInfos>("Infos"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cGenInfo"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cGeneratorEntity, cEntity, &cGeneratorEntity::DescribeClass)
QV_DEFINE_ENTITY_DESCRIPTOR(cGeneratorSphere, cGeneratorEntity)
QV_DEFINE_ENTITY_DESCRIPTOR(cGeneratorBox, cGeneratorEntity)

cGeneratorEntity::~cGeneratorEntity()
{
    OwnedList::DestroyAll(m_Infos);
}

// An index outside the list gives null instead of reading past the array.
cGenInfo* cGeneratorEntity::GetInfoAt(int32_t index) const
{
    return m_Infos.IsValidIndex(index) ? m_Infos[index] : nullptr;
}

void cGeneratorEntity::InsertInfo(cGenInfo* info, int32_t index)
{
    OwnedList::Insert(m_Infos, info, index);
}

void cGeneratorEntity::RemoveInfoAt(int32_t index)
{
    OwnedList::RemoveAt(m_Infos, index);
}

void cGeneratorEntity::SwapInfos(int32_t i, int32_t j)
{
    OwnedList::Swap(m_Infos, i, j);
}

// With this refusal Generate still creates the entities of each line, but releases them again.
bool cGeneratorEntity::PlaceEntity(cEntity*, cGenInfo*)
{
    return false;
}

// On false the entity keeps the scale and rotation set here, and the caller has to dispose of it.
// Other entities are not looked at, so placed ones may overlap.
bool cGeneratorEntity::PlaceInVolume(cEntity* entity, const cGenInfo& info, const cGeneratorVolume& volume)
{
    float low = info.GetMinScale();
    float high = info.GetMaxScale();
    float scale = low;
    // Equal limits take no draw. Limits given the wrong way round are swapped: 2 and 1 with a draw
    // of 4000 give 1 + 0.25 = 1.25.
    if (low != high)
    {
        if (low > high)
            std::swap(low, high);
        const int32_t draw = GetRandomInt(kGameStream, 0, kDrawRange);
        scale = low + float(draw) * (high - low) / float(kDrawRange);
    }
    entity->SetScale(tVec3(scale, scale, scale));

    if (info.GetRotX() || info.GetRotY() || info.GetRotZ())
    {
        const float z = DrawAngle(info.GetRotZ());
        const float y = DrawAngle(info.GetRotY());
        const float x = DrawAngle(info.GetRotX());
        const tQuat turn = tQuat::FromMatrix(tMatrix4::FromEulerAngles(tVec3(x, y, z)));
        // The random turn is combined with the rotation the entity already has instead of
        // replacing it.
        entity->SetRot(turn * entity->GetRot());
    }

    // Read after SetScale, so that a radius depending on the scale is the final one.
    const float boundingRadius = entity->GetBoundingRadius();
    // A sphere tries up to 20 points per call, so up to 2000 in all; a box that is too small fails
    // the same way each time.
    for (int32_t attempt = 0; attempt < kPlaceAttempts; ++attempt)
    {
        tVec3 point;
        if (volume.PickPoint(boundingRadius, point))
        {
            entity->SetPos(point);
            return true;
        }
    }
    return false;
}

void cGeneratorEntity::Generate(tPtrArray<cEntity*>& made)
{
    cBaseHolder* holder = cGame::GetInstance()->GetBaseHolder();
    if (holder == nullptr)
        return;
    for (int32_t line = 0; line < m_Infos.GetCount(); ++line)
    {
        cGenInfo* info = m_Infos[line];
        if (info == nullptr || info->GetNumber() <= 0)
            continue;
        // The name is looked up in lower case, so its spelling in the line may mix cases.
        cEntityBase* entityBase = holder->GetBase(ToLower(info->GetBaseName()));
        // Templates that are generators themselves are skipped, so generation cannot nest or feed
        // itself without end.
        if (entityBase == nullptr || entityBase->GetDescriptor()->IsKindOf(cGeneratorEntityBase::GetClassDescriptor()))
            continue;
        int32_t number = info->GetNumber();
        if (number > kMaxEntitiesPerLine)
        {
            cString text;
            text.Format("cGeneratorEntity: %d entities of %s cut to %d\n", number, info->GetBaseName().GetText(),
                        kMaxEntitiesPerLine);
            Platform::DebugOutput(text.GetText());
            number = kMaxEntitiesPerLine;
        }
        for (int32_t i = 0; i < number; ++i)
        {
            cEntity* entity = entityBase->CreateEntity(true);
            // A template without an entity class gives none on every try.
            if (entity == nullptr)
                break;
            // A failed placing costs one of the line's tries and is not made up for, so a line may
            // yield fewer entities than its number. The numbers it drew stay used.
            if (!PlaceEntity(entity, info))
            {
                entity->Release();
                continue;
            }
            entity->SetStringID(cWorld::MakeUniqueStringID(entity));
            made.Add(entity);
        }
    }
}

void cGeneratorEntity::OnGameStarted()
{
    cEntity::OnGameStarted();
    // Generate needs a list to append to; nothing here reads it afterwards.
    tPtrArray<cEntity*> made{1};
    Generate(made);
    // The marker is for the editor: not drawn in the game and not part of its group's box.
    if (const tRefPtr<cTGroup>& model = GetModel())
        model->SetModelFlags(kModelHidden);
}

void cGeneratorEntity::OnModelLoaded()
{
    if (const tRefPtr<cTGroup>& model = GetModel())
        model->RemoveExtensionOfClassEverywhere(cTLODExtension::GetClassDescriptor());
}

bool cGeneratorSphere::PlaceEntity(cEntity* entity, cGenInfo* info)
{
    if (entity == nullptr || info == nullptr)
        return false;
    // The template class cGeneratorSphereBase reports uniform scaling, so x can stand for all
    // three axes. Scale 2 gives radius 1000.
    const cSphereVolume volume(GetPos(), kUnitsPerScale * GetScale().x);
    return PlaceInVolume(entity, *info, volume);
}

bool cGeneratorBox::PlaceEntity(cEntity* entity, cGenInfo* info)
{
    if (entity == nullptr || info == nullptr)
        return false;
    // Position, rotation and scale all come from the matrix: axis rows of length 1, 2 and 1 give
    // half extents of 500, 1000 and 500.
    const cBoxVolume volume(GetWorldMatrix());
    return PlaceInVolume(entity, *info, volume);
}
