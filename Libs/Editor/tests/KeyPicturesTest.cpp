// The time slider and a key plot as a person sees them: the canvases' pixels, text through the system's
// font engine ("Arial" and "Ariel" as its matcher finds them), against committed PNG references within a
// tolerance (made with QV_EDITOR_WRITE_REFERENCE=<folder>, looked at before committing).
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Controls/KeyChannel.h"
#include "Libs/Editor/Controls/PlotPainter.h"
#include "Libs/Editor/Controls/TimeSlider.h"
#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/Property.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Platform/Ui/tests/ControlTestSupport.h"
#include "TestSupport/ImageReference.h"

namespace
{
using Platform::MakeColourRef;

const TestSupport::tImageTolerance kKeyPictureTolerance{24, 0.01};
// The slider's ruler is thin lines on a small picture: a wrong colour of them must show.
const TestSupport::tImageTolerance kSliderPictureTolerance{24, 0.003};

// The size is taken from the canvas that filled the buffer, so the picture's rows line up with its
// pixels.
TestSupport::tPicture KeyPictureOf(const Platform::Canvas& canvas)
{
    std::vector<uint32_t> pixels;
    canvas.Rasterise(pixels);
    return TestSupport::PictureFromXrgb(pixels, canvas.GetWidth(), canvas.GetHeight());
}

class KeyPictures_ : public UiTest::ControlTest
{
protected:
    // The slider and the canvas get the bare pointer. Both are locals of a test body and are gone
    // before the fixture frees the rasterizer.
    std::unique_ptr<cGlyphRasterizer> glyphs = CreateSystemGlyphRasterizer();
};

TEST_F(KeyPictures_, TheTimeSliderWithKeysTheTimeAndAScaledRange)
{
    Vorn::CTimeSlider slider(glyphs.get());
    ASSERT_TRUE(slider.CreateSlider(parent, 29900, {0, 0, 560, 40}));
    // The first number, 0.35, is also the time of the middle key below, so the picture shows the
    // two falling together.
    slider.SetTimeline({0.35f, 0.0f, 600.0f, 0.0f, 2.0f, 0.0f, 1.0f});
    slider.SetKeys({0.1f, 0.35f, 0.8f});
    // The click goes through the control's own handling, so the picture is of the slider after it
    // has reacted and not of a state set by hand.
    Click(slider.GetHandle(), {550, 30}); // "T.Scale"
    TestSupport::CompareWithReference(KeyPictureOf(slider.GetCanvas()), std::string(QV_TEST_DATA_DIR),
                                      "editor-time-slider", "QV_EDITOR_WRITE_REFERENCE", kSliderPictureTolerance);
}

// Draws through the painter without a framer window, so a difference here comes from the channel
// or the painter and not from the dialog.
TEST_F(KeyPictures_, TheCurvesOfAColourOfFiveKeys)
{
    cKeyedArgb keyed;
    keyed.MinFrameLimit = 0.0f;
    keyed.MaxFrameLimit = 100.0f;
    keyed.MinFrameRange = 0.0f;
    keyed.MaxFrameRange = 100.0f;
    keyed.MinValueLimit = 0.0f;
    keyed.MaxValueLimit = 255.0f;
    keyed.MinValueRange = 0.0f;
    keyed.MaxValueRange = 255.0f;
    const std::pair<float, uint32_t> keys[] = {
        {0.0f, 0xFFFF0000u}, {20.0f, 0x8000FF40u}, {45.0f, 0x400080FFu}, {70.0f, 0xFFFFFF00u}, {100.0f, 0x00202020u}};
    for (const auto& [time, colour] : keys)
        keyed.Keys.Add({time, colour});
    const auto channel = BuildChannel(kPropertyKeyedArgb, keyed);
    ASSERT_TRUE(channel);
    const CKeyTrack& track = *channel->track;

    Platform::Canvas window(400, 300, glyphs.get());
    CPlotPainter painter;
    painter.SetRect({0, 0, 400, 300});
    // The order is both minimums, then both maximums: time 0 to 100 and value 0 to 255, as in the
    // keyed value above. The area and ranges have to be set before drawing, since data is mapped
    // to pixels through them.
    ASSERT_TRUE(painter.SetRanges(0.0, 0.0, 100.0, 255.0));
    painter.SetDecimals(0, track.GetDecimals());
    painter.BeginDraw(window);
    painter.DrawGrid();
    painter.DrawFrame(MakeColourRef(255, 0, 0), 1);
    painter.DrawAxes();
    // Each component becomes a curve of its own over the same five times. Markers follow their
    // curve, so they lie on top of it, though a later component may cover an earlier one.
    for (int32_t component = 0; component < 4; ++component)
    {
        std::vector<tKeyPoint> points;
        for (int32_t i = 0; i < track.GetCount(); ++i)
            points.push_back({track.GetAt(i)->m_Time, track.GetAt(i)->m_Components[component]});
        painter.DrawCurve(points, 0.0, 100.0, track.GetComponentColor(component));
        for (int32_t i = 0; i < track.GetCount(); ++i)
            painter.DrawMarker(points[size_t(i)].time, points[size_t(i)].value, track.GetComponentColor(component),
                               i == 2 ? 5 : 3, i == 2 ? 6 : 10);
    }
    // The means come after all the curves and are not hidden by them. The third key, 0x400080FF,
    // has its mean at (0 + 128 + 255 + 64) / 4, or 111.75.
    for (int32_t i = 0; i < track.GetCount(); ++i)
        painter.DrawMarker(track.GetAt(i)->m_Time, track.GetAt(i)->GetMean(), 11, 3, 9);
    // 60 lies between the keys at 45 and 70, so the line does not run through a marker.
    painter.DrawVerticalLine(60.0, 0);
    painter.EndDraw(window);
    TestSupport::CompareWithReference(KeyPictureOf(window), std::string(QV_TEST_DATA_DIR), "editor-key-plot",
                                      "QV_EDITOR_WRITE_REFERENCE", kKeyPictureTolerance);
}
} // namespace
