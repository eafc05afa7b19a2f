// libFuzzer target for what a person types into the level size dialogs: the first byte picks the anchor,
// the rest is the width's text and the height's, split at the first line break, read as the rescale reads
// its fields. A size the rule accepts is within the world's bounds, and its offset is finite and no larger
// than the change of size.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Source/Editor/Frame/LevelEditorRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t anchor = int32_t(int8_t(data[0]));
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t lineBreak = text.find('\n');
    const std::string_view widthText = text.substr(0, lineBreak);
    const std::string_view heightText = lineBreak == std::string_view::npos ? std::string_view() : text.substr(lineBreak + 1);
    const int64_t width = ReadLeadingNumber(widthText);
    const int64_t height = ReadLeadingNumber(heightText);
    if (width < INT32_MIN || width > INT32_MAX || height < INT32_MIN || height > INT32_MAX)
        std::abort();
    if (CheckLevelSize(width, height) != eLevelSideCheck::Accepted)
        return 0;
    if (width < kLeastLevelSide || width > kMostLevelSide || height < kLeastLevelSide || height > kMostLevelSide ||
        (width - 1) % kLevelSideStep != 0 || (height - 1) % kLevelSideStep != 0)
        std::abort();
    const tVec2 from(257.0f, 129.0f);
    const tVec2 to{static_cast<float>(width), static_cast<float>(height)};
    const tVec2 offset = RescaleOffset(anchor, to, from);
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || std::fabs(offset.x) > std::fabs(to.x - from.x) ||
        std::fabs(offset.y) > std::fabs(to.y - from.y))
        std::abort();
    return 0;
}
