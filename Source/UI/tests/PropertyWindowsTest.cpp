/*
 * Checks the windows that show an object's properties: the timers window, filled from a scheduler
 * snapshot, and the windows opened for the current selection. Both work on shared state, namely
 * the time manager, the "Selection" group and the window registry, so each test removes what it
 * added and TearDown runs the exit functions. The first test follows one window through repeated
 * presses; the second opens the selection at three sizes and looks at what the registry then
 * holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Editor/PropertyWindow.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/SchedulerDump.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/UI/PropertyWindows.h"

namespace
{
// A timer of its own, counted in the snapshot under its class.
class cTickingEntity : public cEntity
{
public:
    void Tick(float) {}
};

std::vector<std::string> DomainNames(const cSchedulerDump& dump)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < dump.GetVirtualTimeManagerCount(); ++i)
        names.push_back(dump.GetVirtualTimeManager(i)->GetTimeManagerName().GetText());
    return names;
}

bool Holds(const std::vector<std::string>& names, const char* name)
{
    for (const std::string& n : names)
        if (n == name)
            return true;
    return false;
}

class PropertyWindowsTest : public ::testing::Test
{
protected:
    // The windows and the registry go with the exit list, as at the program's end.
    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own clearing, so the group is emptied here as
        // well.
        cObjectGroups::GetInstance()->Clear(cString("Selection"));
        RunAtExitFunctions();
    }
};

TEST_F(PropertyWindowsTest, TheTimersWindowShowsAFreshSnapshotAtEveryPressAndKeepsItsPlaceWhileShown)
{
    // Asking for the window does not make it; only ShowTimersWindow does.
    EXPECT_EQ(GetTimersWindow(), nullptr);
    ShowTimersWindow();
    cHeadlessPropertyWindow* window = GetTimersWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetControlId(), 2021);
    EXPECT_TRUE(window->IsCreated());
    EXPECT_EQ(std::string(window->GetCaption().GetText()), "Timers");
    EXPECT_FALSE(window->GetGridOption(0));
    EXPECT_TRUE(window->GetGridOption(1));
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ((std::vector<int32_t>{window->GetX(), window->GetY(), window->GetWidth(), window->GetHeight()}),
              (std::vector<int32_t>{100, 100, 300, 300}));
    // The window hands out its object as a base pointer, and the cast also proves that it shows a
    // scheduler snapshot.
    auto* dump = dynamic_cast<cSchedulerDump*>(window->GetObject());
    ASSERT_NE(dump, nullptr);
    const std::vector<std::string> domains = DomainNames(*dump);
    for (const char* name : {"GameLogic", "AnimLogic", "GUI", "MPLogic"})
        EXPECT_TRUE(Holds(domains, name)) << name;
    // Kept so that the next press can be checked as exactly one rebuild more, whatever the first
    // one needed.
    const int32_t rebuilds = window->GetRebuildCount();

    // Moved by the user and a timer more: the next press refreshes in place.
    window->Show(true, 400, 50, 250, 200, 0, 0, 0);
    auto* ticking = new cTickingEntity();
    // The frequency of 3.0 serves as the mark by which this timer is found again among the others
    // in the snapshot.
    GetTimeManager()->AddTimer(kGuiDomain, 3.0f, 0, ticking, &cTickingEntity::Tick);
    // A timer waits for its group's first firing before it is counted.
    GetTimeManager()->FindOrCreateDomain(cString(kGuiDomain))->Update(1.0f);
    ShowTimersWindow();
    EXPECT_EQ(GetTimersWindow(), window);
    EXPECT_EQ(window->GetObject(), dump) << "one snapshot, refilled";
    EXPECT_EQ(window->GetRebuildCount(), rebuilds + 1);
    EXPECT_EQ((std::vector<int32_t>{window->GetX(), window->GetY(), window->GetWidth(), window->GetHeight()}),
              (std::vector<int32_t>{400, 50, 250, 200}));
    int32_t counted = 0;
    // Walks domain, target class and timer group, and adds up the timers of frequency 3.0 in the
    // GUI domain. The snapshot is refilled on each press, so its parts are fetched anew here and
    // not kept from before.
    for (int32_t d = 0; d < dump->GetVirtualTimeManagerCount(); ++d)
        if (dump->GetVirtualTimeManager(d)->GetTimeManagerName() == kGuiDomain)
            for (int32_t c = 0; c < dump->GetVirtualTimeManager(d)->GetTargetClassCount(); ++c)
            {
                const cTargetClassDump* target = dump->GetVirtualTimeManager(d)->GetTargetClass(c);
                for (int32_t g = 0; g < target->GetTimerGroupCount(); ++g)
                    if (target->GetTimerGroup(g)->GetFrequency() == 3.0f)
                        counted += target->GetTimerGroup(g)->GetNumber();
            }
    EXPECT_EQ(counted, 1);
    // The timer was given the bare entity pointer, so it is removed before the entity is deleted.
    GetTimeManager()->RemoveTimers(ticking);
    ticking->Delete();

    // Closed, the next press shows it at its place again.
    window->Show(false, 0, 0, 0, 0, 0, 0, 0);
    ShowTimersWindow();
    EXPECT_TRUE(window->IsVisible());
    // Reopening goes to the default place: neither the 400, 50 it was moved to nor the zeros
    // passed when it was closed are kept.
    EXPECT_EQ((std::vector<int32_t>{window->GetX(), window->GetY()}), (std::vector<int32_t>{100, 100}));
}

TEST_F(PropertyWindowsTest, TheSelectionOpensOneWindowForOneEntityAndOneEditorForSeveral)
{
    struct tCase
    {
        int32_t selected;
        int32_t windows;
        int32_t editors;
    };
    // No entity opens nothing, one opens a window of its own, and three share one editor and open
    // no single windows.
    for (const tCase& c : {tCase{0, 0, 0}, tCase{1, 1, 0}, tCase{3, 0, 1}})
    {
        SCOPED_TRACE(c.selected);
        std::vector<cEntity*> entities;
        for (int32_t i = 0; i < c.selected; ++i)
        {
            entities.push_back(new cEntity());
            entities.back()->SetName(cString(("unit" + std::to_string(i)).c_str()));
            cObjectGroups::GetInstance()->Add(cString("Selection"), entities.back());
        }
        // Not an entity: never shown.
        auto* other = new cSelectorItem(cString("NotAnEntity"));
        // This makes the group one larger than the number of entities. With one entity it holds
        // two members and still has to open the single window, so the choice must rest on entities
        // and not on group size.
        cObjectGroups::GetInstance()->Add(cString("Selection"), other);
        OpenSelectionPropertyWindow();
        cPropertyWindowRegistry* registry = GetDoubleListSingleton();
        ASSERT_EQ(registry->GetWindowCount(), c.windows);
        ASSERT_EQ(registry->GetEditorCount(), c.editors);
        if (c.windows == 1)
        {
            EXPECT_EQ(registry->GetWindow(0)->GetObject(), entities[0]);
            EXPECT_EQ(std::string(registry->GetWindow(0)->GetCaption().GetText()), "unit0");
            EXPECT_TRUE(registry->GetWindow(0)->IsVisible());
        }
        if (c.editors == 1)
        {
            // Three and not four: the selector item is left out.
            ASSERT_EQ(registry->GetEditor(0)->Objects.size(), 3u);
            EXPECT_TRUE(registry->GetEditor(0)->Name.IsEmpty());
        }
        // The group is emptied before its members are deleted, so that it does not hold on to dead
        // objects.
        cObjectGroups::GetInstance()->Clear(cString("Selection"));
        for (cEntity* entity : entities)
            entity->Delete();
        other->Delete();
        // An object that dies leaves its window showing nothing.
        if (c.windows == 1)
        {
            // The window itself stays in the registry, and only its object becomes null, so code
            // that walks the registry has to expect a null object.
            EXPECT_EQ(registry->GetWindow(0)->GetObject(), nullptr);
        }
        // The counts above are totals, so each case has to start from an empty registry.
        registry->Clear();
    }
}
} // namespace
