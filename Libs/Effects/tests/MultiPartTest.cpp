/*
 * Checks the two parts that contain something else: a group runs child parts inside its own time
 * window, and a multi-effect names other templates and nests live effects of them. A name resolves
 * to a template that already exists, so the tests create templates before the entries that refer
 * to them. StartEffect then builds the live tree, leaving out entries that are unresolved or would
 * lead back to the part itself. Debug output is collected in m_Reports, where the report about
 * such a cycle is looked up.
 */
#include <gtest/gtest.h>

#include <string>

#include "Libs/Effects/SEMulti.h"
#include "Libs/Effects/SEPlane.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Platform/System/DebugOutput.h"

using namespace EffectsTest;

class MultiParts : public cEffectsFixture
{
protected:
    void SetUp() override
    {
        cEffectsFixture::SetUp();
        // A lambda without captures converts to a plain function pointer, so the fixture has to
        // travel as the context argument.
        m_PreviousSink = Platform::SetDebugOutputSink(
            [](const char* text, void* context) { static_cast<MultiParts*>(context)->m_Reports += text; }, this,
            &m_PreviousContext);
    }
    void TearDown() override
    {
        // Sink and context go back together, because the context installed in SetUp points at this
        // fixture.
        Platform::SetDebugOutputSink(m_PreviousSink, m_PreviousContext);
        cEffectsFixture::TearDown();
    }
    cEffectSystemBase* Template(const char* name)
    {
        auto* base = new cEffectSystemBase();
        base->SetName(cString(name));
        base->SetDuration({10.0f, 10.0f});
        m_System->AddEffectBase(base);
        return base;
    }
    // A multi-effect part of the template nesting the named effects.
    static cSEBMultiEffect* Nest(cEffectSystemBase* base, std::initializer_list<const char*> names)
    {
        auto* multi = new cSEBMultiEffect();
        for (const char* name : names)
        {
            auto* entry = new cMultiEffectEnum();
            entry->SetName(cString(name));
            // Index -1 appends, so the entries keep the order of the names and can be addressed by
            // index.
            multi->InsertEffect(entry, -1);
        }
        base->AddSubEffectBase(multi, -1);
        return multi;
    }
    void Drop(cEffectSystemEffect* effect)
    {
        m_System->RemoveEffect(effect);
        effect->Destroy();
    }

    Platform::DebugOutputSink m_PreviousSink = nullptr;
    void* m_PreviousContext = nullptr;
    std::string m_Reports;
};

TEST_F(MultiParts, AGroupRunsItsChildrenInsideItsOwnWindow)
{
    cEffectSystemBase* base = Template("Group");
    auto* group = new cSEBMultiSubEffect();
    group->SetDuration({0.0f, 0.5f});
    auto* child = new cSEBSprite();
    child->SetDuration({0.5f, 1.0f});
    group->InsertSubEffectBase(child, -1);
    base->AddSubEffectBase(group, -1);
    cEffectSystemEffect* effect = StartEffect(base);
    // The cast relies on the group being the template's first part.
    auto& live = *static_cast<cSEMultiSubEffect*>(effect->GetSubEffectAt(0));
    ASSERT_EQ(live.GetChildCount(), 1);
    cSubEffect& sprite = *live.GetChildAt(0);
    struct Case
    {
        float seconds; // of the 10 s effect; the group covers 0..5 s, the child its second half
        bool shown;
        float childTime;
    };
    // At 1 s the group's local time is 0.2, before the child's window of 0.5 to 1. At 3.75 s it is
    // 0.75, which the child maps to (0.75 - 0.5) / 0.5 = 0.5. At 7 s the group's own window is
    // over.
    for (const Case& c : {Case{1.0f, false, 0.0f}, Case{3.75f, true, 0.5f}, Case{7.0f, false, 0.0f}})
    {
        SCOPED_TRACE(c.seconds);
        effect->Update(c.seconds, 0xFFFFFFFFu, 1.0f);
        // Past the group's window the group itself is out, so its children are neither run nor drawn.
        EXPECT_EQ(live.IsShown() && sprite.IsShown(), c.shown);
        // The child's time is compared just for the row that shows it, since a hidden child is not
        // run.
        if (c.shown)
        {
            EXPECT_NEAR(sprite.GetLastLocalTime(), c.childTime, 1e-4f);
        }
    }
    // A group cannot hold itself.
    group->InsertSubEffectBase(group, -1);
    EXPECT_EQ(group->GetSubEffectBaseCount(), 1);
    Drop(effect);
}

