// Player setup records: their defaults and wire form, their unit trees, and the host's check of each
// record that arrives (through a session on the test's wire, so the check runs as the server runs it).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Libs/Net/tests/NetTestSupport.h"
#include "Libs/Net/tests/SessionWire.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Multiplayer/ClientInfo.h"

using QvNetTest::Encode;
using QvNetTest::Join;
using QvNetTest::U32;

namespace
{
using tUnit = cQVClientInfo::cUnit;

tUnit* MakeUnit(const char* base, int32_t level, std::vector<tUnit*> riders = {})
{
    auto* unit = new tUnit;
    unit->SetBase(base);
    unit->SetLevel(level);
    for (tUnit* rider : riders)
        unit->InsertMounted(rider, -1);
    return unit;
}

std::vector<uint8_t> Text(const char* text)
{
    std::vector<uint8_t> bytes(text, text + std::strlen(text));
    bytes.push_back(0);
    return bytes;
}

bool KnownBase(const cString& base)
{
    return base != cString("Dragon");
}

// The session's copy of each client's record, on a wire with as many clients as names; each client
// sends its record in join order.
struct tHost
{
    explicit tHost(const std::vector<std::string>& names, const std::vector<int32_t>& sides = {})
    {
        for (size_t i = 0; i < names.size(); ++i)
            Wire.AddClient();
        for (size_t i = 0; i < names.size(); ++i)
        {
            auto* record = new cQVClientInfo;
            record->SetName(names[i].c_str());
            if (i < sides.size())
                record->SetSide(sides[i]);
            record->SetFirstSending(true);
            Send(i, record);
        }
    }

    void Send(size_t client, cQVClientInfo* record)
    {
        Wire.Clients[client]->SetLocalClientInfo(record);
        record->Release();
        for (int32_t tick = 0; tick < 5; ++tick)
            Wire.Tick(100);
    }

    // The record of the client as the first client holds it, or null.
    const cQVClientInfo* Held(size_t client)
    {
        return dynamic_cast<const cQVClientInfo*>(Wire.Clients[0]->GetMemberInfo(Wire.IdOfIndex[int32_t(client)]));
    }

    QvNetTest::cSessionWire Wire;
};
} // namespace

TEST(ClientInfo, DefaultsAndWireFormFollowTheDeclarationOrder)
{
    cQVClientInfo record;
    EXPECT_EQ(record.GetId(), -1);
    EXPECT_EQ(record.GetSide(), 1);
    EXPECT_EQ(record.GetTeam(), -1);
    EXPECT_EQ(record.GetNationality(), "British");
    EXPECT_FALSE(record.GetFirstSending());
    record.SetName("Ann");
    record.SetServer(true);
    record.SetExtraMP(50);
    record.InsertArmyUnit(MakeUnit("Tank", 2, {MakeUnit("Crew", 1)}), -1);
    const uint32_t info = cQVClientInfo::GetClassDescriptor()->GetClassId();
    const uint32_t unit = tUnit::GetClassDescriptor()->GetClassId();
    EXPECT_EQ(Encode(record),
              Join({U32(info), U32(uint32_t(-1)), Text("Ann"), {1}, U32(1), Text("British"), U32(50), {0}, U32(1),
                    U32(unit), Text("Tank"), U32(2), U32(1), U32(unit), Text("Crew"), U32(1), U32(0),
                    U32(uint32_t(-1)), {0}}));

    // The default nationality is the displayed name of the game's "British" entry.
    cInfFile table(cString("NationalityTable.inf"),
                   cString("[British]\r\n{\r\n\tName = \"British\"\r\n\tDisplayedName = \"Britain\"\r\n}\r\n"));
    GetNationalityTable().Read(table.GetRoot());
    EXPECT_EQ(cQVClientInfo().GetNationality(), "Britain");
    cInfFile empty(cString("NationalityTable.inf"), cString("[German]\r\n{\r\n\tName = \"German\"\r\n}\r\n"));
    GetNationalityTable().Read(empty.GetRoot());
    EXPECT_EQ(cQVClientInfo().GetNationality(), "British");
}

TEST(ClientInfo, AnArmyTreeComesBackWholeAndGoesWithItsRecord)
{
    cQVClientInfo record;
    record.InsertArmyUnit(MakeUnit("Truck", 1, {MakeUnit("Rifleman", 3), MakeUnit("Medic", 2)}), -1);
    const std::vector<uint8_t> bytes = Encode(record);
    const uint8_t* cursor = bytes.data();
    auto* decoded = dynamic_cast<cQVClientInfo*>(ReadNetworkMessage(cursor, bytes.data() + bytes.size()));
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(decoded->GetArmyCount(), 1);
    tUnit* truck = decoded->GetArmyUnit(0);
    ASSERT_EQ(truck->GetMountedCount(), 2);
    EXPECT_EQ(truck->GetBase(), "Truck");
    EXPECT_EQ(truck->GetMounted(0)->GetBase(), "Rifleman");
    EXPECT_EQ(truck->GetMounted(1)->GetLevel(), 2);
    EXPECT_EQ(Encode(*decoded), bytes);
    // Destroying the record destroys all three: the references held here are the last ones.
    std::vector<tUnit*> units = {truck, truck->GetMounted(0), truck->GetMounted(1)};
    for (tUnit* unit : units)
        unit->AddRef();
    decoded->Release();
    for (tUnit* unit : units)
    {
        EXPECT_EQ(unit->GetRefCount(), 1);
        unit->Release();
    }
    record.ClearArmy();
    EXPECT_EQ(record.GetArmyCount(), 0);
}

