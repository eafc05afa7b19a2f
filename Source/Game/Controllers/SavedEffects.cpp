/*
 * Turns an effect controller's state into one line of hex words and back. A written text is three
 * head words (smoke node, smoke clock, destruction timer) followed by six words for each effect,
 * and reading walks the same order, so both directions must change together. Reading checks the
 * word count first, then the values' ranges, and builds the result in a local that replaces the
 * caller's once the last effect has passed.
 */
#include "Source/Game/Controllers/SavedEffects.h"

#include <cstring>

#include "Libs/Objects/HexWords.h"

namespace
{
constexpr size_t kHeadWords = 3;
constexpr size_t kWordsPerEffect = 6;
constexpr size_t kMaxSavedEffects = 1024;
constexpr uint32_t kMaxEffectIndex = 1023;
constexpr float kMaxClock = 1e7f;
constexpr uint32_t kFlagPlay = 1u, kFlagLoop = 2u, kFlagVisible = 4u;
constexpr const char* kLists = "psdxf";

// "<list><index>": a list letter and the place in hex; the permanent effect and the smoke are one each.
bool ParsePlace(std::string_view word, char& list, int32_t& index)
{
    uint32_t place = 0;
    // "d1f" gives list 'd' and index 31, while "p1" is refused because 'p' and 's' take place 0
    // alone.
    if (word.size() < 2 || std::strchr(kLists, word[0]) == nullptr || !ParseHexWord(word.substr(1), place) ||
        place > kMaxEffectIndex || ((word[0] == 'p' || word[0] == 's') && place != 0))
        return false;
    list = word[0];
    index = int32_t(place);
    return true;
}

bool ParseEffect(const std::string_view* words, tSavedEffect& effect)
{
    uint32_t flags = 0;
    // Unknown flag bits refuse the effect: 5 is playing and visible, 8 fails. Of the two times
    // here Age may be negative, for a start still to come.
    if (!ParsePlace(words[0], effect.List, effect.Index) || !ParseHexWord(words[1], flags) ||
        (flags & ~(kFlagPlay | kFlagLoop | kFlagVisible)) != 0 || !ParseHexFloat(words[2], kMaxClock, effect.Duration) ||
        effect.Duration < 0.0f || !ParseHexFloat(words[3], kMaxClock, effect.Age) ||
        !ParseHexFloat(words[4], 1.0f, effect.Intensity) || effect.Intensity < 0.0f ||
        !ParseHexWord(words[5], effect.Color))
        return false;
    effect.Play = (flags & kFlagPlay) != 0;
    effect.Loop = (flags & kFlagLoop) != 0;
    effect.Visible = (flags & kFlagVisible) != 0;
    return true;
}
} // namespace

std::string WriteSavedEffects(const tSavedEffects& saved)
{
    std::string text;
    // Shifted by one so that -1, the root, becomes 0 and needs no sign.
    AppendHexWord(text, uint32_t(saved.SmokeNode + 1));
    AppendHexFloat(text, saved.SmokeTime);
    AppendHexFloat(text, saved.DestructionTimer);
    for (const tSavedEffect& effect : saved.Effects)
    {
        text += ' ';
        text += effect.List;
        // Built apart so that the index follows its letter without a blank between.
        std::string index;
        AppendHexWord(index, uint32_t(effect.Index));
        text += index;
        AppendHexWord(text, (effect.Play ? kFlagPlay : 0u) | (effect.Loop ? kFlagLoop : 0u) | (effect.Visible ? kFlagVisible : 0u));
        AppendHexFloat(text, effect.Duration);
        AppendHexFloat(text, effect.Age);
        AppendHexFloat(text, effect.Intensity);
        AppendHexWord(text, effect.Color);
    }
    return text;
}

bool ReadSavedEffects(std::string_view text, tSavedEffects& out)
{
    std::vector<std::string_view> words;
    // The size test comes before the subtraction, which is unsigned and would wrap below three
    // words. 15 words make two effects, 3 make none.
    if (!SplitWrittenWords(text, words) || words.size() < kHeadWords || (words.size() - kHeadWords) % kWordsPerEffect != 0 ||
        (words.size() - kHeadWords) / kWordsPerEffect > kMaxSavedEffects)
        return false;
    tSavedEffects saved;
    uint32_t smokeNode = 0;
    if (!ParseHexWord(words[0], smokeNode) || smokeNode > kMaxEffectIndex + 1 ||
        !ParseHexFloat(words[1], kMaxClock, saved.SmokeTime) || saved.SmokeTime < 0.0f ||
        !ParseHexFloat(words[2], kMaxClock, saved.DestructionTimer) || saved.DestructionTimer < -1.0f)
        return false;
    saved.SmokeNode = int32_t(smokeNode) - 1;
    for (size_t at = kHeadWords; at < words.size(); at += kWordsPerEffect)
    {
        tSavedEffect effect;
        if (!ParseEffect(&words[at], effect))
            return false;
        saved.Effects.push_back(effect);
    }
    out = std::move(saved);
    return true;
}
