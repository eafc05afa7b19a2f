// The loose "PIECE_" parts of a destroyed vehicle: thrown off outward and upward at death, then stepped
// at a fixed 0.02 s of "GameLogic" time under gravity with bounces until they rest, and drawn between the
// last two steps so that they move smoothly at any frame rate. Random draws use the looks' stream 0.
#include <cmath>

#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Controllers/UnitDamageController.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr int32_t kPieceStream = 0;
constexpr const char* kPieceTag = "PIECE_";
constexpr float kPieceLift = 0.8f;
// Taken off the vertical speed once a step and not scaled by the step length: 0.18 every 0.02 s
// makes 9 a second squared. A change of the step length changes the gravity too.
constexpr float kPieceGravityPerStep = 0.18f;
// Negative, so the fall turns into a rise: a vertical speed of -5 becomes 1.5.
constexpr float kPieceBounceVertical = -0.3f;
constexpr float kPieceBounceHorizontal = 0.5f;
constexpr float kPieceBounceSpin = 0.5f;
// A piece lying still still picks up -0.18 of gravity before the test, 0.0324 squared. The limit
// has to stay above that, or such a piece would go on bouncing.
constexpr float kPieceRestSpeedSquared = 0.05f;

tVec3 PieceTranslation(const tMatrix4& m) { return {m.m[12], m.m[13], m.m[14]}; }

tVec3 NormalisedOrZero(const tVec3& v)
{
    const float length = std::sqrt(v.LengthSquared());
    return length > 0.0f ? v * (1.0f / length) : tVec3();
}
} // namespace

// Hides the parts found and notes them in m_Pieces; a part shows again when LaunchPieces throws
// it. The list is added to, not cleared first.
void cUnitDamageController::CollectPieces()
{
    tArray<tNodeRef<cTNode>> found(1);
    CollectNamedNodes(kPieceTag, m_ModelRoot, found, false);
    for (const tNodeRef<cTNode>& node : found)
    {
        if (!node)
            continue;
        node->SetHidden(true);
        cFlyingPiece piece;
        piece.Node = node.Get();
        m_Pieces.Add(piece);
    }
}

// Returns how many pieces this call has thrown. Those already in the air are passed over.
int32_t cUnitDamageController::LaunchPieces()
{
    const auto* base = GetBaseAs<cUnitDamageControllerBase>();
    cEntity* owner = GetOwner();
    if (base == nullptr || owner == nullptr)
        return 0;
    int32_t count = 0;
    for (cFlyingPiece& piece : m_Pieces)
    {
        if (!piece.Node || piece.Flying)
            continue;
        // Each piece draws for itself: with a probability of 0.7 a draw of 0.71 leaves it hidden
        // where it is.
        if (GetRandomFloat(kPieceStream, 0.0f, 1.0f) > base->GetPieceProbability())
            continue;
        // Read before the node leaves its parent, since its place in the world hangs on the
        // parents' matrices.
        const tMatrix4 world = piece.Node->GetWorldMatrix();
        const tVec3 d = PieceTranslation(world) - owner->GetPosition();
        // A piece exactly at the owner's position has no outward direction, and the division below
        // would be by zero.
        if (d.LengthSquared() == 0.0f)
            continue;
        const tVec2 speeds = base->GetPieceSpeedRange();
        const tVec2 spins = base->GetPieceRotationSpeedRange();
        const float speed = GetRandomFloat(kPieceStream, speeds.x, speeds.y);
        const float spin = GetRandomFloat(kPieceStream, spins.x, spins.y);
        tVec3 outward = d * (1.0f / std::sqrt(d.LengthSquared()));
        // The lift is added to the unit direction, which is then normalised again so that the
        // drawn speed holds: a piece straight to the side goes from (1, 0, 0) to (1, 0, 0.8), then
        // to about (0.78, 0, 0.62).
        outward.z += kPieceLift;
        piece.Velocity = NormalisedOrZero(outward) * speed;
        const float a = GetRandomFloat(kPieceStream, -1.0f, 1.0f);
        const float b = GetRandomFloat(kPieceStream, -1.0f, 1.0f);
        const float c = GetRandomFloat(kPieceStream, -1.0f, 1.0f);
        // The direction is the axis of the spin and the length its rate; UpdatePieces takes the
        // two apart again.
        piece.AngularVelocity = NormalisedOrZero(tVec3{a, b, c}) * spin;
        // Holds the node while it belongs to neither its old parent nor the carrier.
        tRefPtr<cTNode> node = piece.Node;
        if (auto* parent = dynamic_cast<cTGroup*>(node->GetParent()))
            parent->RemoveChild(node);
        else if (cTNode* other = node->GetParent())
            other->RemoveChild(node);
        // The carrier takes over the whole placement, so the node itself must add nothing to it.
        node->SetLocalMatrix(tMatrix4::Identity);
        // Two equal states make the first blend stand still at the starting place.
        piece.Previous = world;
        piece.Current = world;
        node->SetHidden(false);
        node->InvalidateTransforms();
        if (auto* model = dynamic_cast<cTModel*>(node.Get()))
            if (!model->m_Materials.IsEmpty() && model->m_Materials[0] != nullptr)
                model->m_Materials[0]->SetFlags(model->m_Materials[0]->GetFlags() | kMaterialTwoSided);
        tRefPtr<cTGroup> carrier = new cTGroup();
        carrier->Register();
        carrier->AddChild(node);
        carrier->SetLocalMatrix(world);
        // From here on the piece means the carrier: UpdatePieces writes its matrix and reads its
        // world position.
        piece.Node = carrier.Get();
        if (cQVWorld* level = cQVWorld::GetCurrentQVWorld())
            level->AddToScene(carrier.Get());
        piece.Flying = true;
        ++count;
    }
    return count;
}

