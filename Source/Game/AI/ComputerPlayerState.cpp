/*
 * Turns the computer players' squads, tasks and retreat roles into words of text for a saved game,
 * and puts them back on loading. Saving goes from the live world into plain records and then into
 * text; loading goes the other way, and the text is read whole before the world is touched. The
 * records hold no pointers: entities are named by id, with 0 for none, and a tactic by its place
 * in a list. Writer and reader each spell out the field order, so both must change together.
 * Applying restores the squads first, because the tasks look them up.
 */
#include "Source/Game/AI/ComputerPlayerState.h"

#include <bit>
#include <charconv>
#include <unordered_map>

#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/HexWords.h"
#include "Source/Game/AI/AISquad.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/AI/SquadLink.h"
#include "Source/Game/AI/SquadParams.h"
#include "Source/Game/AI/TacticalAI.h"
#include "Source/Game/AI/Tactics.h"
#include "Source/Game/AI/Tasks.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
// The first word of the text, and the only mark of its layout. A changed field order needs a
// changed tag, or a text in the former order would be taken for the new one until some range check
// happened to fail.
constexpr std::string_view kPlayersTag = "players1";
// Positions, times and scores of a battle stay far within this.
constexpr float kSavedPlayersLimit = 1.0e7f;
// Bounds for the reader alone: a team must be 0 to 7. The writer does not check, so a value beyond
// one of these limits is written as it is and then makes the whole text unreadable.
constexpr int32_t kSavedTeams = 8;
constexpr int32_t kRetreatRoleStates = 4;
// One range for the plans of all kinds: states 0 to 2. A plan class that gains a state needs this
// raised, or saves holding that state no longer load.
constexpr int32_t kPlanStates = 3;
constexpr int32_t kHelpTargets = 4;

// Builds the text front to back. There is no separator but the space between words, so a value
// must not contain one.
class cPlayersWriter
{
public:
    void Word(std::string_view word)
    {
        if (!m_Text.empty())
            m_Text += ' ';
        m_Text += word;
    }
    void Int(int32_t value) { Word(std::to_string(value)); }
    void Id(uint32_t id) { AppendHexWord(m_Text, id); }
    // Writes the bit pattern, not decimals, so the value comes back exactly: 1.0f goes out as the
    // bits 0x3f800000.
    void Float(float value) { AppendHexWord(m_Text, std::bit_cast<uint32_t>(value)); }
    void Vec(const tVec3& v)
    {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    // Moves the text out, so the writer is done after this call.
    std::string Take() { return std::move(m_Text); }

private:
    std::string m_Text;
};

// Walks the words once, front to back. A failed read may already have consumed its word and there
// is no way back, so callers give up at the first false. The words are views: the text must
// outlive the reader.
class cPlayersReader
{
public:
    explicit cPlayersReader(std::string_view text) : m_Words(SplitSavedWords(text)) {}

    bool Tag(std::string_view tag) { return m_At < m_Words.size() && m_Words[m_At++] == tag; }
    // The word must be a number to its last character: "12x" stops at the x and fails, and a
    // number too large for 32 bits fails by its status. A number that parses but lies outside low
    // to high has already been stored in `out`, so `out` means something only when the result is
    // true.
    bool Int(int32_t low, int32_t high, int32_t& out)
    {
        if (m_At >= m_Words.size())
            return false;
        const std::string_view word = m_Words[m_At++];
        const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), out);
        return status == std::errc() && end == word.data() + word.size() && out >= low && out <= high;
    }
    bool Bool(bool& out)
    {
        int32_t value = 0;
        if (!Int(0, 1, value))
            return false;
        out = value != 0;
        return true;
    }
    bool Id(uint32_t& out) { return m_At < m_Words.size() && ParseHexWord(m_Words[m_At++], out); }
    bool Float(float& out) { return m_At < m_Words.size() && ParseHexFloat(m_Words[m_At++], kSavedPlayersLimit, out); }
    bool Vec(tVec3& v) { return Float(v.x) && Float(v.y) && Float(v.z); }
    // A list's length, which the words left must be able to hold at `wordsEach` apiece.
    bool Count(size_t wordsEach, size_t& out)
    {
        int32_t count = 0;
        // Keeps a damaged count from causing a huge allocation in the caller's resize. With 8
        // words left, 3 roles at 3 words apiece need 9 and are refused. The subtraction cannot
        // wrap, since the position never passes the end.
        if (!Int(0, 1 << 24, count) || size_t(count) * wordsEach > m_Words.size() - m_At)
            return false;
        out = size_t(count);
        return true;
    }
    bool AtEnd() const { return m_At == m_Words.size(); }

