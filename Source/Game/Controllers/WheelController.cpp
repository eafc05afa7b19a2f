/*
 * Finds a vehicle's wheel nodes by name, steers and rolls them to match how the vehicle drives,
 * and carries their state through a saved game. BindToOwner fills m_Wheels, and Update, saving and
 * resuming walk that array by index, so the order in which wheels are found is also the order of
 * the saved text. Text for a resumed game has to be set before Start, which binds, puts the saved
 * values on the wheels and only then adds the timer. Between steps, a wheel's LastPosition is what
 * turns movement into roll.
 */
#include "Source/Game/Controllers/WheelController.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/QVEntity.h"

namespace
{
constexpr float kWheelPi = float(kPi);
constexpr float kWheelTwoPi = float(kTwoPi);
// The steering turns at most this many radians a second.
constexpr float kSteerSpeed = 3.0f;
// A wheel that only rolls rolls while it moves at least this much along the facing direction.
constexpr float kRollAlongThreshold = 0.7f;
constexpr float kMoving = 0.00001f;
// A saved wheel: steer and roll angles, last position (3) and the node's rotation rows (12).
constexpr size_t kSavedWheelFloats = 17;
// No vehicle has more wheels.
constexpr size_t kMaxSavedWheels = 64;
// Beyond this a saved value is no place of a battle.
constexpr float kMaxSavedWheelValue = 1.0e7f;

tVec3 WorldPosition(cTNode& node)
{
    const tMatrix4& world = node.GetWorldMatrix();
    return {world[12], world[13], world[14]};
}

// A cQVEntity gives its own direction; another entity faces along the second row of its model's
// world matrix, the model's y axis. The model is used unchecked there, so the caller has to know
// that it exists, as Update does.
tVec3 FacingOf(cEntity& owner)
{
    if (auto* entity = dynamic_cast<cQVEntity*>(&owner))
        return entity->GetDirection();
    const tMatrix4& world = owner.GetModel()->GetWorldMatrix();
    return {world[4], world[5], world[6]};
}
} // namespace

void cWheelControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cWheelControllerBase;
    descriptor.AddProperty(cProperty::InitString<&C::GetSteerableWheels, &C::SetSteerableWheels>("SteerableWheels"));
    descriptor.AddProperty(cProperty::InitString<&C::GetRotateableWheels, &C::SetRotateableWheels>("RotateableWheels"));
}

