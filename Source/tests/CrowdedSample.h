// The sample level with more riflemen: red ones (team 2) south of the river bend and blue ones (team 3) north
// of it, in rows of ten, each ordered to walk towards the other side, so that they meet and fight.
#pragma once

#include <string>
#include <utility>

namespace CrowdedSample
{
// One rifleman's section, as the level editor writes it (without a reference number: nothing names it).
inline std::string RiflemanSection(int index, bool red)
{
    const int column = (index / 2) % 10;
    const int row = (index / 2) / 10;
    const float x = 20.0f + 8.0f * float(column);
    const float y = red ? 76.0f - 2.0f * float(row) : 122.0f - 2.0f * float(row);
    const float towards = red ? 96.0f : 100.0f;
    std::string s = "[: cSoldier]\r\n{\r\n";
    s += "\tStringID = \"crowd" + std::to_string(index) + "\"\r\n";
    s += "\tEntityBaseName = Rifleman\r\n\tName = Rifleman\r\n\tOverrideModelName = \"\"\r\n\tActive = 1\r\n";
    s += "\tPos = " + std::to_string(x) + ", " + std::to_string(y) + ", 0\r\n";
    s += red ? "\tRot = 0, 0, 0.70710678, 0.70710678\r\n" : "\tRot = 0, 0, -0.70710678, 0.70710678\r\n";
    s += "\tScale = 1, 1, 1\r\n\tEditorHierarchyPath = \"\"\r\n\r\n";
    s += "\t[ComponentArray *]\r\n\t{\r\n\t\t[: cUnitCommandExecutor]\r\n\t\t{\r\n\t\t\tRefreshFrequency = 10\r\n";
    s += "\t\t\t[State_ : cSTATE_StandBy]\r\n\t\t\t{\r\n\t\t\t}\r\n\t\t\t[Queue *]\r\n\t\t\t{\r\n";
    s += "\t\t\t\t[: cCmdStop]\r\n\t\t\t\t{\r\n\t\t\t\t\tMessage = 1\r\n\t\t\t\t\tQueuing = 4\r\n\t\t\t\t\tProcessed = 1\r\n"
         "\t\t\t\t}\r\n";
    s += "\t\t\t\t[: cCmdMove]\r\n\t\t\t\t{\r\n\t\t\t\t\tMessage = 2\r\n\t\t\t\t\tQueuing = 2\r\n";
    s += "\t\t\t\t\tPos = " + std::to_string(x) + ", " + std::to_string(towards) + ", 0\r\n";
    s += "\t\t\t\t\tMovementGroupSize = 1\r\n\t\t\t\t}\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n";
    s += red ? "\tTeam = 2\r\n\tSquadName = \"RedRifles\"\r\n" : "\tTeam = 3\r\n\tSquadName = \"BlueRifles\"\r\n";
    s += "}\r\n";
    return s;
}

// The crowd's blue riflemen 8 m before the red ones (38 m south of their own rows), in one another's reach
// from the start.
inline std::string InContact(std::string level)
{
    const std::string blue = "\tRot = 0, 0, -0.70710678, 0.70710678\r\n";
    for (size_t at = level.find(blue); at != std::string::npos; at = level.find(blue, at + 1))
    {
        // The place is the line before: "\tPos = x, y, 0\r\n".
        const size_t comma = level.find(", ", level.rfind("\tPos = ", at));
        const size_t end = level.find(", ", comma + 2);
        const float y = std::stof(level.substr(comma + 2, end - comma - 2)) - 38.0f;
        level.replace(comma + 2, end - comma - 2, std::to_string(y));
    }
    return level;
}

// The crowd's red riflemen on team `red` and the blue ones on team `blue` (2 and 3 as written).
inline std::string OnTeams(std::string level, int red, int blue)
{
    const std::pair<std::string, std::string> teams[] = {
        {"\tTeam = 2\r\n\tSquadName = \"RedRifles\"", "\tTeam = " + std::to_string(red) + "\r\n\tSquadName = \"RedRifles\""},
        {"\tTeam = 3\r\n\tSquadName = \"BlueRifles\"", "\tTeam = " + std::to_string(blue) + "\r\n\tSquadName = \"BlueRifles\""}};
    for (const auto& [from, to] : teams)
        for (size_t at = level.find(from); at != std::string::npos; at = level.find(from, at + to.size()))
            level.replace(at, from.size(), to);
    return level;
}

// The sample level's text with `extra` riflemen appended, half of them red and half blue.
inline std::string WithRiflemen(const std::string& sampleLevel, int extra)
{
    std::string level = sampleLevel;
    for (int i = 0; i < extra; ++i)
        level += RiflemanSection(i, i % 2 == 0);
    return level;
}
} // namespace CrowdedSample
