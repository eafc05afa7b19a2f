// The behaviour selector with its lights and click areas, and the compass, on the sample's layout.
#include "Source/UI/LedSelector.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Libs/Objects/MessageRouter.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/Viewport.h"
#include "Source/UI/tests/HudPanelsFixture.h"

namespace
{
// Counts the selector's message 42.
class cChoiceEar : public cReferencedObject
{
public:
    explicit cChoiceEar(cLedSelector* selector)
    {
        // Filtering by sender as well as type keeps the messages of other selectors out of the
        // count.
        GetMessageManager()->AddListener(cMessageListener::Make<&cChoiceEar::Heard>(
            this, cMessageListener::kFilterSenderAndType, selector,
            int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()), cLedSelector::kMsgValueChosen));
    }
    // Ears live on the stack for one row or the end of a test, so the listener, which was made
    // with this, is taken back here.
    ~cChoiceEar() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cChoiceEar::Heard>()); }
    void Heard(cRoutedMessage*) { ++count; }
    int count = 0;
};

class LedSelectorTest : public HudPanelsFixture
{
protected:
    // Gives one digit for each of the three lights, light 0 first: "010" means that only _Led1
    // shows "Value1". A light with another picture counts as 0.
    static std::string Leds(const char* name)
    {
        std::string lit;
        for (int i = 0; i < 3; ++i)
            lit += Picture(std::string(name) + "_Led" + std::to_string(i)) == "Value1" ? '1' : '0';
        return lit;
    }
};

TEST_F(LedSelectorTest, EachOfTheElevenClickAreasChoosesItsValueLightsItAloneAndTellsOnce)
{
    struct sCase
    {
        // The digit in the name is the value and its repeats tell the areas of one value apart:
        // ClickArea222 is the third area of value 2. Values 0, 1 and 2 have 4 + 3 + 4 = 11 areas.
        const char* area;
        int32_t value;
        const char* leds;
    };
    const sCase cases[] = {
        {"FiringBehaviour_ClickArea0", 0, "100"},    {"FiringBehaviour_ClickArea00", 0, "100"},
        {"FiringBehaviour_ClickArea000", 0, "100"},  {"FiringBehaviour_ClickArea0000", 0, "100"},
        {"FiringBehaviour_ClickArea1", 1, "010"},    {"FiringBehaviour_ClickArea11", 1, "010"},
        {"FiringBehaviour_ClickArea111", 1, "010"},  {"FiringBehaviour_ClickArea2", 2, "001"},
        {"FiringBehaviour_ClickArea22", 2, "001"},   {"FiringBehaviour_ClickArea222", 2, "001"},
        {"FiringBehaviour_ClickArea2222", 2, "001"},
    };
    cLedSelector selector(cString("FiringBehaviour"), 3);
    EXPECT_EQ(Widget("FiringBehaviour_ClickArea1111"), nullptr) << "value 1 has three areas only";
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.area);
        // Value -1 puts out all the lights without telling, so a row whose area chooses the same
        // value as the row before still has something to change.
        selector.SetValue(-1, true, false);
        cChoiceEar ear(&selector);
        ASSERT_NE(Widget(c.area), nullptr);
        Widget(c.area)->GetEvents().FireEventToListeners(cLedSelector::kEventLeftPressed);
        EXPECT_EQ(selector.GetValue(), c.value);
        EXPECT_EQ(Leds("FiringBehaviour"), c.leds);
        EXPECT_EQ(Picture("FiringBehaviour"), "Value" + std::to_string(c.value));
        EXPECT_EQ(ear.count, 1);
    }
    // Another event of an area and the other selector's areas choose nothing.
    cChoiceEar ear(&selector);
    // The last row left the value at 2, which is also this area's value, so here it is the ear's
    // count that shows the event was ignored. The other selector's area stands for 0 and would
    // change the value.
    Widget("FiringBehaviour_ClickArea2")->GetEvents().FireEventToListeners(cLedSelector::kEventLeftPressed + 1);
    Widget("MovementBehaviour_ClickArea0")->GetEvents().FireEventToListeners(cLedSelector::kEventLeftPressed);
    EXPECT_EQ(selector.GetValue(), 2);
    EXPECT_EQ(ear.count, 0);
}

TEST_F(LedSelectorTest, SetValueShowsThePictureAndLightsOnlyWhenAskedAndTellsOnlyWhenAsked)
{
    struct sCase
    {
        // The values in range are 0 to 2, but -1 and 3 are taken as they come: GetValue returns
        // them and the picture becomes "Value-1" or "Value3", while no light matches and all go
        // out.
        int32_t value;
        bool leds, notify;
        const char* picture;
        const char* lit;
        int heard;
    };
    // Each row starts from value 1 with its light on.
    const sCase cases[] = {
        {-1, true, false, "Value-1", "000", 0}, {2, false, false, "Value2", "010", 0},
        {3, true, false, "Value3", "000", 0},   {0, true, true, "Value0", "100", 1},
        {2, false, true, "Value2", "010", 1},
    };
    cLedSelector selector(cString("MovementBehaviour"), 3);
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        selector.SetValue(1, true, false);
        cChoiceEar ear(&selector);
        // Without leds the lights keep the state set just above, so value 2 shows "Value2" beside
        // "010".
        selector.SetValue(c.value, c.leds, c.notify);
        EXPECT_EQ(selector.GetValue(), c.value);
        EXPECT_EQ(Picture("MovementBehaviour"), c.picture);
        EXPECT_EQ(Leds("MovementBehaviour"), c.lit);
        EXPECT_EQ(ear.count, c.heard);
    }
}

