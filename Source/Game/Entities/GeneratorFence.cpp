/*
 * Lines a linear generator's path with entities picked at random from a list of fence descriptors,
 * and removes them again. The template holds names and extents, and both Generate and Clear copy
 * them before doing anything else. Generate clears the former elements, reseeds, and lets
 * PlaceAlongPiece divide each curve into spans that CreateElement fills. What was built is
 * recorded twice, as object references and as a bar-separated string of IDs; Clear falls back on
 * the string when there are no references.
 */
#include "Source/Game/Entities/GeneratorFence.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TGroup.h"

void cGeneratorFenceBase::cEntityDescriptor::DescribeClass(cClassDescriptor& descriptor)
{
    using D = cGeneratorFenceBase::cEntityDescriptor;
    descriptor.AddProperty(cProperty::InitString<&D::GetName, &D::SetName>("Name"));
    descriptor.AddProperty(cProperty::InitVec3<&D::GetSize, &D::SetSize>("Size"));
}

QV_DEFINE_DESCRIPTOR(cGeneratorFenceBase::cEntityDescriptor, cObject, Creatable,
                     &cGeneratorFenceBase::cEntityDescriptor::DescribeClass)

void cGeneratorFenceBase::cEntityDescriptor::SetName(cString name)
{
    m_Name = name;
    // Until the descriptor is active a name is only stored, and no model is loaded to replace the
    // size it already has.
    if (!m_Active)
        return;
    // A name without a template or a model keeps the extents it has.
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    cEntityBase* base = holder != nullptr && !name.IsEmpty() ? holder->GetBase(name) : nullptr;
    if (base == nullptr || base->GetModelName().IsEmpty() || g_FileLoader == nullptr)
        return;
    try {
        // The reference must stay in scope while the box is read, because the box pointer comes
        // from the loaded group.
        tRefPtr<cTObject> loaded = g_FileLoader->LoadFile(base->GetModelName(), 0);
        auto* group = dynamic_cast<cTGroup*>(loaded.Get());
        const tBoundingBox* box = group != nullptr ? group->GetLocalBoundingBox() : nullptr;
        // The extents are the box's side lengths: a minimum of (-1, 0, 0) and a maximum of (2,
        // 0.5, 1) give (3, 0.5, 1).
        if (box != nullptr && box->valid != 0)
            m_Size = box->max - box->min;
    } catch (cException* exception) {
        // Exceptions are thrown here as pointers, so the handler has to delete them. A model that
        // fails to load leaves the old extents in place.
        delete exception;
    }
}

void cGeneratorFenceBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cGeneratorFenceBase;
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&B::GetEntityDescriptorCount, &B::GetEntityDescriptorAt, &B::InsertListed,
                                                  &B::RemoveListed, &B::SwapListed>("EntityDescriptors"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cGeneratorFenceBase::cEntityDescriptor"));
}

QV_DEFINE_DESCRIPTOR(cGeneratorFenceBase, cGeneratorActionBase, Creatable, &cGeneratorFenceBase::DescribeClass)

cGeneratorFenceBase::~cGeneratorFenceBase()
{
    for (cEntityDescriptor* d : m_EntityDescriptors)
        delete d;
}

void cGeneratorFenceBase::OnAttached()
{
    for (cEntityDescriptor* d : m_EntityDescriptors)
        d->Activate();
}

void cGeneratorFenceBase::InsertEntityDescriptor(cEntityDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return;
    // The template now owns the descriptor and activates it at once, unlike InsertListed, which
    // leaves it as it came.
    m_EntityDescriptors.Add(descriptor);
    descriptor->Activate();
}

void cGeneratorFenceBase::RemoveEntityDescriptor(int32_t index)
{
    // Only takes the pointer out of the list; deleting the descriptor is then up to the caller, as
    // RemoveListed does.
    if (m_EntityDescriptors.IsValidIndex(index))
        m_EntityDescriptors.RemoveAt(index);
}

cGeneratorFenceBase::cEntityDescriptor* cGeneratorFenceBase::GetEntityDescriptorAt(int32_t index) const
{
    return m_EntityDescriptors.IsValidIndex(index) ? m_EntityDescriptors[index] : nullptr;
}

void cGeneratorFenceBase::InsertListed(cEntityDescriptor* descriptor, int32_t position)
{
    if (descriptor == nullptr)
        return;
    // A position outside the list, such as -1, appends.
    if (position < 0 || position > GetEntityDescriptorCount())
        position = GetEntityDescriptorCount();
    m_EntityDescriptors.Insert(descriptor, position);
}

