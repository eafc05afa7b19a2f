/*
 * Exposes the human controller's saved state as properties and adds the soldier's own conditions
 * to the unit controller's steps. Many of the overrides pass straight to cUnitController or hold
 * the call back, depending on the movement and rotation flags and on whether the soldier is
 * mounted. ResetHumanState gives the constructor and Reset the same defaults and makes the
 * animator. BindToOwner must load the movement list before Initialize, and Start adds the timer
 * that runs AnimationTick. The destructor undoes the listeners and timers, then destroys the
 * animator.
 */
#include "Source/Game/Controllers/HumanController.h"

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/ControllerAttributes.h"

void cHumanControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cHumanControllerBase;
    descriptor.AddProperty(cProperty::InitString<&C::GetMovementList, &C::SetMovementList>("MovementList"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    // The numbers and names here repeat kMovementListTypes in HumanMovement.cpp; a new type has to
    // be added to both and to eMovementListType.
    descriptor.AddProperty(cProperty::InitInt<&C::GetMovementListType, &C::SetMovementListType>("MovementListType"))
        ->SetAttribute(kAttributeEnumeration, new cNumberedEnumAttribute({{kMovementListRifleman, "Rifleman"},
                                                                         {kMovementListPistol, "Pistol"},
                                                                         {kMovementListCivilianMan, "CivilianMan"},
                                                                         {kMovementListCivilianWoman, "CivilianWoman"},
                                                                         {kMovementListAnimal, "Animal"},
                                                                         {kMovementListMachinegunner, "Machinegunner"},
                                                                         {kMovementListFlamethrower, "Flamethrower"}}));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAimSustainTime, &C::SetAimSustainTime>("AimSustainTime"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetMuzzlePosStand, &C::SetMuzzlePosStand>("MuzzlePosStand"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetMuzzlePosCrawl, &C::SetMuzzlePosCrawl>("MuzzlePosCrawl"));
}

QV_DEFINE_DESCRIPTOR(cHumanControllerBase, cUnitControllerBase, Creatable, &cHumanControllerBase::DescribeClass)

void cHumanController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cHumanController;
    // Writing goes through SetAnimator, which refuses null, so a stored null leaves the animator
    // made by the constructor. The node ids are no properties, as Initialize finds them again.
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetAnimator, &C::SetAnimator>("Animator"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSustainTimer, &C::SetSustainTimer>("SustainTimer"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetMountPosition, &C::SetMountPosition>("MountPosition"));
    descriptor.AddProperty(cProperty::InitString<&C::GetMountNodeName, &C::SetMountNodeName>("MountNodeName"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetAnimating, &C::SetAnimating>("Animating"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetStopping, &C::SetStopping>("Stopping"));
    descriptor.AddProperty(cProperty::InitString<&C::GetMountCommand, &C::SetMountCommand>("MountCommand"));
    descriptor.AddProperty(
        cProperty::InitBool<&C::GetWalkingMountPosition, &C::SetWalkingMountPosition>("WalkingMountPosition"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetRotationAllowed, &C::SetRotationAllowed>("RotationAllowed"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetMovementAllowed, &C::SetMovementAllowed>("MovementAllowed"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetHidden, &C::SetHidden>("Hidden"));
    // Writing goes through SetTextureStatus, so a value other than the current one also reaches
    // the model.
    descriptor.AddProperty(cProperty::InitInt<&C::GetTextureStatus, &C::SetTextureStatus>("TextureStatus"));
    // "1" once a running game's soldier has taken his seat's posture, so that a loaded battle does not seat
    // him again; empty otherwise.
    descriptor.AddProperty(cProperty::InitString<&C::GetSavedMountPostureText, &C::SetSavedMountPostureText>(
                               "MountPostureApplied"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

cString cHumanController::GetSavedMountPostureText() const
{
    // The owner is checked for null before it is asked about the game, so a controller without an
    // owner gives the empty text. The flag alone is not enough: before the game has started the
    // text is empty too.
    const cEntity* owner = GetOwner();
    return m_MountPostureApplied && owner != nullptr && owner->IsGameStarted() ? cString("1") : cString();
}

void cHumanController::SetSavedMountPostureText(const cString& text)
{
    // Other text leaves the flag as it was rather than clearing it; ResetHumanState is what sets
    // it back to false.
    if (text == "1")
        m_MountPostureApplied = true;
}

QV_DEFINE_DESCRIPTOR(cHumanController, cUnitController, Creatable, &cHumanController::DescribeClass)

cHumanController::cHumanController()
{
    ResetHumanState();
}

cHumanController::~cHumanController()
{
    // Listeners and timers hold a pointer to this controller, so they go first; a later message or
    // tick would otherwise call into a destroyed object.
    StopListeningToCarrier();
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cHumanController::OnLevelStartedMessage>());
    GetTimeManager()->RemoveTimers(this);
    ReplaceOwned(m_Animator, static_cast<cHumanAnimator*>(nullptr));
}

void cHumanController::ResetHumanState()
{
    // These values match the member initialisers in the header, so a reset controller starts like
    // a new one, except that it keeps the animator it has.
    m_SustainTimer = -1.0f;
    m_MountPosition = -1;
    m_MountNodeName = cString();
    m_Animating = m_Stopping = false;
    m_MountCommand = cString();
    m_WalkingMountPosition = m_RotationAllowed = false;
    m_MovementAllowed = true;
    m_Hidden = false;
    // Assigned directly and not through SetTextureStatus, so a reset does not touch the model.
    m_TextureStatus = 0;
    m_DefaultNode = m_RunLoopNode = m_WalkLoopNode = m_CrawlLoopNode = -1;
    m_CrawlNode = m_CrawlAimNode = m_AimNode = m_DeadNode = -1;
    m_LastCurrentNode = m_LastNextNode = -1;
    m_MountPostureApplied = false;
    // A controller always has an animator.
    if (m_Animator == nullptr)
        m_Animator = new cHumanAnimator;
}

void cHumanController::Start()
{
    cUnitController::Start();
    GetTimeManager()->AddTimer("GameLogic", 50.0f, 0, this, &cHumanController::AnimationTick);
}

void cHumanController::Stop()
{
    cUnitController::Stop();
}

void cHumanController::Reset()
{
    cUnitController::Reset();
    ResetHumanState();
}

void cHumanController::BindToOwner()
{
    // The list has to be loaded before Initialize, which takes the node ids from it.
    cUnitController::BindToOwner();
    LoadMovementList();
    Initialize();
}


void cHumanController::CheckTurnInPlace(float& targetSpeed)
{
    // The speed is an in-out value: when movement is barred it must be set to zero here, or the
    // caller would go on with the speed it passed in.
    if (m_MovementAllowed)
        cUnitController::CheckTurnInPlace(targetSpeed);
    else
        targetSpeed = 0.0f;
}

void cHumanController::UpdateRotation(float elapsed)
{
    // On foot he always turns; mounted, only while m_RotationAllowed is set, so otherwise his seat
    // decides his heading.
    if (!GetMounted() || m_RotationAllowed)
        cUnitController::UpdateRotation(elapsed);
}

void cHumanController::FollowPath()
{
    // While the gate is closed the path is only left unfollowed, not dropped, so he can go on
    // along it once movement is allowed again.
    if (m_MovementAllowed)
        cUnitController::FollowPath();
}



void cHumanController::Decelerate(float elapsed, float target, float& speed)
{
    cUnitController::Decelerate(elapsed, target, speed);
}

void cHumanController::Unpause()
{
    cUnitController::Unpause();
    m_MovementAllowed = true;
}

void cHumanController::SetPathPoints(const tArray<tVec3>& points, bool flag)
{
    cUnitController::SetPathPoints(points, flag);
    // A new path opens the movement gate, since FollowPath would ignore the points if it were
    // still closed from before.
    m_MovementAllowed = true;
}

void cHumanController::StopMovement()
{
    cUnitController::StopMovement();
}

void cHumanController::UpdateMovement(float elapsed)
{
    cUnitController::UpdateMovement(elapsed);
    // A dead soldier still gets the base update, but no aim hold and no stance change, which could
    // queue commands over his death movement.
    if (IsOwnerAlive())
    {
        UpdateAnimating(elapsed);
        UpdateStance();
    }
}

void cHumanController::FrameUpdate(float elapsed)
{
    // A seated soldier who may not turn skips the base update, yet his target time must still
    // advance because AnimationTick brings the animator up to it. A target time of 10.0 and an
    // elapsed 0.5 give 10.5.
    if (GetMounted() && !m_RotationAllowed)
        SetTargetTime(GetTargetTime() + elapsed);
    else
        cUnitController::FrameUpdate(elapsed);
}

void cHumanController::SetAnimator(cHumanAnimator* animator)
{
    // None is refused: the controller keeps the one it has.
    if (animator == nullptr)
        return;
    // The controller takes ownership of the new animator, so the caller must not delete it.
    ReplaceOwned(m_Animator, animator);
}

void cHumanController::SetTextureStatus(int32_t value)
{
    if (value == m_TextureStatus)
        return;
    m_TextureStatus = value;
    ApplyTextureStatus(value);
}

void cHumanController::PlayCommand(const cString& name)
{
    // The spaces give the name the form in which SetCommand stores commands: "RUN" becomes " RUN
    // ", which does not occur inside " RUNOVER ".
    if (m_Animator != nullptr)
        m_Animator->QueueCommand(cString(" ") + name + " ", 1.0f, true, true, false, true, false);
    m_Animating = false;
}