private:
    std::vector<std::string_view> m_Words;
    size_t m_At = 0;
};

// The fewest words one squad takes: parameters, state flags, lock, three for the centre, two for
// hit points, and the unit count, which makes 9. The units come on top and are checked by their
// own count. Keep these sizes in step with the write functions: too high a value refuses good
// texts.
constexpr size_t kSquadWords = 9;
// The fewest words one task takes: 9 up to the squad id, 3 for the target position, 4 from the
// flags to the target enemy, and 1 for a plan that is only its kind. A full plan or an own squad
// adds to that.
constexpr size_t kTaskWords = 17;
constexpr size_t kRoleWords = 3;

void WritePlan(cPlayersWriter& out, const tSavedPlan& plan)
{
    out.Int(plan.Kind);
    // No plan is the single word -1. Any other kind writes all 13 words, with defaults in the
    // fields it does not use, so the reader needs no layout per kind.
    if (plan.Kind == kSavedNoPlan)
        return;
    out.Int(plan.Active ? 1 : 0);
    out.Int(plan.State);
    out.Int(plan.Flags);
    out.Vec(plan.TargetPos);
    out.Vec(plan.OldTargetPos);
    out.Id(plan.CallerSquad);
    out.Int(plan.HelpTarget);
    out.Id(plan.TargetEnemy);
}

bool ReadPlan(cPlayersReader& in, tSavedPlan& plan)
{
    // The kind runs from -1, for no plan, to 3, for a help plan; it decides whether the other
    // twelve words follow.
    if (!in.Int(kSavedNoPlan, kSavedPlanKinds - 1, plan.Kind))
        return false;
    if (plan.Kind == kSavedNoPlan)
        return true;
    return in.Bool(plan.Active) && in.Int(0, kPlanStates - 1, plan.State) && in.Int(0, 0xffff, plan.Flags) &&
           in.Vec(plan.TargetPos) && in.Vec(plan.OldTargetPos) && in.Id(plan.CallerSquad) &&
           in.Int(0, kHelpTargets - 1, plan.HelpTarget) && in.Id(plan.TargetEnemy);
}

// Mirrors WriteSquad. The unit ids come last because their number is only known once the count has
// been read.
bool ReadSquad(cPlayersReader& in, tSavedSquad& squad)
{
    size_t units = 0;
    if (!in.Id(squad.Params) || !in.Int(0, 0xffff, squad.StateFlags) || !in.Bool(squad.Locked) ||
        !in.Vec(squad.Centre) || !in.Float(squad.HitPoints) || !in.Float(squad.MaxHitPoints) || !in.Count(1, units))
        return false;
    squad.Units.resize(units);
    for (uint32_t& unit : squad.Units)
        if (!in.Id(unit))
            return false;
    return true;
}

// A task of squad 0 is followed by its own squad, which names no parameters.
bool ReadOwnSquad(cPlayersReader& in, tSavedTask& task)
{
    task.OwnsSquad = true;
    // An id other than 0 here would make it a parameters squad, which belongs in the squad list,
    // so the text is refused.
    return ReadSquad(in, task.OwnSquad) && task.OwnSquad.Params == 0;
}

// The terms run from left to right and each takes its words from the text, so their order is the
// file layout. The first failure stops the chain. The own squad is read only when the squad id is
// 0.
bool ReadTask(cPlayersReader& in, tSavedTask& task)
{
    return in.Int(0, kSavedTeams - 1, task.Team) && in.Int(0, kSavedTaskKinds - 1, task.Kind) &&
           in.Float(task.Utility) && in.Float(task.TimeLimit) && in.Float(task.TacticChangeThreshold) &&
           in.Float(task.CurrentFitness) && in.Bool(task.SquadLocked) && in.Int(-1, 1 << 16, task.Tactic) &&
           in.Id(task.Squad) && in.Vec(task.TargetPos) && in.Int(0, 0xffff, task.Flags) && in.Id(task.CallerSquad) &&
           in.Int(0, kHelpTargets - 1, task.HelpTarget) && in.Id(task.TargetEnemy) && ReadPlan(in, task.Plan) &&
           (task.Squad != 0 || ReadOwnSquad(in, task));
}

