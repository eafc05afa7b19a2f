// Game table entries 48-70: support calls, objectives, the mission's end, messages, sound and the count-down.
#include <cmath>
#include <cstdio>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Interface/TextServer.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/HudPanels.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/MissionSeams.h"
#include "Source/Game/Missions/Objectives.h"
#include "Source/Game/Scripting/NativeArguments.h"
#include "Source/Game/Scripting/NativeSeams.h"
#include "Source/Game/World/QVWorld.h"

using namespace GameNativeArguments;

namespace
{
// Passed as the plane time of both air strikes; -1.0 picks the support's own delay, and the
// scripts get no argument to change it.
constexpr float kSupportOwnDelay = -1.0f;

// The chain from mode to mission to objectives is walked afresh on each call, and a null at any
// link comes back as null, so every caller has to check before it uses the list.
cObjectives* CurrentObjectives()
{
    cGameMode* mode = GetCurrentGameMode();
    cMission* mission = mode != nullptr ? mode->GetMission() : nullptr;
    return mission != nullptr ? mission->GetObjectives() : nullptr;
}

// A team without a record has no support: the call does nothing.
cSupport* SupportOf(const Cell* params) { return GetReinforcementSystem().GetSupportOfTeam(Arg(params, 1)); }

Cell Recon(Machine& machine, const Cell* params)
{
    cSupport* support = SupportOf(params);
    // The stage's answer goes to the script unchanged: a handle from the missions' stage, 0 from
    // the default one.
    return support != nullptr ? GetScriptStage()->Recon(*support, VectorArg(machine, params, 2), Arg(params, 3)) : 0;
}

Cell AirStrikeEntity(Machine&, const Cell* params)
{
    cSupport* support = SupportOf(params);
    cEntity* target = ObjectArg<cEntity>(params, 2);
    // ObjectArg gives null for handle 0, for a dead object and for an object that is no cEntity,
    // so all three end here and the stage is not asked.
    if (support == nullptr || target == nullptr)
        return 0;
    return GetScriptStage()->AirStrikeEntity(*support, target, Arg(params, 3), kSupportOwnDelay);
}

Cell AirStrikePos(Machine& machine, const Cell* params)
{
    cSupport* support = SupportOf(params);
    // Only the support is checked. A position that was not pushed reads as (0, 0, 0) and the call
    // still goes ahead with it.
    return support != nullptr
               ? GetScriptStage()->AirStrikePos(*support, VectorArg(machine, params, 2), Arg(params, 3), kSupportOwnDelay)
               : 0;
}

Cell Artillery(Machine& machine, const Cell* params)
{
    cSupport* support = SupportOf(params);
    if (support == nullptr)
        return 0;
    // The stage's Artillery returns nothing, so the 1 below says that the team has a support and
    // the call was passed on, not that anything was fired.
    GetScriptStage()->Artillery(*support, VectorArg(machine, params, 2), Arg(params, 3));
    return 1;
}

Cell GetEntityByComp(Machine&, const Cell* params)
{
    cComponent* component = ObjectArg<cComponent>(params, 1);
    return component != nullptr ? HandleOf(component->GetOwner()) : 0;
}

Cell AddObjective(Machine& machine, const Cell* params)
{
    cObjectives* objectives = CurrentObjectives();
    // Tested before the allocation below, so no objective is created without a list to take it.
    if (objectives == nullptr)
        return 0;
    const cString name = TextArg(machine, params, 1);
    auto* objective = new cObjective(Arg(params, 2), TextArg(machine, params, 3), TextArg(machine, params, 4),
                                     Arg(params, 5), false);
    objectives->Add(name, objective);
    return 1;
}

Cell GetObjectiveState(Machine& machine, const Cell* params)
{
    cObjectives* objectives = CurrentObjectives();
    cObjective* objective = objectives != nullptr ? objectives->Find(TextArg(machine, params, 1)) : nullptr;
    // A missing mission and an unknown name both answer 0, the same cell as an objective whose
    // state is 0.
    return objective != nullptr ? objective->GetState() : 0;
}

Cell SetObjectiveState(Machine& machine, const Cell* params)
{
    cObjectives* objectives = CurrentObjectives();
    cObjective* objective = objectives != nullptr ? objectives->Find(TextArg(machine, params, 1)) : nullptr;
    if (objective == nullptr)
        return 0;
    // The new state is passed on unchecked; the result 1 only says that the objective was found.
    objective->SetStateProperty(Arg(params, 2));
    return 1;
}

Cell RemoveObjective(Machine& machine, const Cell* params)
{
    cObjectives* objectives = CurrentObjectives();
    if (objectives == nullptr)
        return 0;
    const cString name = TextArg(machine, params, 1);
    // RemoveAt wants an index, hence the search by position instead of Find. The loop returns
    // right after the removal, which shifts the list under i; a second objective of the same name
    // would stay.
    for (int32_t i = 0; i < objectives->GetCount(); ++i)
        if (objectives->GetAt(i)->GetName() == name)
        {
            objectives->RemoveAt(i);
            return 1;
        }
    return 0;
}

Cell EndMission(Machine&, const Cell* params)
{
    // The same walk as in CurrentObjectives, but it stops at the mission, which is what gets
    // ended.
    cGameMode* mode = GetCurrentGameMode();
    cMission* mission = mode != nullptr ? mode->GetMission() : nullptr;
    if (mission == nullptr)
        return 0;
    mission->End(Arg(params, 1));
    return 1;
}

Cell GetDifficulty(Machine&, const Cell*) { return cQVGame::GetInstance()->GetDifficulty(); }

Cell ShowMessage(Machine& machine, const Cell* params)
{
    GetIngameInterface()->ShowObjectiveText(TextArg(machine, params, 1));
    return 1;
}

Cell ShowShortMessage(Machine& machine, const Cell* params)
{
    GetIngameInterface()->AddMessageLine(cWString(TextArg(machine, params, 1).GetText()));
    return 1;
}

// The localised text of the id, narrowed to its low bytes; an id the table lacks is its own text.
cString MessageFormat(const cString& id)
{
    cTextServer* texts = GetTextServer();
    if (texts == nullptr || !texts->HasText(id))
        return id;
    const cWString wide = texts->GetText(id);
    cString narrow;
    for (int32_t i = 0; i < wide.GetLength(); ++i)
    {
        // The append takes a terminated string, so each character travels with its own zero. Only
        // the low byte survives: 0x0041 stays 'A', 0x20AC becomes the byte 0xAC, and 0x0100 has a
        // low byte of 0 and is left out.
        const char byte[2] = {char(uint8_t(wide[i] & 0xFF)), 0};
        if (byte[0] != 0)
            narrow += byte;
    }
    return narrow;
}

// One instance for each number of values, 1 to 4 in slots 61 to 64. Argument 1 is the message id
// and the values follow it, so Count 3 reads arguments 2, 3 and 4; those not pushed read 0.
template <int32_t Count>
Cell ShowShortMessageP(Machine& machine, const Cell* params)
{
    int32_t values[Count];
    for (int32_t i = 0; i < Count; ++i)
        values[i] = Arg(params, 2 + i);
    // The span holds exactly Count values, so a format with more conversions keeps the rest as
    // text: "%d/%d" with the single value 3 gives "3/%d".
    const cString line = FormatScriptMessage(MessageFormat(TextArg(machine, params, 1)), std::span<const int32_t>(values));
    GetIngameInterface()->AddMessageLine(cWString(line.GetText()));
    return 1;
}

Cell PlaySound(Machine& machine, const Cell* params)
{
    GetMissionScreens()->PlaySample(TextArg(machine, params, 1));
    return 1;
}

Cell AddSoundMessage(Machine& machine, const Cell* params)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // The message queue hangs on the current world, so without a world, or with a world that has
    // no queue, the script gets 0.
    if (world == nullptr || world->GetSoundMessages() == nullptr)
        return 0;
    world->GetSoundMessages()->AddMessage(TextArg(machine, params, 1), TextArg(machine, params, 2));
    return 1;
}

