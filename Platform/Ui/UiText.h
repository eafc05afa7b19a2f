// Small text helpers shared by the files of this layer only.
#pragma once

#include <cstdint>
#include <string>

namespace Platform::UiText
{
// The whole file appended to content; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& content);
// A typed character (below 0x10000) as UTF-8.
void AppendUtf8(std::string& text, uint32_t code);
// Back over one whole UTF-8 character, as a person's Backspace does.
void EraseLastCharacter(std::string& text);
} // namespace Platform::UiText