void WriteSquad(cPlayersWriter& out, const tSavedSquad& squad)
{
    out.Id(squad.Params);
    out.Int(squad.StateFlags);
    out.Int(squad.Locked ? 1 : 0);
    out.Vec(squad.Centre);
    out.Float(squad.HitPoints);
    out.Float(squad.MaxHitPoints);
    out.Int(int32_t(squad.Units.size()));
    for (const uint32_t unit : squad.Units)
        out.Id(unit);
}
} // namespace

std::string WriteSavedPlayers(const tSavedPlayers& saved)
{
    cPlayersWriter out;
    out.Word(kPlayersTag);
    out.Int(int32_t(saved.Squads.size()));
    for (const tSavedSquad& squad : saved.Squads)
        WriteSquad(out, squad);
    out.Int(int32_t(saved.Tasks.size()));
    for (const tSavedTask& task : saved.Tasks) {
        out.Int(task.Team);
        out.Int(task.Kind);
        out.Float(task.Utility);
        out.Float(task.TimeLimit);
        out.Float(task.TacticChangeThreshold);
        out.Float(task.CurrentFitness);
        out.Int(task.SquadLocked ? 1 : 0);
        out.Int(task.Tactic);
        out.Id(task.Squad);
        out.Vec(task.TargetPos);
        out.Int(task.Flags);
        out.Id(task.CallerSquad);
        out.Int(task.HelpTarget);
        out.Id(task.TargetEnemy);
        WritePlan(out, task.Plan);
        // The writer goes by OwnsSquad and the reader by a squad id of 0. CaptureTasks keeps the
        // two in agreement; a record with both an id and an own squad would put words here that
        // the reader takes for the next task.
        if (task.OwnsSquad)
            WriteSquad(out, task.OwnSquad);
    }
    out.Int(int32_t(saved.Roles.size()));
    for (const tSavedRole& role : saved.Roles) {
        out.Int(role.Team);
        out.Id(role.Unit);
        out.Int(role.State);
    }
    return out.Take();
}

bool ReadSavedPlayers(std::string_view text, tSavedPlayers& saved)
{
    cPlayersReader in(text);
    // Everything is read into this local first, so that a failure at any later point leaves the
    // caller's record as it was.
    tSavedPlayers read;
    size_t count = 0;
    if (!in.Tag(kPlayersTag) || !in.Count(kSquadWords, count))
        return false;
    read.Squads.resize(count);
    for (tSavedSquad& squad : read.Squads)
        if (!ReadSquad(in, squad))
            return false;
    if (!in.Count(kTaskWords, count))
        return false;
    read.Tasks.resize(count);
    for (tSavedTask& task : read.Tasks)
        if (!ReadTask(in, task))
            return false;
    if (!in.Count(kRoleWords, count))
        return false;
    read.Roles.resize(count);
    for (tSavedRole& role : read.Roles)
        if (!in.Int(0, kSavedTeams - 1, role.Team) || !in.Id(role.Unit) || !in.Int(0, kRetreatRoleStates - 1, role.State))
            return false;
    // Words left over mean that the counts and the content disagree, so the text is refused even
    // though each part read well.
    if (!in.AtEnd())
        return false;
    saved = std::move(read);
    return true;
}