TEST_F(MultiParts, EntriesNestTheirEffectsOwnedByTheirSubEffect)
{
    cEffectSystemBase* inner = Template("Inner");
    inner->AddSubEffectBase(new cSEBSprite(), -1);
    cEffectSystemBase* outer = Template("Outer");
    // There is no template named "Empty", and "inner" differs from "Inner" in case, so one of the
    // three entries can nest.
    cSEBMultiEffect* multi = Nest(outer, {"Inner", "Empty", "inner"}); // resolved by exact name only
    multi->SetDuration({0.5f, 1.0f});
    // The window is put in order and held to 0..1, which turns (1.5, 0.25) into (0.25, 1).
    multi->GetEffectAt(0)->SetDuration({1.5f, 0.25f});
    EXPECT_EQ(multi->GetEffectAt(0)->GetDuration(), tVec2(0.25f, 1.0f));
    EXPECT_EQ(multi->GetEffectAt(1)->GetResolved(), nullptr);
    cEffectSystemEffect* effect = StartEffect(outer);
    auto& live = *static_cast<cSEMultiEffect*>(effect->GetSubEffectAt(0));
    ASSERT_EQ(live.GetNestedCount(), 1);
    // The nested effect runs on a scale of 0 to 1 and not on the 10 s of its template.
    EXPECT_EQ(live.GetNestedAt(0)->GetDuration(), 1.0f);
    EXPECT_EQ(m_System->GetLiveEffects().GetCount(), 1); // the nested one is the part's, not the server's
    // The nested effect does not count as live for its template either.
    EXPECT_EQ(inner->GetLiveCount(), 0);
    // 9 s of 10 s is 0.9, and (0.9 - 0.5) / 0.5 gives 0.8. The second mapping through the same
    // window gives (0.8 - 0.5) / 0.5 = 0.6.
    effect->Update(9.0f, 0xFFFFFFFFu, 1.0f); // 0.8 of the window (0.5, 1)...
    EXPECT_NEAR(live.GetLastNestedTime(), 0.6f, 1e-4f); // ...mapped through it once more
    effect->Stop(); // not passed on
    EXPECT_FALSE(live.GetNestedAt(0)->IsStopRequested());
    Drop(effect);
}

TEST_F(MultiParts, NoEffectIsNestedIntoItself)
{
    struct Case
    {
        const char* what;
        int steps; // templates in the ring
    };
    for (const Case& c : {Case{"self", 1}, Case{"two-step cycle", 2}, Case{"three-step cycle", 3}})
    {
        SCOPED_TRACE(c.what);
        // The rounds reuse the names A to C, so the earlier templates have to go before a name may
        // resolve to this round's.
        m_System->ClearEffectBases();
        m_Reports.clear();
        const char* names[] = {"A", "B", "C"};
        cEffectSystemBase* bases[3] = {};
        for (int i = 0; i < c.steps; ++i)
            bases[i] = Template(names[i]);
        // A second loop, because the templates named here have to exist first. Each one nests its
        // successor and the last one nests A; with a single step A names itself.
        for (int i = 0; i < c.steps; ++i)
            Nest(bases[i], {names[(i + 1) % c.steps]});
        cEffectSystemEffect* effect = StartEffect(bases[0]);
        // An entry whose effect leads back to the multi-effect is left out, so a ring nests nothing.
        int32_t depth = 0;
        // Follows the first nested effect downwards and counts the effects passed, the outermost
        // included. A depth of 1 therefore means that nothing was nested.
        for (cEffect* at = effect; at != nullptr; ++depth)
        {
            auto* live = static_cast<cSEMultiEffect*>(static_cast<cEffectSystemEffect*>(at)->GetSubEffectAt(0));
            at = live->GetNestedCount() > 0 ? live->GetNestedAt(0) : nullptr;
        }
        EXPECT_EQ(depth, 1);
        EXPECT_NE(m_Reports.find("would hold this part again"), std::string::npos);
        // Later reports are appended, so an unchanged length shows that the second start stayed
        // silent.
        const size_t reports = m_Reports.size();
        cEffectSystemEffect* again = StartEffect(bases[0]);
        EXPECT_EQ(m_Reports.size(), reports); // once per template
        Drop(again);
        // A multi-effect part with nothing nested still has to get through an update and a render.
        effect->Update(1.0f, 0xFFFFFFFFu, 1.0f);
        effect->Render();
        Drop(effect);
    }
}

