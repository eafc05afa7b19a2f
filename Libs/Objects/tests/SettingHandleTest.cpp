/*
 * Checks setting handles: constants that name a setting by section and key and carry its default,
 * levels, comment and range. Get reads through to the store and falls back to the default, Set and
 * Register hand back the stored setting, and Provide fills a gap. The tests change the store
 * behind the handle's back and then look at what the handle makes of it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "InfTestSupport.h"
#include "WorkFolderTestSupport.h"
#include "Libs/Objects/SettingHandle.h"
#include "Libs/Objects/Settings.h"

using InfTest::Std;

namespace
{
// This handle has a comment and a range of 0 to 100; kFree leaves out both, so the two cover the
// optional parts.
constexpr cNumberSettingHandle kLimit{"GameLogic/Test", "Limit",       40.0f, eSettingView::Developer,
                                      eSettingStorage::Global, "kept", 0.0f,  100.0f};
constexpr cNumberSettingHandle kFree{"GameLogic/Test", "Free", -3.0f, eSettingView::User, eSettingStorage::Local};
constexpr cTextSettingHandle kFolder{"Script", "SourcePath", "scripts\\", eSettingView::Developer,
                                     eSettingStorage::Local, kStringSettingDir};

// The store is fresh in every test: the exit list runs after each.
class SettingHandleTest : public WorkFolderTest::cWorkFolderTest
{
protected:
    cSettings& Store() { return *GetSettings(); }
};

TEST_F(SettingHandleTest, ReadsGiveTheDefaultUntilTheStoreHoldsANumberAndMakeNothing)
{
    EXPECT_EQ(kLimit.Get(), 40.0f);
    EXPECT_EQ(Std(kFolder.Get()), "scripts\\");
    EXPECT_EQ(Store().GetCount(), 0);

    // A text where a number belongs (a settings file may hold one) is no number.
    Store().AddStringSetting("gamelogic\\test\\", "limit", "12", 0, 0, kStringSettingPlain);
    // The text "12" would be a number within the range, yet the default comes back: text is not
    // parsed. The differently spelled section and key still address this handle's setting.
    EXPECT_EQ(kLimit.Get(), 40.0f);
    Store().AddNumberSetting("Script", "SourcePath", 5.0f, 0, 0);
    EXPECT_EQ(Std(kFolder.Get()), "scripts\\");
}

TEST_F(SettingHandleTest, StoredNumbersAreKeptWithinTheRange)
{
    struct Case
    {
        const cNumberSettingHandle& handle;
        float stored;
        float read;
    };
    // Both bounds are allowed values, and infinity is clamped like other numbers. NaN has no
    // nearest bound, so it reads as the default, even for the handle without a range.
    const Case kCases[] = {
        {kLimit, 30.0f, 30.0f},
        {kLimit, 0.0f, 0.0f},
        {kLimit, -1.0f, 0.0f},
        {kLimit, 100.0f, 100.0f},
        {kLimit, 1e30f, 100.0f},
        {kLimit, -INFINITY, 0.0f},
        {kLimit, NAN, 40.0f},
        {kFree, -1e30f, -1e30f},
        {kFree, NAN, -3.0f},
    };
    for (const Case& c : kCases)
    {
        // Writing through the store bypasses the handle, so the clamping seen here happens on
        // reading.
        Store().SetNumber(c.handle.GetSection(), c.handle.GetKey(), c.stored, 0, 0);
        EXPECT_EQ(c.handle.Get(), c.read) << c.handle.GetKey() << " " << c.stored;
    }
    // Set clamps before it stores: the setting itself holds 100, not 250.
    EXPECT_EQ(kLimit.Set(250.0f).GetValue(), 100.0f);
}

TEST_F(SettingHandleTest, RegisterKeepsAFoundValueAndGivesItTheHandlesLevelsAndComment)
{
    cNumberSetting& made = kLimit.Register();
    EXPECT_EQ(made.GetValue(), 40.0f);
    EXPECT_EQ(Store().FindSetting("GameLogic/Test", "Limit"), &made);

    // Value and levels are all moved away from the handle's own, so the second Register shows
    // which of them it restores: the levels, but not the value.
    made.SetValue(7.0f);
    made.SetViewState(kSettingNotVisible);
    made.SetLocalState(kSettingLocal);
    cNumberSetting& again = kLimit.Register();
    EXPECT_EQ(&again, &made);
    EXPECT_EQ(again.GetValue(), 7.0f);
    EXPECT_EQ(again.GetViewState(), kSettingDeveloper);
    EXPECT_EQ(again.GetLocalState(), kSettingGlobal);
    EXPECT_EQ(Std(again.GetComment()), "kept");

    // No comment of its own: the one a settings file gave stays.
    kFree.Register().SetComment("from the file");
    EXPECT_EQ(Std(kFree.Register().GetComment()), "from the file");

    // Provide makes only what is missing: a found setting keeps the levels a settings file gave it.
    made.SetViewState(kSettingUser);
    kLimit.Provide();
    EXPECT_EQ(made.GetViewState(), kSettingUser);
    EXPECT_EQ(Store().FindSetting("Script", "SourcePath"), nullptr);
    kFolder.Provide();
    ASSERT_NE(Store().FindSetting("Script", "SourcePath"), nullptr);

    // The handle's string kind decides the class that is made, here the one for folders.
    cStringSetting& folder = kFolder.Register();
    EXPECT_NE(dynamic_cast<cStringSettingDir*>(&folder), nullptr);
    EXPECT_EQ(Std(folder.GetValue()), "scripts\\");
    EXPECT_EQ(Std(kFolder.Set("other\\").GetValue()), "other\\");
    EXPECT_EQ(Std(kFolder.Get()), "other\\");
}
} // namespace