namespace
{
// Gives 0 for null and for an entity that is not a cQVEntity, the same 0 that Lookup turns back
// into null.
uint32_t IdOf(const cEntity* entity)
{
    const auto* qv = dynamic_cast<const cQVEntity*>(entity);
    return qv != nullptr ? qv->GetId() : 0;
}

uint32_t ParamsIdOf(cAISquad* squad)
{
    const auto* ai = dynamic_cast<cAISquadObject*>(squad);
    return ai != nullptr ? IdOf(ai->GetSquadParams()) : 0;
}

// Gives -1 for a task of no listed kind, which CaptureTasks then leaves out of the save. A new
// task class needs a kind here, its fields in CaptureTasks and a case in MakeTask.
int32_t TaskKindOf(const cTask& task)
{
    if (dynamic_cast<const cMoveTask*>(&task) != nullptr)
        return kSavedMoveTask;
    if (dynamic_cast<const cAttackPosTask*>(&task) != nullptr)
        return kSavedAttackPosTask;
    if (dynamic_cast<const cHelpTask*>(&task) != nullptr)
        return kSavedHelpTask;
    if (dynamic_cast<const cRetreatTask*>(&task) != nullptr)
        return kSavedRetreatTask;
    return -1;
}

// Finds the tactic by pointer in its template's list, because a pointer means nothing in a later
// run. The third tactic gives 2; no template, no tactic or one not in the list gives -1. The
// number holds only while the template keeps its tactics in the same order.
int32_t TacticPlace(const cTask& task)
{
    const cTaskBase* base = task.GetBase();
    const cTactic* tactic = task.GetTactic();
    if (base == nullptr || tactic == nullptr)
        return -1;
    const tPtrArray<cTactic*>& tactics = base->GetTactics();
    for (int32_t i = 0; i < tactics.GetCount(); ++i)
        if (tactics[i] == tactic)
            return i;
    return -1;
}

tSavedPlan CapturePlan(cPlan* plan)
{
    // Starts as "no plan". A plan of a class not tested below keeps that kind, so it is written as
    // the single word -1 and its active flag is lost.
    tSavedPlan saved;
    if (plan == nullptr)
        return saved;
    saved.Active = plan->GetActive();
    if (auto* move = dynamic_cast<cMovePlan*>(plan)) {
        // An attack plan is also a cMovePlan, so the derived class has to be asked for first;
        // otherwise it would come back as a plain move.
        saved.Kind = dynamic_cast<cAttackPosPlan*>(plan) != nullptr ? kSavedAttackPosPlan : kSavedMovePlan;
        saved.State = move->GetState();
        saved.Flags = move->GetFlags();
        saved.TargetPos = move->GetTargetPos();
        saved.OldTargetPos = move->GetOldTargetPos();
    } else if (auto* retreat = dynamic_cast<cRetreatPlan*>(plan)) {
        saved.Kind = kSavedRetreatPlan;
        saved.State = retreat->GetState();
        saved.OldTargetPos = retreat->GetOldTargetPos();
    } else if (auto* help = dynamic_cast<cHelpPlan*>(plan)) {
        saved.Kind = kSavedHelpPlan;
        saved.State = help->GetState();
        saved.OldTargetPos = help->GetOldTargetPos();
        saved.CallerSquad = ParamsIdOf(SquadLink::FromObject(help->GetCallerSquadRef().Get()));
        saved.HelpTarget = help->GetHelpTarget();
        saved.TargetEnemy = IdOf(dynamic_cast<cEntity*>(help->GetTargetEnemyRef().Get()));
    }
    return saved;
}

// Appends to the units, so `out` must be a fresh record. A parameters id of 0 marks a squad that
// belongs to its task.
void CaptureSquad(cAISquadObject& squad, uint32_t params, tSavedSquad& out)
{
    out.Params = params;
    out.StateFlags = squad.GetStateFlags().GetFlags();
    out.Locked = squad.GetLocked();
    out.Centre = squad.GetCentre();
    out.HitPoints = squad.GetHitPoints();
    out.MaxHitPoints = squad.GetMaxHitPoints();
    // An entry whose entity is gone is kept as 0 rather than skipped, so the others keep their
    // places.
    for (int32_t i = 0; i < squad.GetUnitEntryCount(); ++i)
        out.Units.push_back(IdOf(squad.GetUnitRefAt(i).Get()));
}

void CaptureTasks(const cAI& ai, tSavedPlayers& saved)
{
    const cTacticalAI* tactical = ai.GetTacticalAI();
    if (tactical == nullptr)
        return;
    for (int32_t i = 0; i < tactical->GetTaskCount(); ++i) {
        cTask* task = tactical->GetTaskAt(i);
        const int32_t kind = task != nullptr ? TaskKindOf(*task) : -1;
        const uint32_t squad = task != nullptr ? ParamsIdOf(task->GetSquad()) : 0;
        // Set only when the task owns its squad and that squad is a cAISquadObject. From here on,
        // exactly one of `own` and the id `squad` may be set; a task with both or neither could
        // not be read back and is passed over.
        auto* own = task != nullptr && task->GetOwnsSquad() ? dynamic_cast<cAISquadObject*>(task->GetSquad()) : nullptr;
        // A squad of its own is kept with its task; one of parameters by their id.
        if (kind < 0 || (own == nullptr && squad == 0) || (own != nullptr && squad != 0))
            continue;
        tSavedTask& out = saved.Tasks.emplace_back();
        out.Team = ai.GetTeam();
        out.Kind = kind;
        out.Utility = task->GetUtility();
        out.TimeLimit = task->GetTimeLimit();
        out.TacticChangeThreshold = task->GetTacticChangeThreshold();
        out.CurrentFitness = task->GetCurrentFitness();
        out.SquadLocked = task->GetSquadLocked();
        out.Tactic = TacticPlace(*task);
        out.Squad = squad;
        // Each kind fills only the fields it has and the rest stay at their defaults. A retreat
        // task has nothing to add.
        if (const auto* move = dynamic_cast<const cMoveTask*>(task)) {
            out.TargetPos = move->GetTargetPos();
            out.Flags = move->GetFlags();
        } else if (const auto* attack = dynamic_cast<const cAttackPosTask*>(task)) {
            out.TargetPos = attack->GetTargetPos();
        } else if (const auto* help = dynamic_cast<const cHelpTask*>(task)) {
            out.CallerSquad = ParamsIdOf(help->GetCallerSquad());
            out.HelpTarget = help->GetHelpTarget();
            out.TargetEnemy = IdOf(help->GetTargetEnemy());
        }
        out.Plan = CapturePlan(task->GetPlan());
        if (own != nullptr) {
            out.OwnsSquad = true;
            CaptureSquad(*own, 0, out.OwnSquad);
        }
    }
    for (cUnitRole* role : tactical->GetRoles()) {
        const auto* retreat = dynamic_cast<const cRetreatRole*>(role);
        cEntity* unit = role != nullptr ? role->GetUnit() : nullptr;
        cUnitAIComponent* unitAI = cUnitAIComponent::Of(unit);
        // Only the role a unit still carries decides anything.
        if (retreat == nullptr || unitAI == nullptr || unitAI->GetRoleRef().Get() != role)
            continue;
        saved.Roles.push_back(tSavedRole{ai.GetTeam(), IdOf(unit), retreat->GetState()});
    }
}

// The world's entities by id, found once.
std::unordered_map<uint32_t, cEntity*> EntitiesById(cQVWorld& world)
{
    std::unordered_map<uint32_t, cEntity*> found;
    // An id of 0 is kept out of the map, so looking up "none" finds nothing. Should two entities
    // share an id, emplace keeps the first.
    if (const cWorldRegistry* registry = world.GetRegistry())
        for (const tObjectRef<cEntity>& reference : registry->GetEntities())
            if (const uint32_t id = IdOf(reference.Get()); id != 0)
                found.emplace(id, reference.Get());
    return found;
}

// Null both for 0 and for an id the world no longer holds, so callers handle the two cases alike.
cEntity* Lookup(const std::unordered_map<uint32_t, cEntity*>& entities, uint32_t id)
{
    const auto found = entities.find(id);
    return found != entities.end() ? found->second : nullptr;
}

// Also null when the id now belongs to an entity that is not a squad-parameters one. The squads
// must be bound before this is asked.
cAISquadObject* SquadOfParams(const std::unordered_map<uint32_t, cEntity*>& entities, uint32_t id)
{
    const auto* params = dynamic_cast<cSquadParams*>(Lookup(entities, id));
    return params != nullptr ? params->GetSquad() : nullptr;
}

cTacticalAI* TacticalAIOfTeam(cQVWorld& world, int32_t team)
{
    auto* ai = dynamic_cast<cAI*>(world.FindAIOfTeam(team));
    return ai != nullptr ? ai->GetTacticalAI() : nullptr;
}

// Sets only what is special to the kind; ApplySavedPlayers sets the common values afterwards. The
// target enemy and the caller squad may come out null when their entities are gone.
cTask* MakeTask(cTacticalAI* tactical, const tSavedTask& saved, cAISquad* squad,
                const std::unordered_map<uint32_t, cEntity*>& entities)
{
    switch (saved.Kind) {
    case kSavedMoveTask:
        return new cMoveTask(tactical, saved.TargetPos, saved.Flags, squad, nullptr);
    case kSavedAttackPosTask: {
        auto* task = new cAttackPosTask(tactical, squad, nullptr);
        task->SetTargetPos(saved.TargetPos);
        return task;
    }
    case kSavedHelpTask: {
        auto* task = new cHelpTask(tactical, SquadOfParams(entities, saved.CallerSquad), saved.HelpTarget, squad, nullptr);
        task->SetTargetEnemy(Lookup(entities, saved.TargetEnemy));
        return task;
    }
    // Stands for the retreat task: ReadTask admits only kinds 0 to 3, and the other three have
    // their cases above.
    default:
        return new cRetreatTask(tactical, squad, nullptr);
    }
}

// The members join in the saved order (each joining goes to the front, so the entries are set after).
void RestoreOwnSquad(cTask* task, const tSavedSquad& saved, const std::unordered_map<uint32_t, cEntity*>& entities)
{
    auto* own = dynamic_cast<cAISquadObject*>(task->GetSquad());
    if (own == nullptr)
        return;
    // Holds only the units that were found and did join, so RestoreEntries is not given one that
    // is no member. If ids 5, 6 and 7 were saved and 6 is gone, the order is 5, 7.
    std::vector<cEntity*> order;
    for (const uint32_t unit : saved.Units)
        if (cEntity* entity = Lookup(entities, unit); entity != nullptr && SquadLink::SetUnitSquad(entity, own))
            order.push_back(entity);
    own->RestoreEntries(order, saved.Centre, saved.HitPoints, saved.MaxHitPoints);
    own->RestoreStateFlags(saved.StateFlags);
    own->SetLocked(saved.Locked);
}

// Builds the plan for its task but does not attach or start it; the caller hands it to SetPlan.
// Null for a task saved without a plan.
cPlan* MakePlan(cTask* task, const tSavedPlan& saved, const std::unordered_map<uint32_t, cEntity*>& entities)
{
    cPlan* plan = nullptr;
    switch (saved.Kind) {
    case kSavedMovePlan:
    case kSavedAttackPosPlan: {
        cMovePlan* move = saved.Kind == kSavedMovePlan ? new cMovePlan(task) : new cAttackPosPlan(task);
        move->SetTargetPos(saved.TargetPos);
        move->SetFlags(saved.Flags);
        move->SetState(saved.State);
        move->SetOldTargetPos(saved.OldTargetPos);
        plan = move;
        break;
    }
    case kSavedRetreatPlan: {
        auto* retreat = new cRetreatPlan(task);
        retreat->SetState(saved.State);
        retreat->SetOldTargetPos(saved.OldTargetPos);
        plan = retreat;
        break;
    }
    case kSavedHelpPlan: {
        auto* help = new cHelpPlan(task);
        help->SetCallerSquad(SquadOfParams(entities, saved.CallerSquad));
        help->SetHelpTarget(saved.HelpTarget);
        help->SetTargetEnemy(Lookup(entities, saved.TargetEnemy));
        help->SetState(saved.State);
        help->SetOldTargetPos(saved.OldTargetPos);
        plan = help;
        break;
    }
    default:
        return nullptr;
    }
    plan->SetActive(saved.Active);
    return plan;
}
} // namespace