Cell ClearSoundMessages(Machine&, const Cell*)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (world == nullptr || world->GetSoundMessages() == nullptr)
        return 0;
    world->GetSoundMessages()->Clear();
    return 1;
}

Cell SetEnabledMessagesNative(Machine&, const Cell* params)
{
    // The cast keeps the bits of a negative cell: -1 arrives as 0xFFFFFFFF.
    SetEnabledMessages(uint32_t(Arg(params, 1)));
    return 1;
}

Cell SetCountDown(Machine&, const Cell* params)
{
    // The panel's count-down takes the whole seconds if there is one; otherwise the world's
    // seconds are set directly. GetCountDown reads the world in either case.
    if (cCountDown* countDown = GetIngameInterface()->GetCountDown())
        countDown->SetCountDown(Arg(params, 1));
    else if (cQVWorld* world = cQVWorld::GetCurrentQVWorld())
        world->SetCountDownSecondsF(float(Arg(params, 1)));
    return 1;
}

Cell GetCountDown(Machine&, const Cell*)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (world == nullptr)
        return 0;
    // Cuts towards zero, so 59.9 reads as 59 and -0.5 as 0.
    const float seconds = std::trunc(world->GetCountDownSecondsF());
    // Converting NaN, an infinity or a float beyond the range of a 32-bit cell is undefined
    // behaviour, so the test must come before the cast. The bound 2.0e9 lies just under the
    // largest cell, 2147483647.
    return std::isfinite(seconds) && std::fabs(seconds) < 2.0e9f ? Cell(seconds) : 0;
}

