// Small text helpers shared by the files of this layer only.
#pragma once

#include <string>

namespace Platform::UiText
{
// The whole file appended to content; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& content);
} // namespace Platform::UiText
