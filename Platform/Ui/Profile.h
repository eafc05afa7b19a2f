// The application profile: the per-user store of the player's options and the editor's state, by
// section and key, each value a 32-bit integer or a text. It lives in one text file of the user's
// configuration folder, "<folder>/<maker>/<application>.profile"; every write rewrites the file at
// once, whole or not at all (a crash or a full disk leaves the old or the new one). Sections and keys ignore
// letter case. A missing file is an empty profile; lines that cannot be read are reported, kept and
// written back unchanged. Main thread only.
//
// The file: "[Section]" lines, then "Key=value" lines; a value is a decimal integer or a text in
// double quotes (\\ \" \n \r \t \xHH escapes); ';' begins a comment line. In names, '%', '=' and
// control characters are written as %HH.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
// The user's configuration folder: the override when set, else $XDG_CONFIG_HOME when absolute, else
// "$HOME/.config" (the home folder of the user database when HOME is not set); empty when none.
std::string GetConfigurationFolder();
// Tests point it at a folder of their own; empty goes back to the environment's.
void SetConfigurationFolder(std::string folder);

class Profile
{
  public:
    // Reads the profile of the maker and application; false (an empty profile that cannot be written)
    // when there is no configuration folder or either name is empty. A missing file is not an error.
    bool Open(std::string_view maker, std::string_view application);
    void Close();
    // Takes a profile's text with no file behind it (writes are then refused): for reading a text
    // handed over whole, as the fuzz targets do.
    void ReadText(const std::string& content);
    bool IsOpen() const { return !m_Path.empty(); }
    const std::string& GetPath() const { return m_Path; }

    // An absent key, or a value of the other kind, gives the fallback. Integers written as unsigned
    // 32-bit numbers read back with the same bits.
    int32_t GetInt(std::string_view section, std::string_view key, int32_t fallback) const;
    std::string GetString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // False for an empty key, when the profile is not open, or when the file cannot be written (the
    // value is then still kept for this run).
    bool WriteInt(std::string_view section, std::string_view key, int32_t value);
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);

    // A value of this run is not in the file: the last write could not save it (a full disk). The
    // program tells the person at its end, as the callers of the many writes do not.
    bool HasUnsavedValues() const { return m_Unsaved; }

    // The lines that could not be read, as "line N: text".
    const std::vector<std::string>& GetProblems() const { return m_Problems; }

  private:
    struct Entry
    {
        std::string key;
        bool isText = false;
        int32_t number = 0;
        std::string text;
        // A line that could not be read, written back as it was.
        std::string raw;
    };
    struct Section
    {
        std::string name;
        std::vector<Entry> entries;
    };

    const Entry* Find(std::string_view section, std::string_view key) const;
    Entry& Make(std::string_view section, std::string_view key);
    void Parse(const std::string& content);
    bool Save() const;

    std::string m_Path;
    // Entries before the first section header belong to the section with the empty name.
    std::vector<Section> m_Sections;
    std::vector<std::string> m_Problems;
    mutable bool m_Unsaved = false;
};
} // namespace Platform