// Copies the conversion's text literally.
void AppendLiteral(cString& out, const char* from, const char* to)
{
    for (const char* p = from; p < to; ++p)
    {
        const char one[2] = {*p, 0};
        out += one;
    }
}
} // namespace

// Walks the format once and rebuilds each integer conversion as a small specification of its own
// for snprintf; the format as a whole is not handed over. With the value 7, "%03d of %s" gives
// "007 of %s".
cString FormatScriptMessage(const cString& format, std::span<const int32_t> values)
{
    cString out;
    size_t next = 0;
    const char* p = format.GetText();
    while (*p != 0)
    {
        if (*p != '%')
        {
            AppendLiteral(out, p, p + 1);
            ++p;
            continue;
        }
        // A doubled percent sign becomes one and uses up no value.
        if (p[1] == '%')
        {
            out += "%";
            p += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion; widths and precisions of at most two digits.
        const char* start = p++;
        std::string spec = "%";
        while (*p != 0 && std::string("-+ #0").find(*p) != std::string::npos)
            spec += *p++;
        // A third digit is left where it is and then fails as a conversion character, so "%123d"
        // comes out as written.
        for (int32_t digits = 0; *p >= '0' && *p <= '9' && digits < 2; ++digits)
            spec += *p++;
        if (*p == '.')
        {
            spec += *p++;
            for (int32_t digits = 0; *p >= '0' && *p <= '9' && digits < 2; ++digits)
                spec += *p++;
        }
        // Length letters are skipped, not copied into the specification, because the value is
        // passed as a 32-bit integer: "%ld" is formatted as "%d".
        while (*p == 'h' || *p == 'l')
            ++p;
        const char conversion = *p;
        const bool integral = conversion != 0 && std::string("diouxXc").find(conversion) != std::string::npos;
        if (!integral || next >= values.size())
        {
            // Not an integer conversion, or no argument left for it: written as it stands.
            if (conversion != 0)
                ++p;
            // Copied from the start of the conversion and not from spec, so skipped length letters
            // show again. A format that ends in a lone "%" has p on its terminator here: the sign
            // is written and the loop ends.
            AppendLiteral(out, start, p);
            continue;
        }
        ++p;
        spec += conversion;
        // Width and precision stop at 99, so the longest result, 99 digits with a sign or a "0x"
        // prefix, fits with room to spare.
        char buffer[128];
        // The index moves only here, so a conversion written as text uses no value: "%s %d" with 5
        // gives "%s 5".
        std::snprintf(buffer, sizeof buffer, spec.c_str(), values[next++]);
        out += buffer;
    }
    return out;
}

void FillMissionNatives(std::span<Platform::Amx::NativeEntry> table)
{
    // FillSlots sets only the function of an entry and passes over an index outside the span
    // without a report, so the table needs at least 71 entries to receive them all.
    FillSlots(table, {{48, &Recon},
                      {49, &AirStrikeEntity},
                      {50, &AirStrikePos},
                      {51, &Artillery},
                      {52, &GetEntityByComp},
                      {53, &AddObjective},
                      {54, &GetObjectiveState},
                      {55, &SetObjectiveState},
                      {56, &RemoveObjective},
                      {57, &EndMission},
                      {58, &GetDifficulty},
                      {59, &ShowMessage},
                      {60, &ShowShortMessage},
                      {61, &ShowShortMessageP<1>},
                      {62, &ShowShortMessageP<2>},
                      {63, &ShowShortMessageP<3>},
                      {64, &ShowShortMessageP<4>},
                      {65, &PlaySound},
                      {66, &AddSoundMessage},
                      {67, &ClearSoundMessages},
                      {68, &SetEnabledMessagesNative},
                      {69, &SetCountDown},
                      {70, &GetCountDown}});
}
