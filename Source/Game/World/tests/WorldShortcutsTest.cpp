// The in-game shortcut screen's script actions are bound by every level load, a saved game's among them,
// which starts no play.
#include <gtest/gtest.h>

#include <string>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/World/LevelScriptEntity.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace
{
using WorldShortcuts = WorldTest::cSampleLevelTest;

TEST_F(WorldShortcuts, EveryLevelLoadBindsEachScriptShortcutOnce)
{
    // The screen belongs to the interface, not to a level, so the pointer taken here serves after
    // both loads.
    cVitrelScreen* shortCuts = GetInterfaceRoot()->FindScreen(cString("ShortCuts"));
    ASSERT_NE(shortCuts, nullptr);
    // The second load is the real check: a load that added its handler to the first one's would
    // give a count of 2.
    for (int32_t load = 0; load < 2; ++load)
        ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    int32_t bound = 0;
    cVitrelShortcutTable& table = shortCuts->GetShortcuts();
    for (int32_t i = 0; i < table.GetCount(); ++i)
    {
        const std::string name = table.GetAt(i)->GetName().GetText();
        if (name != kShortcutToggleScript && name != kShortcutTestEvent && name != kShortcutTestEvent2)
            continue;
        ++bound;
        EXPECT_EQ(table.GetAt(i)->GetHandlers().GetCount(), 1) << name;
    }
    // Without this count the loop would pass with no shortcut bound at all.
    EXPECT_EQ(bound, 3);
    Game()->DestroyWorld();
}
} // namespace
