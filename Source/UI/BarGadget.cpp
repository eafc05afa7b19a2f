/*
 * Keeps the state of a flat two-part bar and works out the colours it is drawn with at a given
 * moment. Setters that change the look clear m_UpToDate, and WriteColours sets it again unless a
 * blink is on, which keeps a blinking bar due for rewriting. Registration goes through the level's
 * gadget manager, and removal through the manager stored in the gadget.
 */
#include "Source/UI/BarGadget.h"

#include <cmath>
#include <numbers>

#include "Source/UI/GadgetManager.h"

namespace
{
// Each channel moved the weight's share (of 256) of the way towards the blink colour.
uint32_t BlendTowards(uint32_t colour, uint32_t target, int32_t weight)
{
    uint32_t blended = 0;
    for (int32_t shift = 0; shift < 32; shift += 8)
    {
        const int32_t from = int32_t((colour >> shift) & 0xFFu);
        // At weight 128 a channel of 64 moving to 255 gains 191 * 128 >> 8 = 95 and becomes 159;
        // one of 255 moving to 0 changes by -128 and becomes 127.
        const int32_t to = int32_t((target >> shift) & 0xFFu);
        // An arithmetic shift: a darker blink colour pulls the channel down.
        const int32_t channel = from + ((to - from) * weight >> 8);
        blended |= uint32_t(channel & 0xFF) << shift;
    }
    return blended;
}
} // namespace

cBarGadget::cBarGadget(float width, float height, uint32_t fillColour, uint32_t backColour, float maximum, float value)
    : m_Value(value < 0.0f ? maximum : value), m_Maximum(maximum), m_Width(width), m_Height(height),
      m_FillColour(fillColour), m_BackColour(backColour)
{
    // A bar made with value 0 stays unregistered although m_Enabled starts true, so
    // SetEnabled(true) registers it only after a SetEnabled(false).
    if (m_Value > 0.0f)
        if (cGadgetManager* manager = cGadgetManager::GetLevelManager())
            manager->AddGadget(this);
}

cBarGadget::~cBarGadget()
{
    if (m_Manager != nullptr)
        m_Manager->RemoveGadget(this);
}

void cBarGadget::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    if (!enabled)
    {
        if (m_Manager != nullptr)
            m_Manager->RemoveGadget(this);
    }
    else if (cGadgetManager* manager = cGadgetManager::GetLevelManager())
        manager->AddGadget(this);
}

float cBarGadget::GetFilledFraction() const
{
    if (!(m_Maximum > 0.0f))
        return 0.0f;
    const float f = m_Value / m_Maximum;
    // Written as a test that NaN fails.
    return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;
}

void cBarGadget::SetValue(float value)
{
    // An unchanged value costs no rewrite. The value is not held to the maximum here;
    // GetFilledFraction limits the share instead.
    if (value == m_Value)
        return;
    m_Value = value;
    m_UpToDate = false;
}

void cBarGadget::SetMax(float maximum)
{
    m_Maximum = maximum;
    // Lowering the maximum from 100 to 60 cuts a value of 80 to 60, and raising it later does not
    // bring the 80 back.
    if (m_Value > maximum)
        m_Value = maximum;
    m_UpToDate = false;
}

void cBarGadget::SetColour(uint32_t colour, bool withAlpha)
{
    const uint32_t mask = withAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    m_FillColour = (m_FillColour & ~mask) | (colour & mask);
    m_UpToDate = false;
}

void cBarGadget::SetAlpha(uint8_t alpha)
{
    m_FillColour = (m_FillColour & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
    m_BackColour = (m_BackColour & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
    m_UpToDate = false;
}

void cBarGadget::SetSize(float width, float height)
{
    m_Width = width;
    m_Height = height;
    m_UpToDate = false;
}

tBarGadgetColours cBarGadget::WriteColours(float guiTime)
{
    m_UpToDate = !(ColourBlinking || AlphaBlinking);
    // In double: at an hour of "GUI" time a float product would lose the pulse's phase.
    const double phase = std::cos(2.0 * double(BlinkFrequency) * double(guiTime) * std::numbers::pi);
    // The cosine's -1..1 becomes 0..1. At the default frequency of 2 the pulse is 1 at time 0, 0
    // at 0.25 and 1 again at 0.5.
    const double pulse = (phase + 1.0) * 0.5;
    tBarGadgetColours colours{m_FillColour, m_BackColour};
    if (ColourBlinking)
    {
        // Weight 256 is reached only at the peak and gives exactly the blink colour.
        const int32_t weight = int32_t(pulse * 256.0);
        colours.Fill = BlendTowards(colours.Fill, FillBlinkColour, weight);
        colours.Back = BlendTowards(colours.Back, BackBlinkColour, weight);
    }
    if (AlphaBlinking && pulse < 0.5)
        colours.Fill &= 0x00FFFFFFu;
    return colours;
}