void cGeneratorFenceBase::RemoveListed(int32_t index)
{
    // The pointer is fetched first, since the index no longer leads to it after the removal. An
    // invalid index gives null, and then neither the removal nor the delete does anything.
    cEntityDescriptor* d = GetEntityDescriptorAt(index);
    RemoveEntityDescriptor(index);
    delete d;
}

void cGeneratorFenceBase::SwapListed(int32_t i, int32_t j)
{
    if (m_EntityDescriptors.IsValidIndex(i) && m_EntityDescriptors.IsValidIndex(j))
        m_EntityDescriptors.Swap(i, j);
}

void cGeneratorFence::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitString<&cGeneratorFence::GetConstructedEntitiesStringValue, &cGeneratorFence::SetConstructedEntitiesString>(
            "ConstructedEntitiesString"));
}

QV_DEFINE_DESCRIPTOR(cGeneratorFence, cGeneratorAction, Creatable, &cGeneratorFence::DescribeClass)

float cGeneratorFence::HeightAt(float x, float y) const
{
    // A height function set on the fence takes precedence over the world's ground; with neither,
    // the ground counts as 0.
    if (Height)
        return Height(x, y);
    cAreaWorld* world = cAreaWorld::Current();
    return world ? world->GroundHeight(x, y) : 0.0f;
}

void cGeneratorFence::TakeTemplateDescriptors()
{
    // Without a fence template the present descriptors are kept; with one they are replaced, even
    // by an empty list.
    const auto* base = dynamic_cast<const cGeneratorFenceBase*>(GetBase());
    if (base == nullptr)
        return;
    EntityDescriptors.clear();
    for (int32_t i = 0; i < base->GetEntityDescriptorCount(); ++i) {
        const cGeneratorFenceBase::cEntityDescriptor* d = base->GetEntityDescriptorAt(i);
        EntityDescriptors.push_back({d->GetName().GetText(), d->GetSize()});
    }
}

void cGeneratorFence::Generate()
{
    TakeTemplateDescriptors();
    // Lives until Generate returns, so its scope spans both the clearing and the placing.
    const cMovementGridUpdate gridUpdate;
    // The string alone is enough to clear: a fence that has only its stored IDs must lose its old
    // elements before new ones are placed.
    if (!ConstructedEntities.empty() || !ConstructedEntitiesString.empty())
        Clear();
    if (!Owner || !Owner->Path())
        return;
    cGeneratorPath& path = *Owner->Path();
    // Seeding on each run restarts the C library's random sequence at the same point for the same
    // RandSeed.
    std::srand(static_cast<unsigned>(Owner->RandSeed));
    const int32_t n = path.PieceCount();
    for (int32_t i = 0; i < n; ++i) {
        cSplineCurveVec2& curve = *path.PositionCurves[static_cast<size_t>(i)];
        // Only the outer ends of the path are trimmed. With three pieces, the first runs from
        // GetStart() to its last time, the second over its full length, and the third from 0 to
        // GetEnd(); a single piece takes both limits.
        const float start = i == 0 ? path.GetStart() : 0.0f;
        const float end = i == n - 1 ? path.GetEnd() : curve.LastTime();
        PlaceAlongPiece(curve, start, end);
    }
}

