#include "Source/Win32Sys/App/RunOptions.h"

#include <charconv>

namespace
{
constexpr int32_t kMaxFrames = 1000000000;

bool ParseFrameCount(const std::string& text, int32_t& frames)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, status] = std::from_chars(text.data(), end, value);
    if (status != std::errc() || last != end || value < 1 || value > kMaxFrames)
        return false;
    frames = value;
    return true;
}
} // namespace

bool ParseRunOptions(const std::vector<std::string>& arguments, cRunOptions& options, std::string& error)
{
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (argument == "-window" || argument == "-report-input")
        {
            (argument == "-window" ? options.window : options.reportInput) = true;
            continue;
        }
        if (argument != "-frames" && argument != "-screenshot" && argument != "-gfx" && argument != "-level" &&
            argument != "-camera" && argument != "-sound" && argument != "-soundcapture" &&
            argument != "-effects" && argument != "-effect")
            continue;
        if (i + 1 >= arguments.size())
        {
            error = argument + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
        if (argument == "-frames")
        {
            if (!ParseFrameCount(value, options.frames))
            {
                error = "-frames needs a whole number from 1 to 1000000000, not \"" + value + "\"";
                return false;
            }
        }
        else if (argument == "-gfx")
        {
            if (value != "gl" && value != "null")
            {
                error = "-gfx needs gl or null, not \"" + value + "\"";
                return false;
            }
            options.openGl = value == "gl";
        }
        else if (argument == "-sound")
        {
            if (value != "sdl" && value != "headless" && value != "off")
            {
                error = "-sound needs sdl, headless or off, not \"" + value + "\"";
                return false;
            }
            options.sound = value;
        }
        else if (argument == "-effects")
        {
            if (value != "on" && value != "off")
            {
                error = "-effects needs on or off, not \"" + value + "\"";
                return false;
            }
            options.effects = value == "on";
        }
        else if (argument == "-effect")
        {
            if (value.empty())
            {
                error = "-effect needs the name of an effect template";
                return false;
            }
            options.effect = value;
        }
        else if (value.empty())
        {
            error = argument + " needs a file name";
            return false;
        }
        else if (argument == "-level")
            options.level = value;
        else if (argument == "-camera")
            options.camera = value;
        else if (argument == "-soundcapture")
            options.soundCapture = value;
        else
            options.screenshot = value;
    }
    if (!options.effect.empty() && (!options.level.empty() || !options.effects))
    {
        error = "-effect shows one effect in the effect editor: it goes neither with -level nor with -effects off";
        return false;
    }
    if (!options.screenshot.empty() && options.frames == 0)
    {
        error = "-screenshot needs -frames: the picture is taken after the last frame";
        return false;
    }
    return true;
}
