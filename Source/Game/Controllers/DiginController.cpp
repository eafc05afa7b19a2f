/*
 * Runs a unit's digging in and out as a small state machine over a sandbag model that stands in
 * the world scene as a root of its own. StartDigin and StartDigout begin a timer, and StepDigging
 * then shows or hides one stage at a time until the last step removes the timer, sets the resting
 * state and sends the message. These paths share m_DiginState, m_DigCounter and the stage array,
 * which SetupSandbags has to fill before a step can be timed. After loading, OnEntityNotify either
 * takes a saved digging up again or settles it as finished. The owner's death, hits and visibility
 * messages leave the digging state alone.
 */
#include "Source/Game/Controllers/DiginController.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <utility>

#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Controllers/UnitDamageController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/ControllerAttributes.h"

void cDiginControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cDiginControllerBase;
    descriptor.AddProperty(cProperty::InitString<&C::GetModelName, &C::SetModelName>("ModelName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    // Seconds for the whole job, not for one stage; StartStepTimer divides them by the number of
    // stages.
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDiginTime, &C::SetDiginTime>("DiginTime"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDigoutTime, &C::SetDigoutTime>("DigoutTime"));
    descriptor.AddProperty(cProperty::InitString<&C::GetDiginEffect, &C::SetDiginEffect>("DiginEffect"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
    // Half of the allowed arc in radians: RestrictFacing goes this far to either side of the
    // heading.
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTurnAngle, &C::SetTurnAngle>("TurnAngle"));
}

QV_DEFINE_DESCRIPTOR(cDiginControllerBase, cControllerBase, Creatable, &cDiginControllerBase::DescribeClass)

void cDiginController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cDiginController;
    // Stored as it stands, so 2 or 3 can come back from a save. OnEntityNotify then turns it into
    // a running timer or a resting state.
    descriptor.AddProperty(cProperty::InitInt<&C::GetDiginState, &C::SetDiginState>("DiginState"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetDigCounter, &C::SetDigCounter>("DigCounter"));
    MarkProperty(descriptor.AddProperty(cProperty::InitBool<&C::GetVerticesInitialized, &C::SetVerticesInitialized>(
                     "VerticesInitialized")),
                 {kAttributeTransient});
    descriptor.AddProperty(cProperty::InitString<&C::GetDigStepText, &C::SetDigStepText>("DigStep"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cDiginController, cController, Creatable, &cDiginController::DescribeClass)

namespace
{
// Seconds. The bound also keeps the timer rate, 1 / step, finite when a digging time is zero.
constexpr float kDiginShortestStep = 0.001f;
constexpr int32_t kDiginTimerMode = 2;
constexpr uint32_t kDiginSpecialRenderFlags = 0x30;
// The full facing range given back on digging out: 200 degrees either way.
constexpr float kDiginFullTurn = 3.4906585f;
constexpr float kDiginEmptyParameter = 666.666f;

// Changes the hidden bit alone and leaves the node's other flags as they are. A null node is
// ignored, so callers may pass the model before it is loaded.
void ShowSandbagNode(const tRefPtr<cTNode>& node, bool show)
{
    if (!node)
        return;
    node->SetNodeFlags(show ? (node->GetNodeFlags() & ~kNodeHidden) : (node->GetNodeFlags() | kNodeHidden));
}

// An owner that cannot take damage counts as alive; no owner counts as dead.
bool OwnerAlive(cEntity* owner)
{
    auto* damageable = dynamic_cast<cDamageableEntity*>(owner);
    return owner != nullptr && (damageable == nullptr || damageable->GetAlive());
}

// Without an application the answer is no, and digging takes its timed course.
bool InTheLevelEditor()
{
    const cApplication* application = GetApplication();
    return application != nullptr && application->GetCurrentModeIndex() == 1;
}

// -1 stands for no usable box; PlaceSandbags takes a negative result as the sign to measure the
// whole model instead.
float LargestY(const tBoundingBox* box) { return box != nullptr && box->valid != 0 ? box->max.y : -1.0f; }
} // namespace

cDiginController::~cDiginController()
{
    // The timer and the listeners hold this object, so both have to go before it does.
    GetTimeManager()->RemoveTimers(this);
    RemoveOwnerListeners();
    // The model is a root of the scene and not a child of the unit's model, so it has to be taken
    // out separately.
    if (m_SandbagModel)
        if (cWorld* world = cWorld::GetCurrent())
            world->GetScene().RemoveRoot(m_SandbagModel);
}

void cDiginController::OnStart()
{
    SetupSandbags();
}

void cDiginController::Start()
{
    cController::Start();
    BindToOwner();
    cEntity* owner = GetOwner();
    if (owner == nullptr)
        return;
    // Start may run more than once; removing first keeps each callback registered a single time.
    RemoveOwnerListeners();
    cMessageRouter* router = GetMessageManager();
    // The router matches sender and class, which is why the callbacks never look at the message
    // they get.
    const int32_t filter = cMessageListener::kFilterSenderAndType;
    router->AddListener(cMessageListener::Make<&cDiginController::OnOwnerDeath>(
        this, filter, owner, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), 0));
    router->AddListener(cMessageListener::Make<&cDiginController::OnOwnerUnitDamage>(
        this, filter, owner, int32_t(cUnitDamageController::GetClassDescriptor()->GetClassId()), 0));
    router->AddListener(cMessageListener::Make<&cDiginController::OnOwnerVisibilityChanged>(
        this, filter, owner, int32_t(cQVEntity::GetClassDescriptor()->GetClassId()), 0));
}

void cDiginController::Stop()
{
    cController::Stop();
    RemoveOwnerListeners();
    // A deactivated unit does not dig on: it ends where a stored one would be restored.
    if (m_DiginState == kDiginDigging || m_DiginState == kDiginDiggingOut)
    {
        GetTimeManager()->RemoveTimers(this);
        const int32_t n = m_SandbagStages.GetCount();
        if (m_DiginState == kDiginDigging)
        {
            // The finished look is the last stage alone, the same picture StepDigging leaves at
            // its final step.
            for (int32_t i = 0; i < n; ++i)
                ShowSandbagNode(m_SandbagStages[i], i == n - 1);
            m_DiginState = kDiginDone;
        }
        else
        {
            // StartDigout has already widened the facing limits, so only the model and the state
            // are left to settle.
            ShowSandbagNode(m_SandbagModel, false);
            m_DiginState = kDiginNone;
        }
        m_DigCounter = 0;
    }
}

// The step is written by its bits, so it comes back exactly: 0.5 seconds is the word 3F000000.
// Anything but a digging under way in a started game gives an empty text. The state has to be
// asked as well, because m_StepSeconds keeps its value after the digging ends.
cString cDiginController::GetDigStepText() const
{
    const cEntity* owner = GetOwner();
    const bool digging = m_DiginState == kDiginDigging || m_DiginState == kDiginDiggingOut;
    if (owner == nullptr || !owner->IsGameStarted() || !digging || !(m_StepSeconds > 0.0f))
        return cString();
    std::string text;
    AppendHexWord(text, std::bit_cast<uint32_t>(m_StepSeconds));
    return cString(text.c_str());
}

void cDiginController::SetDigStepText(const cString& text)
{
    // Whole or not at all: a unit without it finishes its digging at the start, as one stored while digging.
    float step = 0.0f;
    const std::vector<std::string_view> words = SplitSavedWords(std::string_view(text.GetText(), size_t(text.GetLength())));
    // Only a single word within the bounds is taken; all else becomes 0, which means nothing to
    // resume. The lower bound also protects the division by the step in ResumeDigging.
    m_ResumeStep = words.size() == 1 && ParseHexFloat(words[0], 1.0e7f, step) && step >= kDiginShortestStep ? step : 0.0f;
}

// Expects OnEntityNotify to have put the saved step into m_ResumeStep and to have set the sandbags
// up. Rebuilds the picture StepDigging had reached and leaves m_DigCounter alone, so the next step
// carries on from there.
void cDiginController::ResumeDigging()
{
    const int32_t n = m_SandbagStages.GetCount();
    // The counter comes from saved data, so it is brought into the range of the stages before it
    // decides what is shown.
    const int32_t done = std::clamp(m_DigCounter, 0, n);
    if (n == 0)
        return;
    for (int32_t i = 0; i < n; ++i)
    {
        // Digging in shows one stage a step; digging out shows all but the last at its first step, then hides
        // one a step from the back.
        const bool shown = m_DiginState == kDiginDigging ? i < done : done == 0 ? i == n - 1 : i <= n - 1 - done;
        // With four stages and a counter of 2, digging in shows stages 0 and 1. Digging out shows
        // 0 and 1 as well, since its two steps have hidden 3 and then 2. At counter 0 it shows
        // stage 3 alone, the finished look.
        ShowSandbagNode(m_SandbagStages[i], shown);
    }
    ShowSandbagNode(m_SandbagModel, true);
    PlaceSandbags();
    m_StepSeconds = m_ResumeStep;
    GetTimeManager()->AddTimer(kGameLogicDomain, 1.0f / m_StepSeconds, kDiginTimerMode, this, &cDiginController::StepDigging);
    // Comes last because the model was just shown without asking for the owner; this hides it
    // again for an unseen one.
    ApplySandbagVisibility();
}

void cDiginController::OnEntityNotify()
{
    cEntity* owner = GetOwner();
    // Taken out and cleared in one go, so a later notification cannot resume the same digging
    // twice.
    const float resumeStep = std::exchange(m_ResumeStep, 0.0f);
    if (resumeStep > 0.0f && OwnerAlive(owner) && (m_DiginState == kDiginDigging || m_DiginState == kDiginDiggingOut))
    {
        // A loaded battle's digging goes on from the stage it was saved at, on its saved step.
        SetupSandbags();
        // ResumeDigging reads the step from the member, so it is put back for the length of the
        // call only.
        m_ResumeStep = resumeStep;
        ResumeDigging();
        m_ResumeStep = 0.0f;
        return;
    }
    // With the state at 0, none of the branches below touch a dead unit's executor, its facing or
    // its sandbags.
    if (!OwnerAlive(owner))
        m_DiginState = kDiginNone;
    auto* actor = dynamic_cast<cActorEntity*>(owner);
    auto* executor = actor != nullptr ? actor->GetCommandExecutor<cCommandExecutor>() : nullptr;
    // A saved digging without a usable step cannot go on, so it counts as completed and the
    // executor gets the matching state.
    if (m_DiginState == kDiginDigging)
    {
        m_DiginState = kDiginDone;
        if (executor != nullptr)
            executor->SetState_(new cSTATE_Digin);
    }
    else if (m_DiginState == kDiginDiggingOut)
    {
        m_DiginState = kDiginNone;
        if (executor != nullptr)
            executor->SetState_(new cSTATE_StandBy);
    }
    // A loaded battle's dug-in unit keeps the arc it was saved with, whichever way it has turned since.
    if (m_DiginState == kDiginDone && !IsResumingSavedGame())
        RestrictFacing();
    // Follows the settling of the state, because the first setup shows the emplacement by itself
    // when the state is already dug in.
    SetupSandbags();
    if (m_SandbagStages.GetCount() > 0 && m_DiginState == kDiginDone && m_SandbagModel)
    {
        // Needed when the sandbags were set up earlier: SetupSandbags then returns at once and
        // shows nothing.
        ShowCompleteEmplacement();
        m_DigCounter = 0;
    }
}

void cDiginController::BindToOwner() { ApplySandbagVisibility(); }

// Only the root's flag is switched. The stages keep their own flags, so digging progresses while
// the owner is unseen and the right picture is there when it reappears. In state 0 with a living,
// visible owner the flag stays as it was.
void cDiginController::ApplySandbagVisibility()
{
    cEntity* owner = GetOwner();
    if (!m_SandbagModel)
        return;
    if (owner == nullptr || !owner->IsVisible() || !OwnerAlive(owner))
        ShowSandbagNode(m_SandbagModel, false);
    else if (m_DiginState != kDiginNone)
    {
        ShowSandbagNode(m_SandbagModel, true);
        m_SandbagModel->InvalidateTransforms();
    }
}

void cDiginController::SetupSandbags()
{
    if (m_SandbagsSetUp)
        return;
    // Set before the steps that can fail, so a missing name or a failed load is not tried again
    // until Reset clears it.
    m_SandbagsSetUp = true;
    const auto* base = GetBaseAs<cDiginControllerBase>();
    if (base == nullptr || base->GetModelName().IsEmpty() || g_FileLoader == nullptr)
        return;
    tRefPtr<cTObject> loaded;
    try
    {
        loaded = g_FileLoader->LoadFile(base->GetModelName(), 0);
    }
    catch (cException* error)
    {
        // The loader throws its exceptions by pointer, so the handler has to delete them. The
        // reference stays null, and the check below ends the setup.
        delete error;
    }
    m_SandbagModel = tRefPtr<cTNode>(dynamic_cast<cTNode*>(loaded.Get()));
    if (!m_SandbagModel)
        return;
    // The owner's shadow option marks the emplacement's models to cast and receive shadows too.
    auto* owner = dynamic_cast<cQVEntity*>(GetOwner());
    if (owner != nullptr && owner->GetCastShadow())
        if (auto* group = dynamic_cast<cTGroup*>(m_SandbagModel.Get()))
            group->SetModelFlags(kDiginSpecialRenderFlags);
    tArray<tNodeRef<cTNode>> found{1};
    CollectNamedNodes(cString("SANDBAG_"), m_SandbagModel, found, false);
    // Stages in the order of their full names.
    while (found.GetCount() > 0)
    {
        // Picks the smallest remaining name each time. The comparison goes by characters and not
        // by number, so SANDBAG_10 comes before SANDBAG_2, while SANDBAG_02 comes before
        // SANDBAG_10.
        int32_t smallest = 0;
        for (int32_t i = 1; i < found.GetCount(); ++i)
            if (std::strcmp(found[i].Get()->GetName().GetText(), found[smallest].Get()->GetName().GetText()) < 0)
                smallest = i;
        // The stage takes its own reference before the entry leaves the list.
        tRefPtr<cTNode> stage(found[smallest].Get());
        found.RemoveAt(smallest);
        ShowSandbagNode(stage, false);
        m_SandbagStages.Add(stage);
    }
    // As a root of the scene the model does not follow the unit by itself; PlaceSandbags has to
    // copy the unit's position to it.
    if (cWorld* world = cWorld::GetCurrent())
        world->GetScene().AddRoot(m_SandbagModel);
    ShowSandbagNode(m_SandbagModel, false);
    // A unit that is already dug in when its model is first loaded gets the finished picture right
    // away.
    if (m_DiginState == kDiginDone && OwnerAlive(GetOwner()))
    {
        ShowSandbagNode(m_SandbagModel, true);
        PlaceSandbags();
        ShowCompleteEmplacement();
    }
}

// Changes the picture and the placement only; the state, the counter and the message are left to
// the callers.
void cDiginController::ShowCompleteEmplacement()
{
    const int32_t n = m_SandbagStages.GetCount();
    for (int32_t i = 0; i < n; ++i)
        ShowSandbagNode(m_SandbagStages[i], i == n - 1);
    ShowSandbagNode(m_SandbagModel, true);
    PlaceSandbags();
}

// Takes the unit's matrix as it is at the moment of the call, so it has to be called again once
// the unit has moved.
void cDiginController::PlaceSandbags()
{
    cEntity* owner = GetOwner();
    cTGroup* root = owner != nullptr ? owner->GetModel().Get() : nullptr;
    if (!m_SandbagModel || root == nullptr)
        return;
    float y = -1.0f;
    tArray<tNodeRef<cTNode>> bodies{1};
    CollectNamedNodes(cString("BODY_"), tRefPtr<cTNode>(root), bodies, false);
    if (bodies.GetCount() > 0)
    {
        // Only the first match counts. It is either a model with a box of its own or a node whose
        // direct child models are compared for the largest y.
        cTNode* body = bodies[0].Get();
        if (auto* model = dynamic_cast<cTModel*>(body))
            y = LargestY(model->GetLocalBoundingBox());
        else if (body != nullptr)
            for (cTNode* child : body->GetChildren())
                if (auto* part = dynamic_cast<cTModel*>(child))
                    y = std::max(y, LargestY(part->GetLocalBoundingBox()));
    }
    if (y < 0.0f)
    {
        // The whole model's box is brought up to date before it is read as the fallback.
        root->UpdateBoundingBox();
        y = LargestY(root->GetLocalBoundingBox());
    }
    tMatrix4 shift = tMatrix4::Identity;
    // Element 13 is the y part of the translation. The shift is applied in the unit's own space,
    // so y = 3 puts the sandbags three units along its own y axis, whichever way it faces.
    shift.m[13] = y;
    m_SandbagModel->SetLocalMatrix(tMatrix4::Multiply(root->GetWorldMatrix(), shift));
}

void cDiginController::RestrictFacing()
{
    auto* actor = dynamic_cast<cActorEntity*>(GetOwner());
    const auto* base = GetBaseAs<cDiginControllerBase>();
    if (actor == nullptr)
        return;
    const float heading = GetUnitOrderSeam().GetHeading(actor);
    const float arc = base != nullptr ? base->GetTurnAngle() : 0.0f;
    // A heading of 1.0 and a TurnAngle of 0.5 allow 0.5 to 1.5. Without a base the arc is 0 and
    // the unit is held to its heading.
    actor->SetMinTurnAngle(heading - arc);
    actor->SetMaxTurnAngle(heading + arc);
}

// Sent in the owner's name under cUnit's class. Callers set the final state and counter first, so
// a listener that asks this controller sees the finished result.
void cDiginController::AnnounceDigging(int32_t number)
{
    tMessageParameter<float> parameter(kDiginEmptyParameter);
    GetMessageManager()->Dispatch(GetOwner(), int32_t(cUnit::GetClassDescriptor()->GetClassId()), number, cString(),
                                  &parameter);
}

// Callers make sure there is at least one stage, since the duration is divided by their number.
// Two seconds over four stages make steps of 0.5 seconds, a timer rate of 2 a second.
void cDiginController::StartStepTimer(float duration)
{
    const int32_t n = m_SandbagStages.GetCount();
    float step = duration / float(n);
    // Written as a negated comparison so that a step that is not a number is replaced too.
    if (!(step >= kDiginShortestStep))
        step = kDiginShortestStep;
    m_StepSeconds = step;
    GetTimeManager()->AddTimer(kGameLogicDomain, 1.0f / step, kDiginTimerMode, this, &cDiginController::StepDigging);
}

void cDiginController::PlayDiggingSound()
{
    if (cEntity* owner = GetOwner())
        if (cSoundComponent* sounds = FindSoundComponent(*owner, kSoundEffectSet))
            sounds->PlayEvent(kSoundEventDigIn, 0, 1.0f);
}

void cDiginController::StartDigin()
{
    // Only a living unit in state 0 may begin, so a repeated order cannot start a second timer.
    if (m_DiginState != kDiginNone || !OwnerAlive(GetOwner()))
        return;
    RestrictFacing();
    SetupSandbags();
    if (m_SandbagStages.GetCount() == 0)
        return;
    // In the editor the finished state is set at once, without a timer, a sound or an effect.
    if (InTheLevelEditor())
    {
        if (!m_SandbagModel)
            return;
        ShowCompleteEmplacement();
        m_DiginState = kDiginDone;
        m_DigCounter = 0;
        AnnounceDigging(kUnitMsgDugIn);
        return;
    }
    const auto* base = GetBaseAs<cDiginControllerBase>();
    // Without a base the duration is 0, and the shortest step applies.
    StartStepTimer(base != nullptr ? base->GetDiginTime() : 0.0f);
    ShowSandbagNode(m_SandbagModel, true);
    PlaceSandbags();
    m_DiginState = kDiginDigging;
    m_DigCounter = 0;
    // Playing the sound runs code outside this class, so the object is checked for being alive
    // before its members are used again.
    tObjectRef<cDiginController> alive(this);
    PlayDiggingSound();
    if (alive)
        ApplySandbagVisibility();
}

void cDiginController::StartDigout()
{
    // Only a finished emplacement can be taken down; an order that comes while digging in is
    // ignored.
    if (m_DiginState != kDiginDone)
        return;
    SetupSandbags();
    if (m_SandbagStages.GetCount() == 0)
        return;
    if (auto* actor = dynamic_cast<cActorEntity*>(GetOwner()))
    {
        // The arc is opened at the start of digging out, so the unit can already turn while the
        // stages vanish.
        actor->SetMinTurnAngle(-kDiginFullTurn);
        actor->SetMaxTurnAngle(kDiginFullTurn);
    }
    const int32_t n = m_SandbagStages.GetCount();
    if (InTheLevelEditor())
    {
        if (!m_SandbagModel)
            return;
        for (int32_t i = 0; i < n; ++i)
            ShowSandbagNode(m_SandbagStages[i], false);
        ShowSandbagNode(m_SandbagModel, false);
        m_DiginState = kDiginNone;
        m_DigCounter = 0;
        AnnounceDigging(kUnitMsgDugOut);
        return;
    }
    const auto* base = GetBaseAs<cDiginControllerBase>();
    StartStepTimer(base != nullptr ? base->GetDigoutTime() : 0.0f);
    if (OwnerAlive(GetOwner()))
        ShowSandbagNode(m_SandbagModel, true);
    m_DiginState = kDiginDiggingOut;
    m_DigCounter = 0;
    tObjectRef<cDiginController> alive(this);
    PlayDiggingSound();
    if (alive)
        ApplySandbagVisibility();
}

void cDiginController::StepDigging(float /*elapsed*/)
{
    const int32_t n = m_SandbagStages.GetCount();
    if (n == 0)
        return;
    // The announcements below reach listeners that may delete this controller; the reference tells
    // whether it is still there afterwards.
    tObjectRef<cDiginController> alive(this);
    if (m_DiginState == kDiginDigging)
    {
        // With four stages, three steps add stages 0, 1 and 2, and the fourth leaves stage 3 alone
        // and ends the digging. A single stage ends it at the first step.
        if (m_DigCounter >= n - 1)
        {
            for (int32_t i = 0; i < n; ++i)
                ShowSandbagNode(m_SandbagStages[i], i == n - 1);
            GetTimeManager()->RemoveTimers(this);
            m_DiginState = kDiginDone;
            m_DigCounter = 0;
            AnnounceDigging(kUnitMsgDugIn);
        }
        else
            ShowSandbagNode(m_SandbagStages[m_DigCounter++], true);
    }
    else if (m_DiginState == kDiginDiggingOut)
    {
        // The finished look has only the last stage visible, so the first step brings back the
        // others before it hides that one.
        if (m_DigCounter == 0)
            for (int32_t i = 0; i + 1 < n; ++i)
                ShowSandbagNode(m_SandbagStages[i], true);
        // With four stages the steps hide 3, 2, 1 and 0, and the step that reaches 0 ends the
        // digging. Both directions thus take one step per stage.
        const int32_t hidden = n - 1 - m_DigCounter;
        if (hidden >= 0)
            ShowSandbagNode(m_SandbagStages[hidden], false);
        ++m_DigCounter;
        if (hidden <= 0)
        {
            GetTimeManager()->RemoveTimers(this);
            ShowSandbagNode(m_SandbagModel, false);
            m_DiginState = kDiginNone;
            m_DigCounter = 0;
            AnnounceDigging(kUnitMsgDugOut);
        }
    }
    if (!alive)
        return;
    const auto* base = GetBaseAs<cDiginControllerBase>();
    if (base != nullptr && !base->GetDiginEffect().IsEmpty() && m_SandbagModel)
        if (cRecordSet* effects = GetRecordSet())
            effects->PlayEffectOnNode(base->GetDiginEffect(), m_SandbagModel, true);
    ApplySandbagVisibility();
}

// The step timer is not removed here. A later step keeps the model hidden, because
// ApplySandbagVisibility asks whether the owner lives.
void cDiginController::OnOwnerDeath(cRoutedMessage* /*message*/)
{
    ShowSandbagNode(m_SandbagModel, false);
    RemoveOwnerListeners();
}

void cDiginController::OnOwnerUnitDamage(cRoutedMessage* /*message*/)
{
    // Hits count only once there is an emplacement to dent.
    if (!m_SandbagModel)
        return;
    // The dents themselves come with the unit's visual damage; the emplacement's vertices are kept from here.
    m_VerticesInitialized = true;
    ++m_Dents;
}

void cDiginController::OnOwnerVisibilityChanged(cRoutedMessage* /*message*/) { ApplySandbagVisibility(); }

void cDiginController::Reset()
{
    cController::Reset();
    m_DiginState = kDiginNone;
    m_DigCounter = 0;
    m_VerticesInitialized = false;
    m_SandbagsSetUp = false;
}

// Mirrors the registrations in Start; a listener added there needs its line here too.
void cDiginController::RemoveOwnerListeners()
{
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cDiginController::OnOwnerDeath>());
    router->RemoveListeners(this, MessageCallback<&cDiginController::OnOwnerUnitDamage>());
    router->RemoveListeners(this, MessageCallback<&cDiginController::OnOwnerVisibilityChanged>());
}