void cGeneratorFence::PlaceAlongPiece(cSplineCurveVec2& curve, float start, float end)
{
    // Without descriptors there is nothing to choose from.
    if (start >= end || EntityDescriptors.empty() || curve.KeyCount() == 0)
        return;
    // The two lists run in step: element k spans params[k] to params[k + 1] and uses descriptor
    // chosen[k]. The last parameter only closes a span, so its choice goes unused.
    std::vector<float> params;
    std::vector<size_t> chosen;
    float d = start;
    const float count = static_cast<float>(EntityDescriptors.size());
    // The test admits one parameter more than kMaxElementsPerPiece, which makes at most that many
    // elements, as each needs two parameters.
    while (params.size() <= kMaxElementsPerPiece) {
        params.push_back(d);
        // The element's look varies; the layout it makes affects play, so the choice uses stream 1.
        size_t index = static_cast<size_t>(GetRandomFloat(1, 0.0f, count));
        // Guards against a draw equal to the upper limit: with 3 descriptors, 2.7 gives index 2,
        // but 3.0 would give 3, one past the end.
        index = std::min(index, EntityDescriptors.size() - 1);
        chosen.push_back(index);
        const tVec3& s = EntityDescriptors[index].Size;
        // The longest extent sets the span, matching CreateElement, which turns that same axis
        // along the path.
        const float size = std::max({s.x, s.y, s.z});
        float next = 0.0f;
        // Ends the row when the element has no extent, no next point is found, or that point does
        // not lie after d and before end. On a flat straight curve with time equal to length, size
        // 3 and an end of 10, the parameters are 0, 3, 6 and 9: three elements, with the last
        // stretch left open.
        if (size <= 0.0f || !FindNextPlacement(curve, d, size, next) || next >= end || next <= d)
            break;
        d = next;
    }
    for (size_t k = 0; k + 1 < params.size(); ++k) {
        // The heights are left at 0 here because CreateElement sets both from the ground.
        const tVec2 a = curve.Sample(params[k]);
        const tVec2 b = curve.Sample(params[k + 1]);
        CreateElement(EntityDescriptors[chosen[k]], {a.x, a.y, 0.0f}, {b.x, b.y, 0.0f});
    }
}

bool cGeneratorFence::FindNextPlacement(cSplineCurveVec2& curve, float d, float size, float& next) const
{
    // Measures over the ground, so that on a slope the straight distance between the end points
    // matches the element's length, not its shadow on the plane.
    const auto lifted = [&](float t) {
        const tVec2 p = curve.Sample(t);
        return tVec3{p.x, p.y, HeightAt(p.x, p.y)};
    };
    // Starts half a length ahead and moves by a third of the shortfall until the distance is
    // within 0.01 of size. On a flat straight curve with time equal to length and size 3 from 0, g
    // goes 1.5, 2.0, 2.33, and the shortfall shrinks by a third each step.
    float g = d + 0.5f * size;
    const tVec3 p0 = lifted(d);
    float diff = size - (lifted(g) - p0).Length();
    const float last = curve.LastTime();
    for (int32_t step = 0; std::fabs(diff) > 0.01f; ++step) {
        // Bounded: a steep slope or a path that turns back on itself can keep the search from settling.
        if (g > last || step >= kMaxPlacementSteps || !std::isfinite(g))
            return false;
        g += diff / 3.0f;
        diff = size - (lifted(g) - p0).Length();
    }
    // Written only on success; after a false return the caller must not use next.
    next = g;
    return true;
}

cQVEntity* cGeneratorFence::CreateElement(const tFenceDescriptor& descriptor, tVec3 a, tVec3 b)
{
    cAreaWorld* world = cAreaWorld::Current();
    if (!world || descriptor.Name.empty())
        return nullptr;
    a.z = HeightAt(a.x, a.y);
    b.z = HeightAt(b.x, b.y);
    const tVec3 m = (a + b) * 0.5f;
    // Picks the model's longest axis, x on a tie: a size of (0.2, 3, 1.5) chooses y.
    tVec3 axis{1.0f, 0.0f, 0.0f};
    if (descriptor.Size.y > descriptor.Size.x)
        axis = {0.0f, 1.0f, 0.0f};
    if (descriptor.Size.z > std::max(descriptor.Size.x, descriptor.Size.y))
        axis = {0.0f, 0.0f, 1.0f};
    // Both ends already carry ground heights, so the direction includes the slope and the element
    // tilts with it.
    const tVec3 dir = (b - a).Normalized();
    // Two ends at the same point have no direction to turn to, so the element keeps the identity
    // rotation.
    const tQuat q = dir.IsZero() ? tQuat::Identity : RotationBetweenDirections(dir, 0.0f, axis, false);
    cQVEntity* e = world->CreateEntity(descriptor.Name);
    // A name that makes no game entity places nothing there.
    if (!e)
        return nullptr;
    // The model's box centre is the origin until models carry bounding boxes here.
    tMatrix4 transform = tMatrix4::FromQuat(q);
    // Elements 12 to 14 hold the translation, here the midpoint between the two ends.
    transform.m[12] = m.x;
    transform.m[13] = m.y;
    transform.m[14] = m.z;
    e->SetTransform(transform);
    e->SetRot(q);
    // The entity is started under its new name before its ID is added to the string below.
    world->StartEntity(e, world->NextFreeName(descriptor.Name));
    // References and string grow together, giving for example "Fence1|Fence2" after two elements.
    // Clear splits at the same bar.
    ConstructedEntities.emplace_back(e);
    if (!ConstructedEntitiesString.empty())
        ConstructedEntitiesString += "|";
    ConstructedEntitiesString += e->GetStringID();
    return e;
}