QV_DEFINE_DESCRIPTOR(cWheelControllerBase, cControllerBase, Creatable, &cWheelControllerBase::DescribeClass)
void cWheelController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cWheelController;
    // Kept in a running game's save only: a level starts its wheels at rest.
    descriptor.AddProperty(cProperty::InitString<&C::GetSavedWheelText, &C::SetSavedWheelText>("WheelState"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cWheelController, cController, Creatable, &cWheelController::DescribeClass)

void cWheelController::Start()
{
    // The wheels have to be bound before ResumeSavedWheels runs, because it compares the saved
    // size with the number of wheels found. The timer comes last, so the first Update sees the
    // restored angles and positions.
    cController::Start();
    BindToOwner();
    // The vehicle's box, where its riders get off, is taken with the wheels as they were turned.
    if (IsResumingSavedGame())
        ResumeSavedWheels();
    m_SavedWheels.clear();
    GetTimeManager()->AddTimer(kGameLogicDomain, 50.0f, 0, this, &cWheelController::Update);
}

void cWheelController::Stop()
{
    cController::Stop();
    GetTimeManager()->RemoveTimers(this);
}

void cWheelController::BindToOwner()
{
    // Calling this again starts over: the records are emptied, and new ones begin with both angles
    // at 0. An owner without a model leaves no wheels.
    cController::BindToOwner();
    m_Wheels.SetCount(0);
    cEntity* owner = GetOwner();
    if (owner == nullptr || !owner->GetModel())
        return;
    const tRefPtr<cTNode> root(owner->GetModel().Get());
    auto* base = GetBaseAs<cWheelControllerBase>();
    const cString steerable = base != nullptr ? base->GetSteerableWheels() : cString("WHEEL_FRONT");
    const cString rotateable = base != nullptr ? base->GetRotateableWheels() : cString("WHEEL");
    tArray<tNodeRef<cTNode>> found;
    if (!steerable.IsEmpty())
    {
        // The steering search runs first and also marks its wheels as rolling. With the default
        // texts a node WHEEL_FRONT_L is found by both searches and AddWheel merges them, while
        // WHEEL_REAR_L is found by the second one alone and just rolls. An empty text skips its
        // search.
        CollectNamedNodes(steerable, root, found, true);
        for (int32_t i = 0; i < found.GetCount(); ++i)
            AddWheel(found[i].Get(), true, true);
    }
    if (!rotateable.IsEmpty())
    {
        found.SetCount(0);
        CollectNamedNodes(rotateable, root, found, true);
        for (int32_t i = 0; i < found.GetCount(); ++i)
            AddWheel(found[i].Get(), false, true);
    }
}

void cWheelController::AddWheel(cTNode* node, bool steers, bool rotates)
{
    if (node == nullptr)
        return;
    for (int32_t i = 0; i < m_Wheels.GetCount(); ++i)
    {
        tWheelRecord& wheel = m_Wheels[i];
        if (wheel.Node.Get() == node)
        {
            wheel.Steers = wheel.Steers || steers;
            wheel.Rotates = wheel.Rotates || rotates;
            return;
        }
    }
    tWheelRecord wheel;
    wheel.Node = tRefPtr<cTNode>(node);
    const float height = WheelHeight(node);
    // A node without a measurable height keeps the default of 3, so the division in Update does
    // not meet a zero. A height of 1 gives about 3.14 units of travel for a full turn.
    if (height != 0.0f)
        wheel.Circumference = height * kWheelPi;
    wheel.Steers = steers;
    wheel.Rotates = rotates;
    // Starting from the present place keeps the first step from counting the way from the world's
    // origin as travel.
    wheel.LastPosition = WorldPosition(*node);
    if (cEntity* owner = GetOwner(); owner != nullptr && owner->GetModel())
        wheel.Distance = (WorldPosition(*owner->GetModel()) - wheel.LastPosition).Length();
    m_Wheels.Add(std::move(wheel));
}

float cWheelController::WheelHeight(cTNode* node)
{
    if (node == nullptr)
        return 0.0f;
    // The search is depth first, and a model ends its own branch, with a box or without, before
    // its children are looked at. The height is the z extent in local space, so scaling by the
    // nodes does not count. A result of 0 sends the search on to the next sibling.
    if (auto* model = dynamic_cast<cTModel*>(node))
    {
        const tBoundingBox* box = model->GetLocalBoundingBox();
        return box != nullptr ? std::fabs(box->max.z - box->min.z) : 0.0f;
    }
    for (int32_t i = 0; i < node->GetChildren().GetCount(); ++i)
    {
        const float height = WheelHeight(node->GetChildren()[i]);
        if (height != 0.0f)
            return height;
    }
    return 0.0f;
}

void cWheelController::Update(float elapsed)
{
    cEntity* owner = GetOwner();
    if (owner == nullptr || !owner->GetModel())
        return;
    if (m_UnitControllerRef.Get() == nullptr)
        m_UnitControllerRef = owner->GetComponent<cUnitController>();
    auto* unit = static_cast<cUnitController*>(m_UnitControllerRef.Get());
    // Wheels follow a unit controller; without one there is nothing to follow.
    if (unit == nullptr)
        return;
    const float rotation = unit->GetRotationSpeed();
    const float speed = unit->GetSpeed();
    const float direction = speed < 0.0f ? -1.0f : 1.0f;
    // The side flips with both the turn and the driving direction: driving forward with a positive
    // rotation gives -1, and the same rotation in reverse gives 1.
    const float side = rotation > 0.0f ? -direction : direction;
    const tVec3 facing = FacingOf(*owner);
    for (int32_t i = 0; i < m_Wheels.GetCount(); ++i)
    {
        tWheelRecord& wheel = m_Wheels[i];
        cTNode* node = wheel.Node.Get();
        if (node == nullptr)
            continue;
        const tVec3 position = WorldPosition(*node);
        // The check below comes before the steering, so a standing vehicle's wheels also keep the
        // steer angle they had until it moves again.
        const tVec3 moved = position - wheel.LastPosition;
        // A wheel that has not moved is not rewritten.
        if (moved.x == 0.0f && moved.y == 0.0f && moved.z == 0.0f)
            continue;
        if (wheel.Steers && (std::fabs(speed) > kMoving || std::fabs(rotation) > kMoving))
        {
            float target = 0.0f;
            if (std::fabs(rotation) > 0.001f && std::fabs(speed) > kMoving)
            {
                // Speed is divided by 3.6, as from kilometres per hour to metres per second, and
                // then by the turn rate to get the curve's radius: speed 36 and rotation 0.5 give
                // 10 / 0.5 = 20. A wheel 2.236 from the root then has x = 2.236 / 40 = 0.056, and
                // acos(x) - pi / 2 is -0.056, which side -1 makes a target of 0.056 radians.
                const float radius = (std::fabs(speed) / 3.6f) / std::fabs(rotation);
                const float x = wheel.Distance / (2.0f * radius);
                // The curve is too tight here for the wheel's distance, and above 1 acos has no
                // result, so the steering holds its angle.
                if (x >= 0.9f)
                    target = wheel.SteerAngle;
                else if (radius <= kMoving)
                    target = wheel.SteerAngle * side;
                else
                    target = WrapAngle(std::acos(x) - kWheelPi / 2.0f) * side;
            }
            // The difference is brought into -pi to pi so that the wheel turns the shorter way:
            // 3.5 becomes about -2.78.
            float delta = target - wheel.SteerAngle;
            if (delta < -kWheelPi)
                delta += kWheelTwoPi;
            if (delta > kWheelPi)
                delta -= kWheelTwoPi;
            // With an elapsed time of 0.02 the angle changes by at most 0.06 radians. A difference
            // no larger than that is closed at once, so the steering cannot swing past its target.
            const float step = kSteerSpeed * elapsed;
            if (std::fabs(delta) > 0.001f && std::fabs(delta) > step)
                wheel.SteerAngle += delta > 0.0f ? step : -step;
            else
                wheel.SteerAngle = target;
        }
        const tVec3 up(0.0f, 0.0f, 1.0f);
        tQuat rotationOfWheel = RotationBetweenDirections(up, -wheel.SteerAngle, up, true);
        if (wheel.Rotates)
        {
            const float length = moved.Length();
            const float increment = (length / wheel.Circumference) * kWheelTwoPi;
            const float along = (moved * (1.0f / length)).Dot(facing);
            // A steering wheel rolls whatever the direction of its travel, because its threshold
            // is 0. A wheel that only rolls does not turn when pushed sideways: travel at 60
            // degrees to the facing gives 0.5 and adds nothing.
            const float threshold = wheel.Steers ? 0.0f : kRollAlongThreshold;
            if (std::fabs(along) >= threshold)
                wheel.RollAngle += along < 0.0f ? -increment : increment;
            wheel.RollAngle = std::fmod(wheel.RollAngle, kWheelTwoPi);
            rotationOfWheel = tQuat::FromAxisAngle(1.0f, 0.0f, 0.0f, wheel.RollAngle) * rotationOfWheel;
            // Updated even when the roll was held back, so sideways travel is dropped and not made
            // up for later.
            wheel.LastPosition = position;
        }
        tMatrix4& local = node->GetLocalMatrixForWriting();
        const tMatrix4 turned = tMatrix4::FromQuat(rotationOfWheel);
        // Only the first twelve elements are replaced: the wheel keeps its place in the vehicle,
        // while a rotation or scale that its node had is overwritten.
        for (int32_t k = 0; k < 12; ++k)
            local[k] = turned[k];
        node->InvalidateTransforms();
    }
}

cString cWheelController::GetSavedWheelText() const
{
    const cEntity* owner = GetOwner();
    if (!GetStarted() || owner == nullptr || !owner->IsGameStarted() || m_Wheels.GetCount() == 0)
        return cString();
    std::string text;
    const auto add = [&text](float value) { AppendHexWord(text, std::bit_cast<uint32_t>(value)); };
    for (int32_t i = 0; i < m_Wheels.GetCount(); ++i)
    {
        const tWheelRecord& wheel = m_Wheels[i];
        add(wheel.SteerAngle);
        add(wheel.RollAngle);
        add(wheel.LastPosition.x);
        add(wheel.LastPosition.y);
        add(wheel.LastPosition.z);
        // A wheel whose node is gone still writes twelve values, because SetSavedWheelText accepts
        // only whole groups of 17.
        const tMatrix4 local = wheel.Node.Get() != nullptr ? wheel.Node->GetLocalMatrix() : tMatrix4();
        for (int32_t k = 0; k < 12; ++k)
            add(local[k]);
    }
    // The distances were taken where the vehicle stood when bound: taken again elsewhere they differ in the
    // last bits, and so would the steering.
    text += " ;";
    for (int32_t i = 0; i < m_Wheels.GetCount(); ++i)
        add(m_Wheels[i].Distance);
    return cString(text.c_str());
}

void cWheelController::SetSavedWheelText(const cString& text)
{
    // Both lists are emptied first and filled only at the very end, so every early return leaves
    // nothing kept.
    m_SavedWheels.clear();
    m_SavedDistances.clear();
    std::vector<std::string_view> words = SplitSavedWords(std::string_view(text.GetText(), size_t(text.GetLength())));
    // An older save has no distances.
    std::vector<std::string_view> distanceWords;
    if (const auto mark = std::find(words.begin(), words.end(), ";"); mark != words.end())
    {
        distanceWords.assign(mark + 1, words.end());
        words.erase(mark, words.end());
        // One distance is needed for each group of 17, so 68 words want exactly 4.
        if (distanceWords.size() * kSavedWheelFloats != words.size())
            return;
    }
    if (words.empty() || words.size() % kSavedWheelFloats != 0 || words.size() > kSavedWheelFloats * kMaxSavedWheels)
        return;
    std::vector<float> values(words.size());
    for (size_t i = 0; i < words.size(); ++i)
        if (!ParseHexFloat(words[i], kMaxSavedWheelValue, values[i]))
            return;
    // The first two values of each group are the steer and roll angles. The roll limit is strict
    // because fmod in Update never yields a full turn.
    for (size_t at = 0; at < values.size(); at += kSavedWheelFloats)
        if (std::fabs(values[at]) > kWheelTwoPi || std::fabs(values[at + 1]) >= kWheelTwoPi)
            return;
    std::vector<float> distances(distanceWords.size());
    for (size_t i = 0; i < distanceWords.size(); ++i)
        if (!ParseHexFloat(distanceWords[i], kMaxSavedWheelValue, distances[i]) || distances[i] < 0.0f)
            return;
    m_SavedWheels = std::move(values);
    m_SavedDistances = std::move(distances);
}

void cWheelController::ResumeSavedWheels()
{
    // Moving into locals empties the members on every path, also when the sizes below do not
    // match; the clear settles the state of the moved-from vectors.
    const std::vector<float> saved = std::move(m_SavedWheels);
    const std::vector<float> distances = std::move(m_SavedDistances);
    m_SavedWheels.clear();
    m_SavedDistances.clear();
    if (saved.size() != size_t(m_Wheels.GetCount()) * kSavedWheelFloats)
        return;
    for (int32_t i = 0; i < m_Wheels.GetCount(); ++i)
    {
        tWheelRecord& wheel = m_Wheels[i];
        const float* values = saved.data() + size_t(i) * kSavedWheelFloats;
        wheel.SteerAngle = values[0];
        wheel.RollAngle = values[1];
        wheel.LastPosition = tVec3(values[2], values[3], values[4]);
        if (!distances.empty())
            wheel.Distance = distances[size_t(i)];
        if (cTNode* node = wheel.Node.Get())
        {
            tMatrix4& local = node->GetLocalMatrixForWriting();
            for (int32_t k = 0; k < 12; ++k)
                local[k] = values[5 + k];
            node->InvalidateTransforms();
        }
    }
}
