/*
 * Describes the setup record and its units to the property system, manages the unit lists and runs
 * the host's check on an arriving record. The descriptor functions bind property names to the
 * accessors. Both unit lists go through the same three list templates, which take over a reference
 * on insertion and release it on removal. AcceptFrom tests soundness first, then settles the name,
 * the host flag and, on a first sending, the nationality, by looking at the records the accepting
 * server holds. The two hooks are shared by all records and may be null.
 */
#include "Source/Game/Multiplayer/ClientInfo.h"

#include <algorithm>
#include <cstdio>

#include "Libs/Net/Session.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Game/GameTables.h"

namespace
{
cQVClientInfo::tBaseCheck g_BaseCheck = nullptr;
cQVClientInfo::tNationalityChooser g_NationalityChooser = nullptr;

template <typename T>
void InsertInto(std::vector<T*>& list, T* item, int32_t index)
{
    if (item == nullptr)
        return;
    // Any index outside the list appends. With three items, -1 and 3 both append, while 1 puts the
    // item before the second one.
    if (index < 0 || index >= int32_t(list.size()))
        list.push_back(item);
    else
        list.insert(list.begin() + index, item);
}

template <typename T>
void RemoveFrom(std::vector<T*>& list, int32_t index)
{
    if (index < 0 || index >= int32_t(list.size()))
        return;
    T* item = list[size_t(index)];
    // The item leaves the list before its release, because the release may destroy it and the list
    // must not hold a dead pointer meanwhile.
    list.erase(list.begin() + index);
    item->Release();
}

template <typename T>
void SwapIn(std::vector<T*>& list, int32_t a, int32_t b)
{
    if (a >= 0 && b >= 0 && a < int32_t(list.size()) && b < int32_t(list.size()))
        std::swap(list[size_t(a)], list[size_t(b)]);
}

void DescribeUnit(cClassDescriptor& d)
{
    using T = cQVClientInfo::cUnit;
    d.AddProperty(cProperty::InitString<&T::GetBase, &T::SetBase>("Base"));
    d.AddProperty(cProperty::InitInt<&T::GetLevel, &T::SetLevel>("Level"));
    // Riders are cUnit objects too, so the same description covers them and any riders of their
    // own.
    d.AddProperty(cProperty::InitObjectPtrList<&T::GetMountedCount, &T::GetMounted, &T::InsertMounted,
                                               &T::RemoveMounted, &T::SwapMounted>("MountedUnits"));
}

void DescribeInfo(cClassDescriptor& d)
{
    using T = cQVClientInfo;
    d.AddProperty(cProperty::InitInt<&T::GetId, &T::SetId>("Id"));
    d.AddProperty(cProperty::InitString<&T::GetName, &T::SetName>("Name"));
    d.AddProperty(cProperty::InitBool<&T::GetServer, &T::SetServer>("Server"));
    d.AddProperty(cProperty::InitInt<&T::GetSide, &T::SetSide>("Side"));
    d.AddProperty(cProperty::InitString<&T::GetNationality, &T::SetNationality>("Nationality"));
    d.AddProperty(cProperty::InitInt<&T::GetExtraMP, &T::SetExtraMP>("ExtraMP"));
    d.AddProperty(cProperty::InitBool<&T::GetReady, &T::SetReady>("Ready"));
    d.AddProperty(cProperty::InitObjectPtrList<&T::GetArmyCount, &T::GetArmyUnit, &T::InsertArmyUnit,
                                               &T::RemoveArmyUnit, &T::SwapArmyUnits>("Army"));
    d.AddProperty(cProperty::InitInt<&T::GetTeam, &T::SetTeam>("Team"));
    d.AddProperty(cProperty::InitBool<&T::GetFirstSending, &T::SetFirstSending>("FirstSending"));
}

// Recurses through the riders, so the rider limit and the base check hold at every depth, not just
// for the units listed directly in the army.
bool UnitIsSound(const cQVClientInfo::cUnit& unit)
{
    if (unit.GetMountedCount() > cQVClientInfo::kMaxRiders)
        return false;
    if (g_BaseCheck != nullptr && !g_BaseCheck(unit.GetBase()))
        return false;
    for (int32_t i = 0; i < unit.GetMountedCount(); ++i)
    {
        if (!UnitIsSound(*unit.GetMounted(i)))
            return false;
    }
    return true;
}

// The name an earlier client's record has, or null.
bool NameTakenBelow(Network::cSessionServer& server, int32_t sender, const cString& name)
{
    // Only lower ids are searched. Of two clients with one name the lower id keeps it, and a
    // client that sends again does not clash with its own held record.
    for (int32_t id = 0; id < sender; ++id)
    {
        const auto* record = dynamic_cast<const cQVClientInfo*>(server.GetHeldClientInfo(id));
        if (record != nullptr && record->GetName() == name)
            return true;
    }
    return false;
}

// A copy in a buffer of its own: records are made and dropped on the socket threads too, so a record never
// shares a buffer (and its plain count) with the nationality table the main thread copies from.
cString OwnCopy(const cString& text)
{
    return cString(text.GetText(), text.GetLength());
}

// The nationalities the server's records of other names hold.
std::vector<cString> NationalitiesOfOthers(Network::cSessionServer& server, const cString& name)
{
    std::vector<cString> taken;
    for (int32_t id = 0; id < 256; ++id)
    {
        const auto* record = dynamic_cast<const cQVClientInfo*>(server.GetHeldClientInfo(id));
        // A held record with the sender's name is left out, so that its own nationality does not
        // count as taken. The name must therefore be settled before this is called.
        if (record != nullptr && record->GetName() != name)
            taken.push_back(record->GetNationality());
    }
    return taken;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cQVClientInfo::cUnit, cNetworkMessage, Creatable, &DescribeUnit)
QV_DEFINE_DESCRIPTOR(cQVClientInfo, cNetworkMessage, Creatable, &DescribeInfo)

cQVClientInfo::cUnit::~cUnit()
{
    while (!m_Mounted.empty())
        RemoveFrom(m_Mounted, int32_t(m_Mounted.size()) - 1);
}

void cQVClientInfo::cUnit::InsertMounted(cUnit* unit, int32_t index)
{
    InsertInto(m_Mounted, unit, index);
}

void cQVClientInfo::cUnit::RemoveMounted(int32_t index)
{
    RemoveFrom(m_Mounted, index);
}

void cQVClientInfo::cUnit::SwapMounted(int32_t a, int32_t b)
{
    SwapIn(m_Mounted, a, b);
}

void cQVClientInfo::SetBaseCheck(tBaseCheck check)
{
    g_BaseCheck = check;
}

void cQVClientInfo::SetNationalityChooser(tNationalityChooser chooser)
{
    g_NationalityChooser = chooser;
}

void cQVClientInfo::AssignNationality(cQVClientInfo& record, int32_t step, const std::vector<cString>& taken)
{
    const cNationalityTable& table = GetNationalityTable();
    const int32_t count = table.GetCount();
    // Side 1 picks from race 2, every other side from race 1.
    const int32_t race = record.GetSide() == 1 ? 2 : 1;
    int32_t start = 0;
    for (int32_t i = 0; i < count; ++i)
        if (table.GetItem(i).GetDisplayedName() == record.GetNationality())
            start = i;
    // Brings the step into 0 to count - 1, negative steps included: with 5 entries, step -1 gives
    // (-1 + 5) % 5 = 4, which is one entry back on the ring. An empty table gives 0 and avoids a
    // division by zero.
    const int32_t stride = count > 0 ? ((step % count) + count) % count : 0;
    // The start entry itself is looked at first. With 5 entries, start 3 and stride 4 the order is
    // 3, 2, 1, 0, 4. A stride of 0 would stay on one entry, so it becomes 1. Counting k ends the
    // walk after count looks.
    for (int32_t k = 0, i = start; k < count; ++k, i = (i + (stride != 0 ? stride : 1)) % count)
    {
        const cNationalityItem& item = table.GetItem(i);
        if (item.GetRace() == race && std::find(taken.begin(), taken.end(), item.GetDisplayedName()) == taken.end())
        {
            record.SetNationality(OwnCopy(item.GetDisplayedName()));
            return;
        }
    }
    // The fallback does not consult taken, so players may share it. If the table lacks the entry,
    // the plain word is stored.
    const char* fallback = record.GetSide() == 1 ? "British" : "German";
    const cNationalityItem* item = table.FindItem(fallback);
    record.SetNationality(item != nullptr ? OwnCopy(item->GetDisplayedName()) : cString(fallback));
}

cQVClientInfo::cQVClientInfo()
{
    // A table without that entry leaves the entry's name itself.
    const cNationalityItem* british = GetNationalityTable().FindItem("British");
    m_Nationality = british != nullptr ? OwnCopy(british->GetDisplayedName()) : cString("British");
}

cQVClientInfo::~cQVClientInfo()
{
    // During destruction the virtual RemoveArmyUnit resolves to this class's version, so an
    // override in a derived class does not run here.
    ClearArmy();
}

void cQVClientInfo::InsertArmyUnit(cUnit* unit, int32_t index)
{
    InsertInto(m_Army, unit, index);
}

void cQVClientInfo::RemoveArmyUnit(int32_t index)
{
    RemoveFrom(m_Army, index);
}

void cQVClientInfo::SwapArmyUnits(int32_t a, int32_t b)
{
    SwapIn(m_Army, a, b);
}

void cQVClientInfo::ClearArmy()
{
    while (!m_Army.empty())
        RemoveArmyUnit(int32_t(m_Army.size()) - 1);
}

bool cQVClientInfo::IsSound() const
{
    if (GetArmyCount() > kMaxArmyUnits)
        return false;
    // The units need no null test, since InsertInto turns null away.
    for (const cUnit* unit : m_Army)
    {
        if (!UnitIsSound(*unit))
            return false;
    }
    return true;
}

bool cQVClientInfo::AcceptFrom(int32_t clientId)
{
    Network::cSessionServer* server = Network::cSessionServer::GetAccepting();
    if (server == nullptr)
        return true;
    // Soundness comes before any change, so a refused record is left as it arrived.
    if (!IsSound())
        return false;
    // The suffix goes on the name as sent; each clash counts one more.
    cString candidate = m_Name;
    // If clients 0 and 1 hold "Tom" and "Tom(2)", client 2 sending "Tom" tries both and ends with
    // "Tom(3)".
    for (int32_t counter = 2; NameTakenBelow(*server, clientId, candidate); ++counter)
    {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "(%d)", int(counter));
        candidate = m_Name + cString(suffix);
    }
    m_Name = candidate;
    // Only the host's own client is the host: a joiner's claim would make every machine take its leaving
    // for the host's.
    if (clientId != Network::kHostClientId)
        m_Server = false;
    if (m_FirstSending)
    {
        // Cleared on the accepted record whether or not a chooser is set, so the assignment is not
        // repeated for it.
        m_FirstSending = false;
        if (g_NationalityChooser != nullptr)
            g_NationalityChooser(*this, NationalitiesOfOthers(*server, m_Name));
    }
    return true;
}
