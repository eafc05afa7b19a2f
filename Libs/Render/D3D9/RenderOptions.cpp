// The options file: engine data folder + "/td3doptions.inf", section "OPTIONS" (docs/formats/RenderOptions.md).
#include <memory>

#include "Libs/Objects/InfFile.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Runtime/Exception.h"

namespace
{
// Reads typed values from one INF section. An absent key leaves the caller's variable untouched,
// so a default stored there beforehand survives. Only a reference to the section is kept, so the
// file that owns it must outlive the reader.
class cOptionReader
{
public:
    explicit cOptionReader(cInfSection& section) : m_Section(section) {}

    // The entry's first value truncated toward zero; false when the key is absent.
    bool ReadInt(const char* key, int32_t& value)
    {
        cInfEntry* entry = m_Section.FindEntry(cString(key));
        if (entry == nullptr)
            return false;
        value = entry->GetValueAsInt(0);
        return true;
    }
    bool ReadFloat(const char* key, float& value)
    {
        cInfEntry* entry = m_Section.FindEntry(cString(key));
        if (entry == nullptr)
            return false;
        value = entry->GetNumber(0);
        return true;
    }
    // A switch: present and not 0.
    bool IsOn(const char* key)
    {
        int32_t value = 0;
        return ReadInt(key, value) && value != 0;
    }

private:
    cInfSection& m_Section;
};
} // namespace

// Lays the keys present in the file over m_Options and logs what was chosen. A missing file or
// section returns before any option is touched.
void cTD3D9Render::ReadRendererOptions()
{
    const cString path = GetRenderDataFolder() + kOptionsFile;
    std::unique_ptr<cInfFile> file;
    try
    {
        file = std::make_unique<cInfFile>(path);
    }
    catch (cFileException* exception)
    {
        // No caller of Init handles it, and the defaults run every machine: say so and go on.
        delete exception;
        Log("ERROR: Cannot read %s, using the default options\n", path.GetText());
        return;
    }
    cInfSection* section = file->GetRoot().FindSection("OPTIONS");
    if (section == nullptr)
        return;
    cOptionReader reader(*section);
    tRenderOptions& options = m_Options;

    LogText("INFO: Loading options\n");
    Indent();
    // The detail keys are read only when the main switch is on; with it off, they are ignored even
    // if present.
    if (reader.IsOn("ThoseWereTheTimes"))
    {
        options.bits |= kOptionThoseWereTheTimes;
        LogText("THOSE WERE THE TIMES......\n");
        reader.ReadFloat("ThoseInner", options.thoseInner);
        reader.ReadFloat("ThoseOuter", options.thoseOuter);
        reader.ReadInt("ThoseNoise", options.thoseNoise);
        reader.ReadFloat("ThoseTile", options.thoseTile);
        reader.ReadInt("ThoseUpdate", options.thoseUpdate);
        reader.ReadInt("ThoseBar", options.thoseBar);
        reader.ReadInt("ThoseBarMin", options.thoseBarMin);
        reader.ReadInt("ThoseBarMax", options.thoseBarMax);
        reader.ReadInt("ThoseBarColor", options.thoseBarColor);
        reader.ReadInt("ThoseColor", options.thoseColor);
    }
    // Logged only when the file names an adapter; otherwise the value already in the options
    // stays.
    if (reader.ReadInt("Adapter", options.adapter))
        Log("Adapter: %i\n", options.adapter);
    // Cleared first, so an absent key means 0 whatever the options held before.
    options.antialias = 0;
    reader.ReadInt("Antialias", options.antialias);
    if (options.antialias != 0)
        LogText("Enabling Antialiasing\n");

    struct tSwitch
    {
        const char* key;
        uint32_t bit;
        const char* line;
    };
    // Each row ties a key to its option bit and log line, so another plain switch needs only
    // another row.
    static constexpr tSwitch kSwitches[] = {
        {"DisableSmartManagement", kOptionDisableSmartManagement, "Disabling Smart Management\n"},
        {"ExperimentalPostEffect", kOptionExperimentalPostEffect, "Enabling Experimental Post-Effect\n"},
        {"SoftwareVertexProcessing", kOptionSoftwareVertexProcessing, "Enabling Software Vertex Processing\n"},
        {"UltraHiresShadow", kOptionUltraHiresShadow, "Enabling Hires Shadows\n"},
        {"Verbose", kOptionVerbose, "Enabling Verbose Mode\n"},
        {"Vsync", kOptionVsync, "Enabling Vsync\n"},
    };
    // Bits are only added here: a key set to 0 doesn't clear a bit that is already set.
    for (const tSwitch& option : kSwitches)
        if (reader.IsOn(option.key))
        {
            options.bits |= option.bit;
            LogText(option.line);
        }
    // Handled like Antialias: an absent key gives 0, and any other value counts as a custom rate.
    options.refresh = 0;
    reader.ReadInt("Refresh", options.refresh);
    if (options.refresh != 0)
        LogText("Enabling Custom Refresh Rate\n");
    // Balances the Indent above. Both early returns come before that call, so neither leaves the
    // log indented.
    Unindent();
    LogText("INFO: Loading options OK\n");
}
