/*
 * Turns the words of the command line into a cRunOptions in two stages. A loop first goes through
 * the words by index: it rejects unknown and repeated switches, takes a switch's values by moving
 * the index past them, and stores what parses. After the loop come the rules between switches,
 * which need the complete set and so hold whatever order the words came in. The first failure ends
 * the parse with false and a message in error, and options then still holds what the switches
 * before it set. Words that are no switch of the program's own are passed over without a message.
 */
#include "Source/Win32Sys/App/RunOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <string_view>

namespace
{
constexpr int32_t kMaxFrames = 1000000000;

// Reads the whole text as a decimal number within low and high, both included. from_chars takes a
// minus but neither a plus sign nor leading blanks, and reports an empty text or a number too big
// for int32_t through its status. Because out is written only on success, callers can pass a field
// of the options straight in and keep its default on failure.
bool ParseWhole(const std::string& text, int32_t low, int32_t high, int32_t& out)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, status] = std::from_chars(text.data(), end, value);
    // The end is compared because from_chars stops at the first character it can't use: "12x"
    // gives 12 with last at the x, and must fail.
    if (status != std::errc() || last != end || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool ParseFrameCount(const std::string& text, int32_t& frames)
{
    // 0 is refused because in cRunOptions::frames it means a run without a frame limit.
    return ParseWhole(text, 1, kMaxFrames, frames);
}

constexpr int32_t kMaxPlayers = 8;
constexpr int32_t kMaxTimeoutS = 86400;
constexpr int32_t kMaxConquerMode = 4;
constexpr int32_t kMaxTimeLimitS = 86400;
// One below the highest port, 65535, since the game search takes the port after the session's.
constexpr int32_t kMaxPort = 65534;

// Every switch of the program's own; the game's start with "/" and pass.
constexpr std::array<std::string_view, 30> kRunSwitches = {
    "-window", "-report-input", "-report-desktop", "-report-screens", "-mp-autoplay", "-mp-search", "-mp-conquer", "-mp-time-limit", "-mp-players",
    "-mp-port", "-mp-desync-at", "-mp-timeout", "-save-at", "-frames", "-screenshot", "-gfx", "-level", "-camera",
    "-sound", "-soundcapture", "-effects", "-effect", "-load", "/host", "/client", "-input-replay", "-record-input",
    "-report-entity", "-screenshot-at", "-report-hud"};

// Compares the complete word, case included, so "-Frames" and "-frames=10" are no switches.
// "/host" and "/client" are in the list too, which keeps them from being taken as the value of a
// switch before them. The array's size has to follow the list: a slot left unfilled would be an
// empty view and match an empty word.
bool IsRunSwitch(const std::string& text)
{
    return std::find(kRunSwitches.begin(), kRunSwitches.end(), text) != kRunSwitches.end();
}

// A word of the command line as an error shows it: a very long one is cut.
std::string Shown(const std::string& text)
{
    constexpr size_t kShownBytes = 40;
    // A text of exactly 40 bytes is still shown whole; from 41 on the first 40 are followed by
    // dots.
    return "\"" + (text.size() > kShownBytes ? text.substr(0, kShownBytes) + "..." : text) + "\"";
}
} // namespace

