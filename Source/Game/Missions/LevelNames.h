// cLevelNames: the shown names of weapon and armour levels ("Inf/levels.inf"), one table for the process,
// made on first use (the selection panel's sheet and the army screens share it) and destroyed at exit.
// A level beyond the last name gives the last name; a list without names gives the empty text. Main
// thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Source/Game/Missions/Management.h"

class cLevelNames
{
public:
    // Made from "Inf/levels.inf" on the first call; the exit list destroys it.
    static cLevelNames& Get();
    // Destroys the table, so that the next Get reads the file again (a new data folder).
    static void Forget();

    cString GetWeaponLevelName(int32_t level) const { return m_Texts.GetWeaponLevelText(level); }
    cString GetArmorLevelName(int32_t level) const { return m_Texts.GetArmorLevelText(level); }
    int32_t GetWeaponLevelCount() const { return m_Texts.GetWeaponLevelCount(); }
    int32_t GetArmorLevelCount() const { return m_Texts.GetArmorLevelCount(); }

private:
    cLevelNames() = default;
    cLevelTexts m_Texts;
};
