// The part of an editor run's picture that tank1's property window covers at the window's top left, below
// the editor's bars, with the cells that differ between runs blanked: the tank's place and turn depend on
// when a person entered the editor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "TestSupport/ImageReference.h"

inline constexpr int32_t kPropertyPictureWidth = 292;
inline constexpr int32_t kPropertyPictureTop = 62;
inline constexpr int32_t kPropertyPictureHeight = 410;

inline TestSupport::tPicture TankPropertyWindowPart(const TestSupport::tPicture& whole)
{
    TestSupport::tPicture part;
    part.width = kPropertyPictureWidth;
    part.height = kPropertyPictureHeight;
    part.rgb.resize(size_t(part.width) * size_t(part.height) * 3);
    for (int32_t y = 0; y < part.height; ++y)
        for (int32_t x = 0; x < part.width; ++x)
        {
            const int32_t shown = y + kPropertyPictureTop;
            // The value cells of "Pos" and "Axang".
            const bool varying = x >= 150 && ((shown >= 152 && shown < 170) || (shown >= 188 && shown < 206));
            for (size_t channel = 0; channel < 3; ++channel)
                part.rgb[(size_t(y) * size_t(part.width) + size_t(x)) * 3 + channel] =
                    varying ? 128 : whole.rgb[(size_t(shown) * size_t(whole.width) + size_t(x)) * 3 + channel];
        }
    return part;
}