bool ParseRunOptions(const std::vector<std::string>& arguments, cRunOptions& options, std::string& error)
{
    // Remembers "/host" apart from options.multiplayer, which "/client" sets as well; the check of
    // port 0 after the loop needs to tell them apart.
    bool hosting = false;
    // The switches seen so far. Those that may be repeated never enter it, as the test for them
    // stops before the insert.
    std::set<std::string> given;
    // The index is moved inside the body too: a switch with values steps over them, so a value is
    // not looked at again as a switch. With "-level a.lvl -window" the second round starts at
    // "-window".
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (!argument.empty() && argument[0] == '-')
        {
            // An unknown word with a dash is an error rather than passed on, so that a mistyped
            // switch can't start a run with other options than were meant. Words with "/" don't
            // come through here.
            if (!IsRunSwitch(argument))
            {
                error = "unknown switch " + Shown(argument);
                return false;
            }
            // Saves may be asked for at several frames; any other switch said twice leaves its meaning open.
            if (argument != "-save-at" && argument != "-screenshot-at" && argument != "-report-entity" &&
                !given.insert(argument).second)
            {
                error = argument + " is given twice";
                return false;
            }
            // A value that is a switch is one left out (the switch would be taken for a file name).
            if (i + 1 < arguments.size() && IsRunSwitch(arguments[i + 1]) && argument != "-window" &&
                argument != "-report-input" && argument != "-report-desktop" && argument != "-report-screens" &&
                argument != "-mp-autoplay" &&
                argument != "-mp-search" && argument != "-report-hud")
            {
                // Only known switches count as a value left out. "-level -window" fails here,
                // while "-mp-port -5" goes on to the range check, which names the allowed numbers.
                // The switches excepted in the condition take no value, so another switch may
                // follow them. A new switch without a value has to be added there.
                error = argument + " needs a value, not the switch " + arguments[i + 1];
                return false;
            }
        }
        if (argument == "-report-screens")
        {
            options.reportScreens = true;
            continue;
        }
        if (argument == "-report-hud")
        {
            options.reportHud = true;
            continue;
        }
        if (argument == "-window" || argument == "-report-input" || argument == "-report-desktop")
        {
            (argument == "-window" ? options.window : argument == "-report-input" ? options.reportInput : options.reportDesktop) = true;
            continue;
        }
        // The game's own switches, passed on; they make the run a multiplayer one.
        if (argument == "/host" || argument == "/client")
        {
            options.multiplayer = true;
            // Once set it stays set, so "/host /client" and "/client /host" give the same result.
            hosting = hosting || argument == "/host";
            continue;
        }
        if (argument == "-mp-autoplay" || argument == "-mp-search")
        {
            (argument == "-mp-autoplay" ? options.mpAutoplay : options.mpSearch) = true;
            continue;
        }
        if (argument == "-mp-conquer" || argument == "-mp-time-limit")
        {
            if (i + 1 >= arguments.size())
            {
                error = argument + " needs a value";
                return false;
            }
            // Moves the index onto the value, which the test above has shown to exist.
            const std::string& value = arguments[++i];
            const bool conquer = argument == "-mp-conquer";
            // The two ranges start differently: 0 is a victory rule of its own, but as a time
            // limit it stands for the map's, so "-mp-time-limit 0" is refused.
            const int32_t high = conquer ? kMaxConquerMode : kMaxTimeLimitS;
            if (!ParseWhole(value, conquer ? 0 : 1, high, conquer ? options.mpConquer : options.mpTimeLimit))
            {
                error = argument + " needs a whole number from " + (conquer ? "0" : "1") + " to " +
                        std::to_string(high) + ", not \"" + value + "\"";
                return false;
            }
            continue;
        }
        if (argument == "-mp-players" || argument == "-mp-port" || argument == "-mp-desync-at" ||
            argument == "-mp-timeout")
        {
            if (i + 1 >= arguments.size())
            {
                error = argument + " needs a value";
                return false;
            }
            const std::string& value = arguments[++i];
            int32_t number = 0;
            const bool players = argument == "-mp-players";
            const bool port = argument == "-mp-port";
            const bool timeout = argument == "-mp-timeout";
            // The last branch of each chain is "-mp-desync-at". The ranges are 2 to 8 for players,
            // 0 to 65534 for the port, 1 to 86400 for the timeout and 1 to 1000000000 for the
            // desync frame. The assignment after the check picks the field by the same order of
            // tests, so a switch added here needs its branch in all three chains.
            const int32_t high = players ? kMaxPlayers : port ? kMaxPort : timeout ? kMaxTimeoutS : kMaxFrames;
            const int32_t low = players ? 2 : port ? 0 : 1;
            if (!ParseWhole(value, low, high, number))
            {
                error = argument + " needs a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not \"" + value + "\"";
                return false;
            }
            (players ? options.mpPlayers : port ? options.mpPort : timeout ? options.mpTimeout : options.mpDesyncAt) = number;
            continue;
        }
        if (argument == "-save-at")
        {
            if (i + 1 >= arguments.size())
            {
                error = argument + " needs a value";
                return false;
            }
            const std::string& value = arguments[++i];
            int32_t frame = 0;
            if (!ParseFrameCount(value, frame))
            {
                error = "-save-at needs a whole number from 1 to 1000000000, not \"" + value + "\"";
                return false;
            }
            // Kept as given, neither sorted nor freed of duplicates; the check after the loop
            // looks for the largest itself.
            options.saveAt.push_back(frame);
            continue;
        }
        if (argument == "-screenshot-at")
        {
            // Two words must follow. With three words and the switch at index 0, 0 + 2 is still a
            // valid index; with two words it is not.
            if (i + 2 >= arguments.size())
            {
                error = "-screenshot-at needs a frame and a file name";
                return false;
            }
            const std::string& value = arguments[++i];
            int32_t frame = 0;
            if (!ParseFrameCount(value, frame))
            {
                error = "-screenshot-at needs a whole number from 1 to 1000000000, not \"" + value + "\"";
                return false;
            }
            const std::string& file = arguments[++i];
            // The check for a left-out value saw only the word after the switch, the frame. The
            // file name is one further on and is tested here, so "-screenshot-at 5 -window" fails
            // instead of saving to a file called "-window".
            if (file.empty() || IsRunSwitch(file))
            {
                error = "-screenshot-at needs a file name after its frame";
                return false;
            }
            options.screenshotsAt.emplace_back(frame, file);
            continue;
        }
        if (argument != "-frames" && argument != "-screenshot" && argument != "-gfx" && argument != "-level" &&
            argument != "-camera" && argument != "-sound" && argument != "-soundcapture" &&
            argument != "-effects" && argument != "-effect" && argument != "-load" && argument != "-input-replay" &&
            argument != "-record-input" && argument != "-report-entity")
            continue;
        // From here on the switch is one that takes exactly one value; the condition above let
        // everything else pass. A new switch of this kind must be named there as well as in the
        // list of switches, or it would be skipped without a message.
        if (i + 1 >= arguments.size())
        {
            error = argument + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
        if (argument == "-frames")
        {
            // Writes straight into the options; a failed parse leaves frames at 0.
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
            // An empty name was refused above because an empty effect means that the switch was
            // not given, which the checks after the loop rely on.
            options.effect = value;
        }
        else if (argument == "-report-entity")
        {
            if (value.empty())
            {
                error = "-report-entity needs the name of an entity";
                return false;
            }
            options.reportEntities.push_back(value);
        }
        else if (value.empty())
        {
            // Reached by the switches that have no branch above. Their fields are strings in which
            // empty stands for not given, so an empty value must not be stored.
            error = argument + " needs a file name";
            return false;
        }
        else if (argument == "-input-replay")
            options.inputReplay = value;
        else if (argument == "-record-input")
            options.recordInput = value;
        else if (argument == "-level")
            options.level = value;
        else if (argument == "-camera")
            options.camera = value;
        else if (argument == "-load")
            options.load = value;
        else if (argument == "-soundcapture")
            options.soundCapture = value;
        else
            options.screenshot = value;
    }
    // Tested after the loop, so "-effects off -effect X" and "-effect X -effects off" both fail.
    if (!options.effect.empty() && (!options.level.empty() || !options.effects))
    {
        error = "-effect shows one effect in the effect editor: it goes neither with -level nor with -effects off";
        return false;
    }
    // The record would be made over the replay before its last event was read.
    if (!options.inputReplay.empty() && options.inputReplay == options.recordInput)
    {
        error = "-record-input must not write over the file -input-replay reads";
        return false;
    }
    // A level's run may host from the level editor's network dialog.
    if (options.mpPort == 0 && !hosting && (options.level.empty() || options.multiplayer))
    {
        // Only an explicit 0 gets here, as the default is -1. "/host" allows it, and so does
        // "-level" without a multiplayer switch; "/client" without "/host" is refused even with
        // "-level".
        error = "-mp-port 0 lets the system choose the host's port: a joiner needs the port the host printed";
        return false;
    }
    if (!options.load.empty() && (!options.level.empty() || options.multiplayer || !options.effect.empty()))
    {
        error = "-load plays a saved game: it goes neither with -level, -effect nor a multiplayer game";
        return false;
    }
    // Without -frames the run has no last frame and any frame is accepted. With "-frames 100" a
    // picture at 100 still passes and one at 101 fails.
    for (const auto& [frame, file] : options.screenshotsAt)
        if (options.frames > 0 && frame > options.frames)
        {
            error = "-screenshot-at " + std::to_string(frame) + " comes after the last of -frames";
            return false;
        }
    // The test for an empty list comes first because max_element of an empty list gives the end,
    // which must not be read. Comparing with the largest frame covers the others: "-save-at 50
    // -save-at 200 -frames 100" fails on 200. A missing -frames fails as well, its 0 being below
    // any accepted frame.
    if (!options.saveAt.empty() &&
        ((options.level.empty() && options.load.empty()) || options.multiplayer ||
         options.frames < *std::max_element(options.saveAt.begin(), options.saveAt.end())))
    {
        error = "-save-at needs -level or -load and -frames of at least its frame";
        return false;
    }
    return true;
}
