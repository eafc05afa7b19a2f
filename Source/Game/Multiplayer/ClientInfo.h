// A player's setup record: name, side, nationality, team, readiness, extra mission points and the army
// taken into the game. It travels as the session's client info; every client keeps each player's
// latest one. The host checks every arriving record before it keeps and relays it (AcceptFrom): an army
// of more than kMaxArmyUnits units, a unit with more than kMaxRiders riders, or a unit whose Base the
// game does not know is refused; a name an earlier client has is made unique ("Tom(2)"); a first
// sending gets its nationality. A record owns its units, a unit its riders. Records are made on the
// socket threads too (read from packets, checked by the host): the nationality a record takes from the
// game's table is a copy in a buffer of its own, never the table's shared one.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Net/NetworkMessage.h"
#include "Libs/Runtime/String.h"

class cQVClientInfo : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cQVClientInfo)

    static constexpr int32_t kMaxArmyUnits = 64;
    static constexpr int32_t kMaxRiders = 8;

    class cUnit : public cNetworkMessage
    {
    public:
        QV_DECLARE_DESCRIPTOR(cUnit)
        cUnit() = default;
        ~cUnit() override;
        const cString& GetBase() const { return m_Base; }
        virtual void SetBase(const cString& value) { m_Base = value; }
        int32_t GetLevel() const { return m_Level; }
        virtual void SetLevel(int32_t value) { m_Level = value; }
        int32_t GetMountedCount() const { return int32_t(m_Mounted.size()); }
        cUnit* GetMounted(int32_t index) const { return m_Mounted[size_t(index)]; }
        // -1 appends; the unit takes over the caller's reference.
        virtual void InsertMounted(cUnit* unit, int32_t index);
        virtual void RemoveMounted(int32_t index);
        void SwapMounted(int32_t a, int32_t b);

    private:
        cString m_Base;
        int32_t m_Level = 0;
        std::vector<cUnit*> m_Mounted;
    };

    // Whether the game knows an entity template of that name; unset, every name is known.
    using tBaseCheck = bool (*)(const cString& base);
    static void SetBaseCheck(tBaseCheck check);
    // Chooses the nationality of a record the host accepts for the first time, given the nationalities the
    // other players' records hold; unset, it stays.
    using tNationalityChooser = void (*)(cQVClientInfo& record, const std::vector<cString>& taken);
    static void SetNationalityChooser(tNationalityChooser chooser);
    // The setup screen's choice: round the game's nationality table by the step from the record's current
    // nationality (from the first entry when it is not in the table), the first of the record's side (side 1
    // race 2, else race 1) that no name in taken holds; none free: "British" for side 1, else "German".
    // Displayed names throughout.
    static void AssignNationality(cQVClientInfo& record, int32_t step, const std::vector<cString>& taken);

    // The defaults; the nationality is the displayed name of the game's "British" entry.
    cQVClientInfo();
    ~cQVClientInfo() override;

    int32_t GetId() const { return m_Id; }
    virtual void SetId(int32_t value) { m_Id = value; }
    const cString& GetName() const { return m_Name; }
    virtual void SetName(const cString& value) { m_Name = value; }
    bool GetServer() const { return m_Server; }
    virtual void SetServer(bool value) { m_Server = value; }
    int32_t GetSide() const { return m_Side; }
    virtual void SetSide(int32_t value) { m_Side = value; }
    const cString& GetNationality() const { return m_Nationality; }
    virtual void SetNationality(const cString& value) { m_Nationality = value; }
    int32_t GetExtraMP() const { return m_ExtraMP; }
    virtual void SetExtraMP(int32_t value) { m_ExtraMP = value; }
    bool GetReady() const { return m_Ready; }
    virtual void SetReady(bool value) { m_Ready = value; }
    int32_t GetArmyCount() const { return int32_t(m_Army.size()); }
    cUnit* GetArmyUnit(int32_t index) const { return m_Army[size_t(index)]; }
    virtual void InsertArmyUnit(cUnit* unit, int32_t index);
    virtual void RemoveArmyUnit(int32_t index);
    void SwapArmyUnits(int32_t a, int32_t b);
    int32_t GetTeam() const { return m_Team; }
    virtual void SetTeam(int32_t value) { m_Team = value; }
    bool GetFirstSending() const { return m_FirstSending; }
    virtual void SetFirstSending(bool value) { m_FirstSending = value; }

    // Removes and destroys the units from the last to the first.
    void ClearArmy();
    // The host's check (see above); without a checking server every record is taken as it is.
    bool AcceptFrom(int32_t clientId) override;

private:
    bool IsSound() const;

    int32_t m_Id = -1;
    cString m_Name;
    bool m_Server = false;
    int32_t m_Side = 1;
    cString m_Nationality;
    int32_t m_ExtraMP = 0;
    bool m_Ready = false;
    std::vector<cUnit*> m_Army;
    int32_t m_Team = -1;
    bool m_FirstSending = false;
};
