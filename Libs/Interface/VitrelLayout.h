// A widget's rectangles in the 1024 x 768 interface space, read from its layout section, and whether they
// scale with that space or keep their size around an anchor point (then they are converted once, at
// reading, with the four interface scales).
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/Vector.h"

class cInfSection;
class cVitrelMouseMap;

inline constexpr float kVitrelInterfaceWidth = 1024.0f;
inline constexpr float kVitrelInterfaceHeight = 768.0f;

struct tVitrelRect
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// The scales of non-scaling layouts: positions and sizes by InterfaceX/Y, the anchor by CenterX/Y.
struct tVitrelScales
{
    float InterfaceX = 1.0f;
    float InterfaceY = 1.0f;
    float CenterX = 1.0f;
    float CenterY = 1.0f;
};
tVitrelScales& VitrelScales();
// From the screen's size in pixels: the anchor goes with the screen, the sizes keep their pixels. A
// size of 0 (no window) gives 1.0 everywhere.
void SetVitrelScalesFromScreen(int32_t width, int32_t height);

class cVitrelLayout
{
public:
    cVitrelLayout() = default;
    // "Scales", "NonScalingCenter", "RelativePos" in any case; every entry named exactly "TwoDArea".
    explicit cVitrelLayout(cInfSection& section);
    virtual ~cVitrelLayout() = default;

    // Every rectangle in order under the widget's index.
    void AddToMouseMap(cVitrelMouseMap& map, int32_t index) const;
    // Stores the position as given (no conversion); nothing for a rectangle that does not exist.
    void SetRectPos(float x, float y, int32_t rect);

    const std::vector<tVitrelRect>& GetRects() const { return m_Rects; }
    std::vector<tVitrelRect>& GetRects() { return m_Rects; }
    // The first rectangle, null without one.
    const tVitrelRect* GetMainRect() const { return m_Rects.empty() ? nullptr : &m_Rects[0]; }

    tVec2 RelativePos = tVec2::Zero;
    bool Scales = true;
    tVec2 NonScalingCenter = tVec2::Zero;
    tVec2 ScaledCenter = tVec2::Zero;

    // One rectangle as written converted by this layout's keys.
    tVitrelRect Convert(float x, float y, float w, float h) const;

private:
    std::vector<tVitrelRect> m_Rects;
};
