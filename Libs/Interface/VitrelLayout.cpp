/*
 * Reads a widget's rectangles into interface space and registers them for the mouse. The scales
 * are one shared set that layouts read while they are built, so they have to be set first:
 * rectangles already converted do not follow a later change.
 */
#include "Libs/Interface/VitrelLayout.h"

#include "Libs/Interface/VitrelMouseMap.h"
#include "Libs/Objects/InfFile.h"

tVitrelScales& VitrelScales()
{
    static tVitrelScales scales;
    return scales;
}

void SetVitrelScalesFromScreen(int32_t width, int32_t height)
{
    tVitrelScales& scales = VitrelScales();
    if (width <= 0 || height <= 0)
    {
        scales = tVitrelScales{};
        return;
    }
    scales.CenterX = float(width) / kVitrelInterfaceWidth;
    scales.CenterY = float(height) / kVitrelInterfaceHeight;
    scales.InterfaceX = kVitrelInterfaceWidth / float(width);
    scales.InterfaceY = kVitrelInterfaceHeight / float(height);
}

cVitrelLayout::cVitrelLayout(cInfSection& section)
{
    if (cInfEntry* entry = section.FindEntry("Scales"))
        Scales = entry->GetValueAsInt(0) != 0;
    if (cInfEntry* entry = section.FindEntry("NonScalingCenter"))
        NonScalingCenter = tVec2(entry->GetNumber(0), entry->GetNumber(1));
    const tVitrelScales& scales = VitrelScales();
    ScaledCenter = tVec2(NonScalingCenter.x * scales.CenterX, NonScalingCenter.y * scales.CenterY);
    if (cInfEntry* entry = section.FindEntry("RelativePos"))
        RelativePos = tVec2(entry->GetNumber(0), entry->GetNumber(1));
    // Convert uses the anchor, the offset and the scaling flag, so these are read before any
    // rectangle.
    for (int32_t i = 0; i < section.GetEntryCount(); ++i)
    {
        const cInfEntry* entry = section.GetEntry(i);
        if (entry->Name == "TwoDArea")
            m_Rects.push_back(Convert(entry->GetNumber(0), entry->GetNumber(1), entry->GetNumber(2), entry->GetNumber(3)));
    }
}

tVitrelRect cVitrelLayout::Convert(float x, float y, float w, float h) const
{
    if (Scales)
        return {x + RelativePos.x, y + RelativePos.y, w, h};
    const tVitrelScales& scales = VitrelScales();
    // On a screen 2048 wide InterfaceX is 0.5 and CenterX is 2. With an anchor at 512 and no
    // offset, x = 512 gives (512 - 512 + 1024) * 0.5 = 512, and x = 612 gives 562: 50 units, still
    // 100 pixels from the anchor.
    return {(x + RelativePos.x - NonScalingCenter.x + ScaledCenter.x) * scales.InterfaceX,
            (y + RelativePos.y - NonScalingCenter.y + ScaledCenter.y) * scales.InterfaceY, w * scales.InterfaceX,
            h * scales.InterfaceY};
}

void cVitrelLayout::AddToMouseMap(cVitrelMouseMap& map, int32_t index) const
{
    for (const tVitrelRect& rect : m_Rects)
        map.AddRect(rect.x, rect.y, rect.w, rect.h, index);
}

void cVitrelLayout::SetRectPos(float x, float y, int32_t rect)
{
    if (rect < 0 || size_t(rect) >= m_Rects.size())
        return;
    m_Rects[size_t(rect)].x = x;
    m_Rects[size_t(rect)].y = y;
}