TEST_F(LedSelectorTest, SetLedOutsideTheValuesChangesNothingAndInsideOnlyThatLight)
{
    struct sCase
    {
        int32_t index;
        const char* lit;
    };
    const sCase cases[] = {{-1, "000"}, {3, "000"}, {100, "000"}, {0, "100"}, {2, "001"}};
    cLedSelector selector(cString("FiringBehaviour"), 3);
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.index);
        selector.SetValue(2, true, false);
        // Puts out the only light by hand, so that all three are dark while value and picture stay
        // at 2. An index out of range must then leave "000", and index 2 must give "001" again.
        selector.SetLed(2, 0);
        selector.SetLed(c.index, 1);
        EXPECT_EQ(Leds("FiringBehaviour"), c.lit);
        EXPECT_EQ(selector.GetValue(), 2);
        EXPECT_EQ(Picture("FiringBehaviour"), "Value2");
    }
}

TEST_F(LedSelectorTest, DisablingMakesEveryAreaIgnoreTheMouseAndResetsTheValueButNotThePicture)
{
    cLedSelector selector(cString("FiringBehaviour"), 3);
    selector.SetValue(2, true, false);
    // From here the value and the display differ: GetValue gives 0, while the picture and the
    // light are still those of 2.
    selector.SetEnabled(false);
    EXPECT_EQ(selector.GetValue(), 0);
    EXPECT_EQ(Picture("FiringBehaviour"), "Value2");
    EXPECT_EQ(Leds("FiringBehaviour"), "001");
    // Counted because the loop would pass without checking anything if ClickAreaNames gave no
    // names.
    int areas = 0;
    for (int32_t value = 0; value < 3; ++value)
        for (const cString& area : selector.ClickAreaNames(value))
        {
            ASSERT_NE(Widget(area.GetText()), nullptr) << area.GetText();
            EXPECT_FALSE(Widget(area.GetText())->IsEnabled()) << area.GetText();
            ++areas;
        }
    EXPECT_EQ(areas, 11);
    EXPECT_TRUE(Widget("MovementBehaviour_ClickArea0")->IsEnabled()) << "the other selector's";
    selector.SetEnabled(true);
    EXPECT_TRUE(Widget("FiringBehaviour_ClickArea2222")->IsEnabled());
}

TEST_F(LedSelectorTest, AGoneSelectorLeavesNoHandlerOnItsAreas)
{
    // The area may carry handlers of others, so counts are compared with this one instead of with
    // fixed numbers.
    const int32_t before = Widget("FiringBehaviour_ClickArea111")->GetEvents().GetCount();
    {
        cLedSelector selector(cString("FiringBehaviour"), 3);
        EXPECT_EQ(Widget("FiringBehaviour_ClickArea111")->GetEvents().GetCount(), before + 1);
    }
    EXPECT_EQ(Widget("FiringBehaviour_ClickArea111")->GetEvents().GetCount(), before);
    // The selector is destroyed by now; a handler left behind would be called on a dead object.
    Widget("FiringBehaviour_ClickArea111")->GetEvents().FireEventToListeners(cLedSelector::kEventLeftPressed);
}

// The needle turns by the heading of the view's centre against the level's compass; a view straight down
// has no heading and leaves it.
TEST_F(LedSelectorTest, TheCompassFollowsTheViewsHeadingAndStaysWhileTheViewLooksStraightDown)
{
    struct sCase
    {
        const char* what;
        tVec3 eye, target;
        bool turns;
        // Looking north, dy = 20 and dx = 0 give a heading of 90 degrees; 90 + 180 = 270 wraps to
        // -90, and the needle gets 90. Looking east, 0 + 180 wraps to -180, hence 180 and not
        // -180. Looking south, -90 + 180 = 90 gives -90.
        float degrees;
    };
    // heading = atan2(dy, dx); a = wrap(heading + pi); the needle is turned by -a.
    const sCase cases[] = {
        {"looking north (+y)", {0.0f, -20.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, true, 90.0f},
        {"looking east (+x)", {-20.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, true, 180.0f},
        {"looking south (-y)", {0.0f, 20.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, true, -90.0f},
        {"straight down", {0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 0.0f}, false, 0.0f},
    };
    cCompassGadget compass(cString("Compass"));
    auto* image = dynamic_cast<cVitrelImage*>(Widget("Compass"));
    ASSERT_NE(image, nullptr);
    // The rows read and write this sprite's rotation directly, so the test cannot go on without
    // it.
    ASSERT_NE(image->GetCurrentSprite().Get(), nullptr) << "the shown compass has its picture";
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        tRefPtr<cTCamera> camera = new cTCamera();
        camera->Register();
        tMatrix4 world = tMatrix4::LookAt(c.eye, c.target);
        // The rounding of the look-at leaves no heading: a view straight down is exactly that.
        for (float& value : world.m)
            if (std::fabs(value) < 1e-6f)
                value = 0.0f;
        // The camera's local matrix is the inverse of the look-at matrix, so the small values have
        // to be cleared before this step.
        ASSERT_TRUE(world.Invert());
        camera->SetLocalMatrix(world);
        cTViewport viewport;
        viewport.SetCamera(camera);
        compass.SetViewport(&viewport);
        // A mark that no heading can give, as the needle's angles lie within 180 degrees either
        // way. It also wipes the previous row's angle, so the straight-down row can ask for
        // exactly this number to prove that Update wrote nothing.
        image->GetCurrentSprite()->m_Rotation = 12345.0f;
        compass.Update();
        if (c.turns)
            EXPECT_NEAR(image->GetCurrentSprite()->m_Rotation, c.degrees, 1e-3f);
        else
            EXPECT_EQ(image->GetCurrentSprite()->m_Rotation, 12345.0f);
        // The viewport ends with this row but the compass lives on, so its pointer is taken back
        // first.
        compass.SetViewport(nullptr);
    }
}
} // namespace
