/*
 * Lists all matches once in the constructor and then stays one entry ahead: TakeNextMatch loads an
 * entry, and Next hands that one out and loads the following.
 */
#include "Libs/Objects/DirectoryIterator.h"

#include <string>
#include <string_view>

namespace
{
std::string_view View(const cString& text) { return std::string_view(text.GetText(), size_t(text.GetLength())); }
} // namespace

cDirIterator::cDirIterator(const cString& folder, const cString& pattern)
    : m_Matches(Platform::ListDirectory(View(folder + pattern)))
{
    TakeNextMatch();
}

cDirIterator::~cDirIterator() = default;

void cDirIterator::TakeNextMatch()
{
    m_HasCurrent = m_NextMatch < m_Matches.size();
    if (!m_HasCurrent)
        return;
    const Platform::DirectoryEntry& match = m_Matches[m_NextMatch++];
    m_Name = cString(match.Name.data(), int32_t(match.Name.size()));
    m_CurrentIsDirectory = match.IsDirectory;
}

bool cDirIterator::Next(cString& name)
{
    if (!m_HasCurrent)
        return false;
    name = m_Name;
    // Copied before TakeNextMatch overwrites m_CurrentIsDirectory with the following entry's flag,
    // so IsDirectory describes the name just returned. At the end it keeps its last value.
    m_IsDirectory = m_CurrentIsDirectory;
    TakeNextMatch();
    return true;
}

cString GetCurrentDirectory()
{
    const std::string path = Platform::GetCurrentDirectory();
    return cString(path.data(), int32_t(path.size()));
}

int32_t SetCurrentDirectory(const cString& path) { return Platform::SetCurrentDirectory(View(path)) ? 0 : -1; }
