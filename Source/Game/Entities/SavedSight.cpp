/*
 * Turns the sight state of a world into text and back, naming actors by id because pointers mean
 * nothing in a later session. Saving gathers the sight server's three lists, the recompute queue
 * and one record for each registered actor. Loading parses the text, restores the actors' records,
 * then refills the lists and the queue. Ids are resolved through a table built from the registry
 * at that moment, so the actors must exist before loading starts, and entries whose actor is not
 * found are dropped.
 */
#include "Source/Game/Entities/SavedSight.h"

#include <unordered_map>

#include "Libs/Engine/World/WorldRegistry.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/ActorSight.h"
#include "Source/Game/Terrain/SightState.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
// A null reference and an object that is no actor both give 0, which loading resolves like any
// other id and normally finds no actor for.
uint32_t IdOf(const cReferencedObject* object)
{
    const auto* actor = dynamic_cast<const cActorEntity*>(object);
    return actor != nullptr ? actor->GetId() : 0;
}

std::vector<uint32_t> IdsOf(const tSightList& list)
{
    std::vector<uint32_t> ids;
    ids.reserve(size_t(list.GetCount()));
    // The order of the list is kept. An entry without an actor is written as 0 instead of being
    // skipped here; FillList drops it if the id finds nothing.
    for (int32_t i = 0; i < list.GetCount(); ++i)
        ids.push_back(IdOf(list[i].object.Get()));
    return ids;
}

// The world's actors by id, found once.
class cSightActors
{
public:
    explicit cSightActors(cQVWorld& world)
    {
        const cWorldRegistry* registry = world.GetRegistry();
        if (registry == nullptr)
            return;
        for (const tObjectRef<cEntity>& reference : registry->GetEntities())
            if (auto* actor = dynamic_cast<cActorEntity*>(reference.Get()))
            {
                // m_Order keeps the registry's order for saving, while m_ById serves loading and
                // keeps the first actor if an id occurs twice.
                m_Order.push_back(actor);
                m_ById.emplace(actor->GetId(), actor);
            }
    }
    const std::vector<cActorEntity*>& InOrder() const { return m_Order; }
    cActorEntity* Find(uint32_t id) const
    {
        const auto found = m_ById.find(id);
        return found != m_ById.end() ? found->second : nullptr;
    }

private:
    std::vector<cActorEntity*> m_Order;
    std::unordered_map<uint32_t, cActorEntity*> m_ById;
};

void FillList(tSightList& list, const std::vector<uint32_t>& ids, const cSightActors& actors)
{
    // Emptied first, so entries made before the load do not survive beside the saved ones.
    list.SetCount(0);
    for (const uint32_t id : ids)
        if (cActorEntity* actor = actors.Find(id))
        {
            tSightEntry entry;
            entry.object = actor;
            // Points at the actor's live record, not at a copy, so later changes to the record are
            // seen through the list.
            entry.actor = &actor->GetSight();
            list.Add(entry);
        }
}

cString WriteWorldSight(cQVWorld& world)
{
    cSightServer* server = world.GetSightServer();
    if (server == nullptr)
        return cString();
    tSavedSight sight;
    sight.Moved = IdsOf(server->GetMovedList());
    sight.Watched = IdsOf(server->GetWatchedList());
    sight.Spotters = IdsOf(server->GetSpotterList());
    // The queue is fetched without naming a world, and its entries are used unchecked, so each
    // must point to a living actor.
    for (const cActorEntity* actor : GetSightRecomputeQueue())
        sight.Dirty.push_back(actor->GetId());
    const cSightActors actors(world);
    for (cActorEntity* actor : actors.InOrder())
    {
        tSavedSightActor saved;
        saved.Id = actor->GetId();
        actor->GetDetectionState()->SaveInto(saved);
        saved.ModelVisible = actor->IsVisible();
        const cActorSight& record = actor->GetSight();
        saved.FOWRangeRadius = record.FOWRangeRadius;
        saved.FOWRangeInnerRadius = record.FOWRangeInnerRadius;
        saved.FOWRangeModifier = record.FOWRangeModifier;
        saved.ActDetectionModifier = record.ActDetectionModifier;
        saved.FOWRangeHeightModifier = record.FOWRangeHeightModifier;
        saved.ObjectVisibility = record.ObjectVisibility;
        saved.FOWPrevPosition = record.FOWPrevPosition;
        saved.FOWPrevRadius = record.FOWPrevRadius;
        saved.FOWPrevTeam = record.FOWPrevTeam;
        saved.SpotRadiusUnit = record.SpotRadiusUnit;
        saved.SightRadius = record.GetSightRadius();
        saved.SightPosition = record.GetSightPosition();
        saved.SightPositionFixed = record.IsSightPositionFixed();
        saved.Entered = record.IsEntered();
        // The detection state is copied whole and then its Spotter reference is cleared, since a
        // pointer cannot be saved; SpotterId carries the link instead.
        saved.Detection = record.DetectionState;
        saved.Detection.Spotter = tObjectRef<>();
        saved.SpotterId = IdOf(record.DetectionState.Spotter.Get());
        sight.Actors.push_back(saved);
    }
    return WriteSightState(sight);
}