// Steps the pieces up to the present "GameLogic" time, then places them between the last two
// steps. The elapsed argument plays no part; m_SimTime carries the progress from call to call.
void cUnitDamageController::UpdatePieces(float /*elapsed*/)
{
    cScheduler* scheduler = GetTimeManager();
    m_Now = scheduler->GetTime(kGameLogicDomain);
    const auto* base = GetBaseAs<cUnitDamageControllerBase>();
    const cString effect = base != nullptr ? base->GetPieceEffect() : cString();
    cQVWorld* level = cQVWorld::GetCurrentQVWorld();
    int32_t steps = 0;
    while (m_SimTime <= m_Now)
    {
        // After a stall (a long load, a debugger) the backlog is dropped instead of stepped frame by frame.
        if (steps == kMaxPieceStepsPerUpdate)
        {
            m_SimTime = m_Now;
            break;
        }
        ++steps;
        int32_t moving = 0;
        for (cFlyingPiece& piece : m_Pieces)
        {
            if (!piece.Flying || !piece.Node)
                continue;
            const float spin = std::sqrt(piece.AngularVelocity.LengthSquared());
            tMatrix4 next = piece.Current;
            // Without spin there is no axis, and the division would be by zero.
            if (spin != 0.0f)
            {
                const tVec3 axis = piece.AngularVelocity * (1.0f / spin);
                const tMatrix4 turn = tMatrix4::FromQuat(tQuat::FromAxisAngle(axis.x, axis.y, axis.z, spin * kPieceStep));
                next = tMatrix4::Multiply(turn, piece.Current);
            }
            const tVec3 moved = PieceTranslation(piece.Current) + piece.Velocity * kPieceStep;
            // Overwrites whatever the turn did to the translation, so the spin changes the
            // orientation alone.
            next.m[12] = moved.x;
            next.m[13] = moved.y;
            next.m[14] = moved.z;
            piece.Velocity.z -= kPieceGravityPerStep;
            // The node still has the place it was last given, by the last blend or the step
            // before, so the ground is tested there and not at the new position.
            const tVec3 shown = PieceTranslation(piece.Node->GetWorldMatrix());
            const float ground = level != nullptr ? level->GetHeightAt(tVec2(shown.x, shown.y), false) : 0.0f;
            if (ground < shown.z || piece.Velocity.z >= 0.0f)
                ++moving;
            else
            {
                if (piece.Velocity.LengthSquared() < kPieceRestSpeedSquared)
                    piece.Flying = false;
                else
                {
                    // A landing at (4, 0, -5) leaves at (2, 0, 1.5) with half the spin.
                    piece.Velocity.z *= kPieceBounceVertical;
                    piece.Velocity.x *= kPieceBounceHorizontal;
                    piece.Velocity.y *= kPieceBounceHorizontal;
                    piece.AngularVelocity = piece.AngularVelocity * kPieceBounceSpin;
                }
                if (!effect.IsEmpty())
                    GetRecordSet()->PlayEffectAt(effect, shown, tVec3{0.0f, 0.0f, 1.0f}, false);
            }
            piece.Previous = piece.Current;
            piece.Current = next;
            // A piece that has just come to rest keeps this matrix, since the blend below passes
            // it over.
            piece.Node->SetLocalMatrix(piece.Previous);
        }
        m_SimTime += kPieceStep;
        if (moving == 0 && m_TimerActive)
        {
            scheduler->RemoveTimers(this);
            m_TimerActive = false;
        }
    }
    const float shownAt = m_SimTime - kPieceStep;
    for (cFlyingPiece& piece : m_Pieces)
    {
        if (!piece.Flying || !piece.Node || !(shownAt < m_Now))
            continue;
        // With m_SimTime at 1.00 and the time at 1.03, two steps bring it to 1.04; Previous then
        // stands for 1.02, and f is 0.01 * 50 = 0.5.
        const float f = (m_Now - shownAt) * kPieceStepsPerSecond;
        // The loops fill three columns of each row; the fourth keeps the identity's 0, 0, 0, 1.
        tMatrix4 blend = tMatrix4::Identity;
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t column = 0; column < 3; ++column)
            {
                const int32_t i = row * 4 + column;
                blend.m[i] = piece.Previous.m[i] + (piece.Current.m[i] - piece.Previous.m[i]) * f;
            }
        piece.Node->SetLocalMatrix(blend);
    }
}