TEST(ClientInfo, TheHostMakesNamesUniqueAgainstEarlierClients)
{
    struct tCase
    {
        std::vector<std::string> Sent;
        std::vector<std::string> Kept;
    };
    const tCase cases[] = {
        {{"Tom"}, {"Tom"}},
        {{"Ann", "Tom", "Tom"}, {"Ann", "Tom", "Tom(2)"}},
        {{"Ann", "Tom", "Tom", "Tom(2)"}, {"Ann", "Tom", "Tom(2)", "Tom(2)(2)"}},
        {{"Tom", "Tom", "Tom"}, {"Tom", "Tom(2)", "Tom(3)"}},
        {{"tom", "Tom"}, {"tom", "Tom"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.Sent.back());
        tHost host(c.Sent);
        for (size_t i = 0; i < c.Sent.size(); ++i)
        {
            const cQVClientInfo* held = host.Held(i);
            ASSERT_NE(held, nullptr) << i;
            EXPECT_EQ(std::string(held->GetName().GetText()), c.Kept[i]) << i;
            // The host's first acceptance clears the first-sending mark.
            EXPECT_FALSE(held->GetFirstSending()) << i;
        }
    }
    // Checked by no server (a record a joining machine reads), it stays as sent.
    cQVClientInfo record;
    record.SetName("Tom");
    record.SetFirstSending(true);
    EXPECT_TRUE(record.AcceptFrom(5));
    EXPECT_EQ(record.GetName(), "Tom");
    EXPECT_TRUE(record.GetFirstSending());
}

TEST(ClientInfo, OnlyTheHostsOwnClientIsTheHost)
{
    tHost host({"Host", "Ann", "Tom"});
    for (size_t i = 0; i < 3; ++i)
    {
        auto* record = new cQVClientInfo;
        record->SetName(i == 0 ? "Host" : i == 1 ? "Ann" : "Tom");
        record->SetServer(true);
        host.Send(i, record);
    }
    for (size_t i = 0; i < 3; ++i)
    {
        const cQVClientInfo* held = host.Held(i);
        ASSERT_NE(held, nullptr) << i;
        // A joiner claiming the host would have its leaving taken for the host's on every machine.
        EXPECT_EQ(held->GetServer(), host.Wire.IdOfIndex[int32_t(i)] == Network::kHostClientId) << i;
    }
}

TEST(ClientInfo, TheHostGivesEachNewPlayerAFreeNationalityOfItsSide)
{
    cInfFile table(cString("NationalityTable.inf"),
                   cString("[British]\r\n{\r\n\tName = \"British\"\r\n\tRace = 2\r\n\tDisplayedName = \"Britons\"\r\n}\r\n"
                           "[American]\r\n{\r\n\tName = \"American\"\r\n\tRace = 2\r\n\tDisplayedName = \"Yanks\"\r\n}\r\n"
                           "[German]\r\n{\r\n\tName = \"German\"\r\n\tRace = 1\r\n\tDisplayedName = \"Germans\"\r\n}\r\n"));
    GetNationalityTable().Read(table.GetRoot());
    cQVClientInfo::SetNationalityChooser(
        [](cQVClientInfo& record, const std::vector<cString>& taken) { cQVClientInfo::AssignNationality(record, 1, taken); });
    struct tCase
    {
        std::vector<std::string> Names;
        std::vector<int32_t> Sides;
        std::vector<std::string> Nationalities;
    };
    const tCase cases[] = {
        {{"Ann", "Bob"}, {1, 0}, {"Britons", "Germans"}},
        // None of the side left: the side's fallback, taken or not.
        {{"Ann", "Bob", "Cid"}, {1, 1, 1}, {"Britons", "Yanks", "Britons"}},
        {{"Ann", "Bob"}, {0, 0}, {"Germans", "Germans"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.Names.size());
        tHost host(c.Names, c.Sides);
        for (size_t i = 0; i < c.Names.size(); ++i)
        {
            const cQVClientInfo* held = host.Held(i);
            ASSERT_NE(held, nullptr) << i;
            EXPECT_EQ(std::string(held->GetNationality().GetText()), c.Nationalities[i]) << c.Names[i];
        }
    }
    cQVClientInfo::SetNationalityChooser(nullptr);

    // The walk starts at the record's own nationality and goes round the table by the step.
    const struct
    {
        int32_t side, step;
        const char* own;
        std::vector<cString> taken;
        const char* chosen;
    } walks[] = {
        {1, 1, "Yanks", {}, "Yanks"},
        {1, 1, "Yanks", {"Yanks"}, "Britons"},
        {1, -1, "Germans", {}, "Yanks"},
        {0, 1, "Unknown", {}, "Germans"},
        {0, 1, "Britons", {"Germans"}, "Germans"},
    };
    for (const auto& w : walks)
    {
        cQVClientInfo record;
        record.SetSide(w.side);
        record.SetNationality(w.own);
        cQVClientInfo::AssignNationality(record, w.step, w.taken);
        EXPECT_EQ(std::string(record.GetNationality().GetText()), w.chosen) << w.own << " " << w.step;
    }
    cInfFile empty(cString("NationalityTable.inf"), cString(""));
    GetNationalityTable().Read(empty.GetRoot());
}

TEST(ClientInfo, TheHostRefusesArmiesBeyondTheLimitsOrOfUnknownUnits)
{
    cQVClientInfo::SetBaseCheck(&KnownBase);
    struct tCase
    {
        const char* Name;
        int32_t Units;
        int32_t Riders;
        const char* Base;
        bool Kept;
    };
    const tCase cases[] = {
        {"64 units", 64, 0, "Rifleman", true},
        {"65 units", 65, 0, "Rifleman", false},
        {"8 riders", 1, 8, "Rifleman", true},
        {"9 riders", 1, 9, "Rifleman", false},
        {"unknown unit", 1, 0, "Dragon", false},
        {"unknown rider", 1, 1, "Dragon", false},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        tHost host({"Ann", "Bob"});
        auto* record = new cQVClientInfo;
        record->SetName("Bob");
        record->SetReady(true);
        for (int32_t u = 0; u < c.Units; ++u)
        {
            std::vector<tUnit*> riders;
            for (int32_t r = 0; r < c.Riders; ++r)
                riders.push_back(MakeUnit(c.Base, 1));
            record->InsertArmyUnit(MakeUnit(c.Riders > 0 ? "Truck" : c.Base, 1, riders), -1);
        }
        host.Send(1, record);
        const cQVClientInfo* held = host.Held(1);
        ASSERT_NE(held, nullptr);
        // A refused record is neither kept nor relayed: the earlier one stands.
        EXPECT_EQ(held->GetReady(), c.Kept);
        EXPECT_EQ(held->GetArmyCount(), c.Kept ? c.Units : 0);
    }
    cQVClientInfo::SetBaseCheck(nullptr);
}

// The socket threads make records (from packets) and give them nationalities (the host's check) while the
// main thread copies the table's names: a record's nationality is a buffer of its own, so the table's
// plain counts are touched by the main thread alone. With a shared buffer the counts race: the buffer is
// freed under the table (use after free) or outlives it (a leak at the end).
TEST(ClientInfo, RecordsMadeOnAnotherThreadShareNoBufferWithTheNationalityTable)
{
    cInfFile table(cString("NationalityTable.inf"),
                   cString("[British]\r\n{\r\n\tName = \"British\"\r\n\tRace = 2\r\n\tDisplayedName = \"Britons\"\r\n}\r\n"
                           "[German]\r\n{\r\n\tName = \"German\"\r\n\tRace = 1\r\n\tDisplayedName = \"Germans\"\r\n}\r\n"));
    GetNationalityTable().Read(table.GetRoot());
    const cNationalityTable& nations = GetNationalityTable();
    {
        cQVClientInfo record;
        EXPECT_EQ(record.GetNationality(), nations.GetItem(0).GetDisplayedName());
        EXPECT_NE(record.GetNationality().GetText(), nations.GetItem(0).GetDisplayedName().GetText());
        record.SetSide(0);
        cQVClientInfo::AssignNationality(record, 1, {});
        EXPECT_EQ(record.GetNationality(), nations.GetItem(1).GetDisplayedName());
        EXPECT_NE(record.GetNationality().GetText(), nations.GetItem(1).GetDisplayedName().GetText());
        cQVClientInfo::AssignNationality(record, 1, {record.GetNationality()});
        EXPECT_NE(record.GetNationality().GetText(), nations.GetItem(1).GetDisplayedName().GetText());
    }

    constexpr int32_t kRounds = 20000;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    std::atomic<bool> started = false;
    std::thread socketThread([&] {
        started = true;
        for (int32_t i = 0; i < kRounds && std::chrono::steady_clock::now() < until; ++i)
        {
            cQVClientInfo record;
            record.SetSide(i % 2);
            cQVClientInfo::AssignNationality(record, 1, {});
        }
    });
    while (!started)
        std::this_thread::yield();
    std::vector<cString> copies;
    for (int32_t i = 0; i < kRounds && std::chrono::steady_clock::now() < until; ++i)
    {
        copies.assign({nations.GetItem(0).GetDisplayedName(), nations.GetItem(1).GetDisplayedName()});
        copies.clear();
    }
    socketThread.join();
    EXPECT_EQ(std::string(nations.GetItem(0).GetDisplayedName().GetText()), "Britons");
    cInfFile empty(cString("NationalityTable.inf"), cString(""));
    GetNationalityTable().Read(empty.GetRoot());
}