bool ReadWorldSight(cQVWorld& world, const cString& text)
{
    cSightServer* server = world.GetSightServer();
    tSavedSight sight;
    // Parsing fills only the local structure, so text that cannot be read returns false before
    // anything in the world has changed.
    if (server == nullptr || !ReadSightState(text, sight))
        return false;
    server->Resume();
    const cSightActors actors(world);
    for (const tSavedSightActor& saved : sight.Actors)
    {
        cActorEntity* actor = actors.Find(saved.Id);
        // A saved actor that is no longer in the world is skipped. An actor of the world without a
        // saved record is not visited and keeps its present state.
        if (actor == nullptr)
            continue;
        actor->GetDetectionState()->RestoreFrom(saved);
        // The shown flag as it was: a seated soldier's own rules would show him with his carrier.
        actor->cEntity::SetVisible(saved.ModelVisible);
        cActorSight& record = actor->GetSight();
        record.FOWRangeRadius = saved.FOWRangeRadius;
        record.FOWRangeInnerRadius = saved.FOWRangeInnerRadius;
        record.FOWRangeModifier = saved.FOWRangeModifier;
        record.ActDetectionModifier = saved.ActDetectionModifier;
        record.FOWRangeHeightModifier = saved.FOWRangeHeightModifier;
        record.ObjectVisibility = saved.ObjectVisibility;
        record.FOWPrevPosition = saved.FOWPrevPosition;
        record.FOWPrevRadius = saved.FOWPrevRadius;
        record.FOWPrevTeam = saved.FOWPrevTeam;
        record.SpotRadiusUnit = saved.SpotRadiusUnit;
        record.RestoreSight(saved.SightRadius, saved.SightPosition, saved.SightPositionFixed);
        record.SetEntered(saved.Entered);
        // The whole state goes first because saved.Detection carries an empty Spotter; in the
        // other order it would wipe the reference just found. The table already knows every actor,
        // so a spotter may be one whose own record comes later in the loop. An id that is not
        // found leaves the Spotter null.
        record.DetectionState = saved.Detection;
        record.DetectionState.Spotter = actors.Find(saved.SpotterId);
    }
    // The lists are refilled after the loop, so whatever the restoring calls may have added to
    // them is replaced by the saved content.
    FillList(server->GetMovedList(), sight.Moved, actors);
    FillList(server->GetWatchedList(), sight.Watched, actors);
    FillList(server->GetSpotterList(), sight.Spotters, actors);
    // Must be a reference: with a copy the real queue would keep its old entries. Clearing it
    // drops recomputations asked for before or during the load, leaving only those pending at the
    // save.
    tArray<cActorEntity*>& queue = GetSightRecomputeQueue();
    queue.SetCount(0);
    for (const uint32_t id : sight.Dirty)
        if (cActorEntity* actor = actors.Find(id))
            queue.Add(actor);
    // Success means that the text was read; ids without an actor do not turn it into a failure.
    return true;
}
} // namespace

void InstallSavedSight() { SetSavedSightSeam(&WriteWorldSight, &ReadWorldSight); }
