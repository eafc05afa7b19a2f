// The editor's active terrain brush as the terrain renderer asks it.
#pragma once

class cTerrainHighlight
{
public:
    virtual ~cTerrainHighlight() = default;
    // All 0 means no tint.
    virtual void GetTint(float tint[3]) const = 0;
    // x0, y0, x1, y1 in cells.
    virtual void GetRect(float rect[4]) const = 0;
    // From 0 to 1.
    virtual float GetWeight(float x, float y) const = 0;
};