namespace
{
bool Holds(const std::vector<tObjectRef<cQVEntity>>& list, const cQVEntity* entity)
{
    return std::any_of(list.begin(), list.end(), [&](const tObjectRef<cQVEntity>& r) { return r.Get() == entity; });
}

bool SameTemplateName(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads b for the full length of a. The casts
    // are needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

bool cGeneratorFence::IsElement(const cQVEntity& entity) const
{
    // Generators are ruled out before the names are compared, so a listed template name cannot
    // make one count as an element.
    if (dynamic_cast<const cLinearGenerator*>(&entity) != nullptr)
        return false;
    const std::string base = entity.GetEntityBaseNameText();
    return std::any_of(EntityDescriptors.begin(), EntityDescriptors.end(),
                       [&](const tFenceDescriptor& d) { return SameTemplateName(d.Name, base); });
}

void cGeneratorFence::CollectStackedCopies(std::vector<tObjectRef<cQVEntity>>& list, const cQVEntity& entity) const
{
    cAreaWorld* world = cAreaWorld::Current();
    if (!world)
        return;
    // The box encloses the sphere of this radius but reaches further at its corners: with a reach
    // of 0.2 a corner is about 0.35 away. The squared distance below therefore makes the final
    // decision.
    const float reach = std::sqrt(kStackedCopyDistanceSquared);
    const tVec3& p = entity.GetPosition();
    std::vector<cQVEntity*> near;
    world->QueryBox({p.x - reach, p.y - reach, p.z - reach}, {p.x + reach, p.y + reach, p.z + reach}, near);
    for (cQVEntity* other : near) {
        // A copy must come from the same template, and the entity itself is always among its own
        // neighbours.
        if (other == &entity || other->GetEntityBaseName() != entity.GetEntityBaseName())
            continue;
        if ((other->GetPosition() - p).LengthSquared() < kStackedCopyDistanceSquared && !Holds(list, other))
            list.emplace_back(other);
    }
}

void cGeneratorFence::Clear()
{
    // IsElement checks against these names, so they must be current before the stored IDs are
    // looked up.
    TakeTemplateDescriptors();
    cAreaWorld* world = cAreaWorld::Current();
    if (ConstructedEntities.empty() && !ConstructedEntitiesString.empty() && world) {
        // A stored list names what a saved fence built; whatever else it names (a chain node, the head
        // itself, a unit) stays.
        size_t from = 0;
        // For "a|b" from goes 0, 2, 4 and the loop ends past size 3. A trailing bar gives one
        // empty ID, which is skipped.
        while (from <= ConstructedEntitiesString.size()) {
            size_t bar = ConstructedEntitiesString.find('|', from);
            if (bar == std::string::npos)
                bar = ConstructedEntitiesString.size();
            const std::string id = ConstructedEntitiesString.substr(from, bar - from);
            cQVEntity* e = id.empty() ? nullptr : world->FindByName(id);
            if (e != nullptr && IsElement(*e)) {
                // The entity may already be listed, either because its ID occurs twice or because
                // it was collected as a copy of an earlier one.
                if (!Holds(ConstructedEntities, e))
                    ConstructedEntities.emplace_back(e);
                CollectStackedCopies(ConstructedEntities, *e);
            }
            from = bar + 1;
        }
    }
    // The list is taken first: the destruction of one element may come back to this fence.
    std::vector<tObjectRef<cQVEntity>> doomed;
    doomed.swap(ConstructedEntities);
    ConstructedEntitiesString.clear();
    if (world)
        for (const tObjectRef<cQVEntity>& ref : doomed) {
            // An element may be gone by now, even through the destruction of an earlier one in
            // this loop, so the reference is read only when its turn comes.
            cQVEntity* e = ref.Get();
            if (e == nullptr || e == Owner || dynamic_cast<cLinearGenerator*>(e) != nullptr)
                continue;
            // The ID is copied while the entity still exists, and its name is given up only if the
            // destruction succeeds.
            const std::string id = e->GetStringID();
            if (world->DestroyEntity(e))
                world->ForgetName(id);
        }
}