TEST_F(MultiParts, AMultiEffectInsideAGroupCountsAsTheTemplatesOwn)
{
    cEffectSystemBase* base = Template("Deep");
    auto* group = new cSEBMultiSubEffect();
    auto* multi = new cSEBMultiEffect();
    auto* entry = new cMultiEffectEnum();
    entry->SetName(cString("Deep"));
    multi->InsertEffect(entry, -1);
    group->InsertSubEffectBase(multi, -1);
    base->AddSubEffectBase(group, -1);
    // The search for the part looks inside groups too. Without that, "Deep" would not be
    // recognized as leading back to this multi-effect.
    EXPECT_TRUE(base->References(multi));
    cEffectSystemEffect* effect = StartEffect(base);
    auto& live = *static_cast<cSEMultiSubEffect*>(effect->GetSubEffectAt(0));
    // The multi-effect itself still becomes a live child of the group; its entry alone is left
    // out.
    EXPECT_EQ(static_cast<cSEMultiEffect*>(live.GetChildAt(0))->GetNestedCount(), 0);
    Drop(effect);
}

TEST_F(MultiParts, NamesInTheFileResolveToTemplatesReadBefore)
{
    m_System->LoadEffectFile(cString((std::string(QV_TEST_DATA_DIR) + "/MultiChains.fx").c_str()));
    ASSERT_EQ(m_System->GetEffectBaseCount(), 2);
    // The templates keep the order of the file, with Spark before Burst. That order decides which
    // of the two can name the other.
    auto* spark = static_cast<cEffectSystemBase*>(m_System->GetEffectBaseAt(0));
    auto* burst = static_cast<cEffectSystemBase*>(m_System->GetEffectBaseAt(1));
    // The kind of part depends on the file, so the cast is checked and a wrong kind stops the test
    // at the assertion.
    auto* forward = dynamic_cast<cSEBMultiEffect*>(spark->GetSubEffectBaseAt(1));
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(forward->GetEffectAt(0)->GetResolved(), nullptr); // "Burst" came later in the file
    EXPECT_EQ(forward->GetEffectAt(0)->GetDuration(), tVec2(0.0f, 1.0f));
    auto* group = dynamic_cast<cSEBMultiSubEffect*>(burst->GetSubEffectBaseAt(0));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetSubEffectBaseCount(), 2); // the stray entry is no part
    auto* back = dynamic_cast<cSEBMultiEffect*>(group->GetSubEffectBaseAt(1));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetEffectCount(), 2); // the plane is no entry
    EXPECT_EQ(back->GetEffectAt(0)->GetResolved(), spark);
    // Burst nests Spark inside its group; Spark's forward entry never resolved, so the chain ends.
    cEffectSystemEffect* effect = StartEffect(burst);
    // The four frames fall at 0, 0.6, 1.2 and 1.8 s, so the nested chain is updated and drawn at
    // several times.
    for (int i = 0; i < 4; ++i)
    {
        m_System->Update(0.6f * float(i));
        m_System->Render();
    }
    auto& live = *static_cast<cSEMultiSubEffect*>(effect->GetSubEffectAt(0));
    // The part has two entries, of which one nests an effect.
    EXPECT_EQ(static_cast<cSEMultiEffect*>(live.GetChildAt(1))->GetNestedCount(), 1);
    Drop(effect);
}
