// Orders for peers: every order the player gives a group of units, and the few that act on the whole game
// (pause, game speed, support calls), is one game message naming its units by entity id. Executed on every
// machine at the same frame, it makes each unit's own command object and hands it to the unit's command
// executor; single-player orders take the same way and are executed at once (PostGameMessage).
// An order comes from a peer: a unit that is not of the sending player's team is skipped alike on every
// machine (the team rule below), and nothing of the local selection or interface is read.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Net/NetworkMessage.h"
#include "Libs/Objects/BoxedValue.h"
#include "Libs/Runtime/Vector.h"

class cEntity;

class cMultiCommand : public cGameMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cMultiCommand)

    // The team of the player who sent the frame's contribution being executed, or -1 when any unit may be
    // ordered (single player, or a sender with no team yet); installed by the multiplayer manager.
    // kNoTeam: the sender plays no team and orders nothing.
    static constexpr int32_t kNoTeam = -2;
    using tSenderTeam = int32_t (*)();
    static void SetSenderTeamRule(tSenderTeam rule);
    // Told of every order as it starts executing (the multiplayer manager's report); null for none.
    using tExecutionReport = void (*)(const cMultiCommand& order);
    static void SetExecutionReport(tExecutionReport report);

    cMultiCommand() = default;
    ~cMultiCommand() override;

    int32_t GetExecutorCount() const { return int32_t(m_Executors.size()); }
    cInt* GetExecutor(int32_t index) const { return m_Executors[size_t(index)]; }
    // -1 appends; the order takes the element over.
    virtual void InsertExecutor(cInt* id, int32_t index);
    virtual void RemoveExecutor(int32_t index);
    void SwapExecutors(int32_t a, int32_t b);
    void AddExecutorId(int32_t id) { InsertExecutor(new cInt(id), -1); }
    int32_t GetSimpleParam() const { return m_SimpleParam; }
    virtual void SetSimpleParam(int32_t value) { m_SimpleParam = value; }
    int32_t GetCommand() const { return m_Command; }
    virtual void SetCommand(int32_t value) { m_Command = value; }
    int32_t GetQueuing() const { return m_Queuing; }
    virtual void SetQueuing(int32_t value) { m_Queuing = value; }

    // The entity the i-th id names in the running world, or null.
    virtual cEntity* GetExecutorEntity(int32_t index) const;

    void Execute() override;
    // "Executors" travels as u32 n and n u32 ids.
    bool ReadProperty(Network::cByteReader& reader, cProperty& property) override;
    bool WriteProperty(Network::cByteWriter& writer, cProperty& property) override;

    // Executors beyond this are refused on reading (a frame cannot carry more ids anyway).
    static constexpr uint32_t kMaxExecutors = 4096;

protected:
    // The executor's entity when it may take the order (found, of the sender's team), else null.
    cEntity* OrderedEntity(int32_t index) const;
    // The team may be ordered by the sender (any team outside a frame); the entity when it may.
    static bool IsSendersTeam(int32_t team);
    static cEntity* SendersOwn(cEntity* entity);
    // The game-level parts and the interface's refresh that follow the per-unit loop.
    void FinishExecute();
    void ReportExecution() const;

private:
    std::vector<cInt*> m_Executors;
    int32_t m_SimpleParam = 0;
    int32_t m_Command = 0;
    int32_t m_Queuing = 0;
};

class cTargetMultiCommand : public cMultiCommand
{
public:
    QV_DECLARE_DESCRIPTOR(cTargetMultiCommand)

    const tVec3& GetTargetPos() const { return m_TargetPos; }
    virtual void SetTargetPos(tVec3 value) { m_TargetPos = value; }
    int32_t GetTargetEntityID() const { return m_TargetEntityID; }
    virtual void SetTargetEntityID(int32_t value) { m_TargetEntityID = value; }
    virtual cEntity* GetTargetEntity() const;

    // Every peer carries the order out; codes 35 (air strike: team in the low 8 bits, call flags above; a
    // target id of -1 strikes the position), 36 (reconnaissance) and 37 (artillery) call the team's support,
    // the sender's own team only. 41 and 42 have the target haul the unit: a target of the sender's team.
    void Execute() override;

private:
    void CallSupport(int32_t code, int32_t param, cEntity* target);
    tVec3 m_TargetPos;
    int32_t m_TargetEntityID = -1;
};

// The game speed a code-39 order sets: its parameter x 0.25, held to 0.25 ... 8.0. A peer's parameter is
// untrusted: a huge speed makes every frame play hours of game time (the world's refresh never ends) and
// zero or less stops or reverses the clock (the slow-down key at 0.25 sends 0).
float OrderedGameSpeed(int32_t param);

// The order codes the orders carry out (the rest make nothing).
enum eOrderCode : int32_t
{
    kOrderStop = 1,
    kOrderMove = 2,
    kOrderFollow = 3,
    kOrderAttack = 4,
    kOrderAttackPosition = 5,
    kOrderMount = 6,
    kOrderUnmount = 7,
    kOrderTurn = 9,
    kOrderTurnWeapons = 10,
    kOrderDefuseMine = 11,
    kOrderRepair = 12,
    kOrderHeal = 13,
    kOrderHaul = 14,
    kOrderEndHaul = 15,
    kOrderDigin = 18,
    kOrderDigout = 19,
    kOrderSetWeaponMode = 20,
    kOrderSetMovementStyle = 22,
    kOrderSetFiringBehavior = 23,
    kOrderSetMovementBehavior = 24,
    kOrderAirStrike = 35,
    kOrderRecon = 36,
    kOrderArtillery = 37,
    kOrderPause = 38,
    kOrderGameSpeed = 39,
    kOrderHauledBy = 41,
    kOrderEndHauledBy = 42,
};
