/*
 * Decides who holds the circle, hands it over, and deals out reinforcements by turn. UpdateCapture
 * gathers the entities around the position, keeps those IsHolder accepts and, on a change of
 * owner, tells the local player, sets team and nationality and dispatches the capture message.
 * Setting the nationality also repaints the flag model, whoever calls it. Choosing reinforcements
 * is independent of capturing and runs on one stored counter.
 */
#include "Source/Game/Entities/HQ.h"

#include <string>

#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Controllers/EntityAnimator.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/GameModeEntry.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/QVGame.h"

void cHQBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitString<&cHQBase::GetFlagMiniMapIcon, &cHQBase::SetFlagMiniMapIcon>("FlagMiniMapIcon"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("TGA Files (*.tga)|*.tga||"));
}

QV_DEFINE_DESCRIPTOR(cHQBase, cCircleAreaBase, Creatable, &cHQBase::DescribeClass)

void cHQ::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&cHQ::GetReinforcementCount, &cHQ::GetReinforcementAt, &cHQ::InsertReinforcement,
                                                  &cHQ::RemoveReinforcementAt, &cHQ::SwapReinforcements>("Reinforcements"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cReinforcement"));
    descriptor.AddProperty(cProperty::InitInt<&cHQ::GetNextReinforcementIndex, &cHQ::SetNextReinforcementIndex>("NextReinforcementIndex"));
    descriptor.AddProperty(cProperty::InitBool<&cHQ::GetVisibleOnMiniMap, &cHQ::SetVisibleOnMiniMap>("VisibleOnMiniMap"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cHQ, cCircleArea, &cHQ::DescribeClass)

namespace
{
cHQNoticeSeam g_DefaultHQNotices;
cHQNoticeSeam* g_HQNotices = &g_DefaultHQNotices;

// The first node, a node before its children, that is a model with "_FLAG" in its name.
cTModel* FindHQFlagModel(cTNode* node)
{
    if (node == nullptr)
        return nullptr;
    if (auto* model = dynamic_cast<cTModel*>(node))
        if (std::string(node->GetName().GetText()).find("_FLAG") != std::string::npos)
            return model;
    for (cTNode* child : node->GetChildren())
        if (cTModel* found = FindHQFlagModel(child))
            return found;
    return nullptr;
}

constexpr uint32_t kHQRequestMaterials = 0x1000;
constexpr uint32_t kHQRequestReload = 1;
constexpr int32_t kHQFlagMaterial = 1;
} // namespace

cHQNoticeSeam& GetHQNoticeSeam() { return *g_HQNotices; }
void SetHQNoticeSeam(cHQNoticeSeam* seam) { g_HQNotices = seam != nullptr ? seam : &g_DefaultHQNotices; }

// Accepts living actors of a nonzero team, except airplanes, whose position lies in the circle.
// The position test is needed because UpdateCapture queries a box, whose corners reach outside the
// circle.
bool cHQ::IsHolder(cQVEntity& entity) const
{
    auto* actor = dynamic_cast<cActorEntity*>(&entity);
    if (actor == nullptr || dynamic_cast<cAirplane*>(actor) != nullptr || !actor->Alive || actor->GetTeam() == 0)
        return false;
    if (!IsPointInside(actor->GetCachedPosition()))
        return false;
    const bool soldier = dynamic_cast<cSoldier*>(actor) != nullptr;
    const cQVGame* game = cQVGame::FindInstance();
    const cMultiplayerManagerSeam* manager = GetMultiplayerManager();
    // The restriction counts in multiplayer only and then leaves soldiers as the only holders.
    if (game != nullptr && game->IsMultiplayer() && manager != nullptr && manager->GetCaptureRestriction() != 0 && !soldier)
        return false;
    // An actor without a damage receiver is judged by Alive alone.
    if (actor->GetDamageReceiver() != nullptr && !(actor->GetHitPoints() > 0.0f))
        return false;
    return !(soldier && actor->IsMountedSoldier);
}

// The loop only looks for a single team in the circle; nothing changes until it has run to its
// end. If holders of teams 1, 1 and 2 are found and 2 is not neutral to 1, the owner stays.
void cHQ::UpdateCapture()
{
    cAreaWorld* world = cAreaWorld::Current();
    if (world == nullptr)
        return;
    const float r = GetRadius();
    const tVec3& c = GetPosition();
    // The buffer is a member, so it still holds the pointers of the last evaluation, some of which
    // may be dead by now.
    m_Collected.clear();
    world->QueryBox(c - tVec3(r, r, r), c + tVec3(r, r, r), m_Collected);
    bool held = false;
    int32_t team = 0;
    cString nationality;
    for (cQVEntity* entity : m_Collected)
    {
        if (entity == nullptr || entity == this || !IsHolder(*entity))
            continue;
        if (!held)
        {
            held = true;
            team = entity->GetTeam();
            nationality = entity->GetNationality();
            continue;
        }
        // A friend of the capturer blocks as an enemy does; only neutral teams are ignored.
        if (entity->GetTeam() != team && TeamRelation(team, entity->GetTeam()) != 0)
            return;
    }
    // An empty circle keeps its owner, and holders of the owner's team cause no second capture.
    if (!held || team == GetTeam())
        return;
    // Must come before SetTeam, while GetTeam still gives the old owner.
    if ((GetHQNoticeSeam().GetEnabledMessages() & kEnabledMessageCapture) != 0)
        TellCapture(GetTeam(), team);
    SetTeam(team);
    SetNationality(nationality);
    // Sent last, so that listeners find the new team and nationality in place.
    GetMessageManager()->Dispatch(this, int32_t(cHQ::GetClassDescriptor()->GetClassId()), kHQMsgCaptured);
}

// Chooses at most one notice from the local player's side. A change between two friends, or
// between two teams that are neither friends nor the player's own, matches no case and stays
// silent.
void cHQ::TellCapture(int32_t oldTeam, int32_t newTeam)
{
    const int32_t local = LocalPlayerTeam();
    const bool ownedByFriend = TeamRelation(local, oldTeam) == 1;
    const char* line = nullptr;
    const char* speech = nullptr;
    if (!ownedByFriend && newTeam == local)
    {
        line = "#iENEMY_FLAG_CAPTURED#";
        speech = "Sounds/Game/Speech/GeneralMessages/youcapturedflag.wav";
    }
    else if (!ownedByFriend && TeamRelation(local, newTeam) == 1)
    {
        line = "#iALLY_CAPTURED_FLAG#";
        speech = "Sounds/Game/Speech/GeneralMessages/allycapturedflag.wav";
    }
    else if (ownedByFriend && TeamRelation(local, newTeam) != 1)
    {
        line = "#iYOUR_FLAG_CAPTURED#";
        speech = "Sounds/Game/Speech/GeneralMessages/yourflagcaptured.wav";
    }
    if (line == nullptr)
        return;
    GetHQNoticeSeam().AddMessageLine(line);
    GetHQNoticeSeam().PlaySpeech(speech);
}

void cHQ::SetNationality(cString name)
{
    // Has to run first, as ShowNationalFlag looks the flag up by GetNationality.
    cCircleArea::SetNationality(name);
    ShowNationalFlag();
}

void cHQ::ShowNationalFlag()
{
    cTModel* flag = FindHQFlagModel(GetModel().Get());
    if (flag == nullptr)
        return;
    const cNationalityItem* item = GetNationalityTable().FindItem(GetNationality());
    if (item == nullptr || item->GetFlag().IsEmpty() || !flag->m_Materials.IsValidIndex(kHQFlagMaterial))
        return;
    tRefPtr<cTTexture> texture = cTTexture::FindOrLoad(TextureNameOf(item->GetFlag()));
    // The texture goes into a clone, so other models that use the same material object keep
    // theirs.
    cTMaterial* current = flag->m_Materials[kHQFlagMaterial];
    tRefPtr<cTMaterial> copy;
    if (current != nullptr)
        copy = tRefPtr<cTMaterial>(dynamic_cast<cTMaterial*>(current->Clone().Get()));
    if (!copy)
    {
        copy = new cTMaterial();
        copy->Register();
    }
    copy->m_Textures[0] = texture;
    copy->RequestLoad(kHQRequestReload);
    flag->m_Materials.SetAt(kHQFlagMaterial, copy.Get());
    flag->RequestLoad(kHQRequestMaterials);
}

cReinforcement* cHQ::FindReinforcement(int32_t side, int32_t level, int32_t n) const
{
    // The row is the level asked for, its entries the order in which levels are tried: level 2
    // falls back to 1, then 0. A level outside 0 to 2 has no row and gives null.
    static const int32_t kPreference[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};
    if (level < 0 || level > 2)
        return nullptr;
    for (int32_t preferred : kPreference[level])
    {
        // Counting the matches first lets n wrap around: with 3 of them, n = 5 gives 5 % 3 = 2,
        // the third in list order.
        int32_t count = 0;
        for (int32_t i = 0; i < m_Reinforcements.Count(); ++i)
            if (const cReinforcement* r = m_Reinforcements.At(i); r != nullptr && r->GetSide() == side && r->GetLevel() == preferred)
                ++count;
        if (count == 0)
            continue;
        // A negative counter from a file still picks one of them.
        int32_t pick = n % count;
        // The remainder takes the sign of n: -1 % 3 is -1, and adding 3 gives 2.
        if (pick < 0)
            pick += count;
        for (int32_t i = 0; i < m_Reinforcements.Count(); ++i)
            if (cReinforcement* r = m_Reinforcements.At(i); r != nullptr && r->GetSide() == side && r->GetLevel() == preferred)
                if (pick-- == 0)
                    return r;
    }
    return nullptr;
}

// All sides and levels share the counter, so a request for one side also moves the turn of the
// others. With two matches, a counter of 3 returns the second (3 % 2 = 1) and becomes 4.
cReinforcement* cHQ::GetNextReinforcement(int32_t side, int32_t level)
{
    cReinforcement* r = FindReinforcement(side, level, m_NextReinforcementIndex);
    if (m_NextReinforcementIndex != 0 && r == nullptr)
    {
        SetNextReinforcementIndex(0);
        return FindReinforcement(side, level, 0);
    }
    SetNextReinforcementIndex(m_NextReinforcementIndex + 1);
    return r;
}

void cHQ::Activate()
{
    cCircleArea::Activate();
    if (auto* animator = GetComponent<cEntityAnimator>())
        animator->PlayTrack(0, 0.5f, 1, true);
    // Units already standing in the circle capture it here, without anyone having to enter.
    UpdateCapture();
    SetSceneModelsHidden(*this, false, false);
}