tSavedPlayers CaptureSavedPlayers(cQVWorld& world)
{
    tSavedPlayers saved;
    if (const cWorldRegistry* registry = world.GetRegistry())
        for (const tObjectRef<cEntity>& reference : registry->GetEntities()) {
            const auto* params = dynamic_cast<const cSquadParams*>(reference.Get());
            // A parameters entity with no squad leaves no record, so loading does not touch its
            // squad.
            cAISquadObject* squad = params != nullptr ? params->GetSquad() : nullptr;
            if (squad != nullptr)
                CaptureSquad(*squad, params->GetId(), saved.Squads.emplace_back());
        }
    for (cAIPlayer* player : world.GetAIs())
        if (const auto* ai = dynamic_cast<const cAI*>(player))
            CaptureTasks(*ai, saved);
    return saved;
}

void ApplySavedPlayers(cQVWorld& world, const tSavedPlayers& saved)
{
    // One map serves all three passes below. It holds plain pointers, so no entity may be deleted
    // while they run.
    const std::unordered_map<uint32_t, cEntity*> entities = EntitiesById(world);
    for (const tSavedSquad& squad : saved.Squads) {
        auto* params = dynamic_cast<cSquadParams*>(Lookup(entities, squad.Params));
        if (params == nullptr)
            continue;
        // The level's start bound the squad before the loaded units were started: it found none of them.
        params->BindUnits(nullptr);
        // Asked for only after the binding above, so that the entries are restored into the squad
        // as it stands then.
        cAISquadObject* found = params->GetSquad();
        if (found == nullptr)
            continue;
        // Unlike a task's own squad, a unit that is not found stays in this list as null.
        std::vector<cEntity*> order;
        for (const uint32_t unit : squad.Units)
            order.push_back(Lookup(entities, unit));
        found->RestoreEntries(order, squad.Centre, squad.HitPoints, squad.MaxHitPoints);
        found->RestoreStateFlags(squad.StateFlags);
        found->SetLocked(squad.Locked);
    }
    for (const tSavedRole& role : saved.Roles) {
        cTacticalAI* tactical = TacticalAIOfTeam(world, role.Team);
        cEntity* unit = Lookup(entities, role.Unit);
        cUnitAIComponent* unitAI = cUnitAIComponent::Of(unit);
        if (tactical == nullptr || unitAI == nullptr)
            continue;
        auto* kept = new cRetreatRole();
        kept->SetUnit(unit);
        kept->SetState(role.State);
        // The role goes to both the unit and the tactical AI. The next save finds it through the
        // AI's list and keeps it only if the unit still carries the same one.
        unitAI->SetRole(kept);
        tactical->KeepRole(kept);
    }
    for (const tSavedTask& task : saved.Tasks) {
        cTacticalAI* tactical = TacticalAIOfTeam(world, task.Team);
        cAISquadObject* squad = task.OwnsSquad ? nullptr : SquadOfParams(entities, task.Squad);
        // Drops a task whose team has no tactical AI here, or whose parameters squad cannot be
        // found. A null squad must not slip through for the latter, because the task would then
        // make a squad of its own.
        if (tactical == nullptr || (squad == nullptr && !task.OwnsSquad))
            continue;
        // Without a squad the task makes its own, as the saving game's did.
        cTask* made = MakeTask(tactical, task, squad, entities);
        // Fills the squad the new task has just made. This has to come before the next saved task,
        // which may claim units through the same SetUnitSquad call.
        if (task.OwnsSquad)
            RestoreOwnSquad(made, task.OwnSquad, entities);
        made->SetUtility(task.Utility);
        made->SetTimeLimit(task.TimeLimit);
        made->SetTacticChangeThreshold(task.TacticChangeThreshold);
        made->SetCurrentFitness(task.CurrentFitness);
        made->SetSquadLocked(task.SquadLocked);
        const cTaskBase* base = made->GetBase();
        // The template may hold fewer tactics than the saving game's did. With -1 or a place past
        // the end, the task keeps the tactic it was made with.
        if (base != nullptr && task.Tactic >= 0 && task.Tactic < base->GetTactics().GetCount())
            made->SetTactic(base->GetTactics()[task.Tactic]);
        made->SetPlan(MakePlan(made, task.Plan, entities));
        // Inserting at the current count appends, so the tasks end up in their saved order behind
        // any the AI already has.
        tactical->InsertTask(made, tactical->GetTaskCount());
    }
    // Marks the players even when the save held no tasks for them.
    for (cAIPlayer* player : world.GetAIs())
        if (auto* ai = dynamic_cast<cAI*>(player))
            ai->MarkResumed();
}

namespace
{
cString WriteWorldPlayers(cQVWorld& world) { return cString(WriteSavedPlayers(CaptureSavedPlayers(world)).c_str()); }

// The text is parsed in full before anything is applied, so false means that the world was not
// changed.
bool ReadWorldPlayers(cQVWorld& world, const cString& text)
{
    tSavedPlayers saved;
    if (!ReadSavedPlayers(std::string_view(text.GetText(), size_t(text.GetLength())), saved))
        return false;
    ApplySavedPlayers(world, saved);
    return true;
}
} // namespace

// Hands over both directions together, since a text from one is only of use to the other.
void InstallSavedComputerPlayers() { SetSavedComputerPlayersSeam(&WriteWorldPlayers, &ReadWorldPlayers); }
