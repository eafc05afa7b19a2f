/*
 * Decides level sizes, rescale offsets, number parsing and the save clock from plain arguments,
 * without touching the world or any window. Size checks give an enum that LevelSizeMessage turns
 * into text. The save clock is the caller's float: AdvanceSaveWarning changes it, and the text and
 * colour functions only read it.
 */
#include "Source/Editor/Frame/LevelEditorRules.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <limits>

eLevelSideCheck CheckLevelSide(int64_t side)
{
    // A side of 1 is of the form (n = 0) but holds no cell: no level.
    if (side < kLeastLevelSide || (side - 1) % kLevelSideStep != 0)
        return eLevelSideCheck::NotOfTheForm;
    // The form is tested first, so 1089 (17 * 64 + 1) is TooLarge, while 1100 is NotOfTheForm
    // although it is too large as well. 129 is accepted.
    return side > kMostLevelSide ? eLevelSideCheck::TooLarge : eLevelSideCheck::Accepted;
}

eLevelSideCheck CheckLevelSize(int64_t width, int64_t length)
{
    const eLevelSideCheck a = CheckLevelSide(width);
    const eLevelSideCheck b = CheckLevelSide(length);
    if (a == eLevelSideCheck::NotOfTheForm || b == eLevelSideCheck::NotOfTheForm)
        return eLevelSideCheck::NotOfTheForm;
    return a == eLevelSideCheck::TooLarge || b == eLevelSideCheck::TooLarge ? eLevelSideCheck::TooLarge
                                                                            : eLevelSideCheck::Accepted;
}

const char* LevelSizeMessage(eLevelSideCheck check)
{
    switch (check)
    {
    case eLevelSideCheck::NotOfTheForm:
        return "Invalid level size! Must be n*64+1!";
    case eLevelSideCheck::TooLarge:
        return "Invalid level size! At most 1025 a side!";
    case eLevelSideCheck::Accepted:
        break;
    }
    return "";
}

tVec2 RescaleOffset(int32_t anchor, tVec2 newSize, tVec2 oldSize)
{
    const float dx = newSize.x - oldSize.x;
    const float dy = newSize.y - oldSize.y;
    if (anchor < 0 || anchor > 8)
        return tVec2(dx, dy);
    // Columns: left dx, middle dx / 2, right 0; rows: top 0, middle dy / 2, bottom dy.
    const float columns[3] = {dx, dx / 2.0f, 0.0f};
    const float rows[3] = {0.0f, dy / 2.0f, dy};
    // Going from 65 x 65 to 129 x 129 gives dx = dy = 64: anchor 0 yields (64, 0), anchor 4 yields
    // (32, 32), anchor 8 yields (0, 64).
    return tVec2(columns[anchor % 3], rows[anchor / 3]);
}

int64_t ReadLeadingNumber(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r' ||
                                text[at] == '\v' || text[at] == '\f'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    int64_t value = 0;
    // One above the largest int32, so that -2147483648 can still be read. Holding the value here
    // at each digit keeps a long row of digits from overflowing 64 bits; the last clamp brings the
    // positive case down to 2147483647.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), kLimit);
    value = negative ? -value : value;
    return std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

bool AdvanceSaveWarning(float& timeSinceSave, float elapsed, float period)
{
    const float before = timeSinceSave;
    timeSinceSave += elapsed;
    if (!std::isfinite(period) || period <= 0.0f)
        return false;
    // The remainder falls when a period is passed: with 300, going from 299.5 to 300.5 takes it
    // from 299.5 to 0.5, so the prompt is due.
    return std::fmod(timeSinceSave, period) < std::fmod(before, period);
}

std::string LastSaveText(float timeSinceSave)
{
    // Tested before the cast, which is undefined for NaN or infinity. 125.7 becomes 125 s and
    // prints as 2:05.
    const int64_t seconds = std::isfinite(timeSinceSave) && timeSinceSave > 0.0f ? int64_t(timeSinceSave) : 0;
    char text[48];
    std::snprintf(text, sizeof text, "Last save: %lld:%02d", static_cast<long long>(seconds / 60), int(seconds % 60));
    return text;
}

uint32_t LastSaveColour(float timeSinceSave)
{
    // Written as a negated comparison so that NaN also ends here as white and never reaches the
    // cast below.
    if (!(timeSinceSave >= 100.0f))
        return kLastSaveWhite;
    if (timeSinceSave >= 160.0f)
        return kLastSaveRed;
    return int64_t(timeSinceSave) % 2 == 0 ? kLastSaveRed : kLastSaveWhite;
}
