// The program's own command-line switches for unattended runs, read before the framework starts. The game's
// command line ("/host", "/Safe" and the others) passes through untouched.
//   -frames N          end the run after N frames (N from 1 to 1000000000)
//   -screenshot FILE   after the last frame, save the picture to FILE through the renderer (needs -frames)
//   -screenshot-at F FILE  after frame F, save the picture to FILE; given again, one picture for each (F not past
//                      -frames)
//   -gfx gl|null       draw with OpenGL (the default) or with the recording device that draws nothing
//   -level FILE        start the game on the level file FILE as a scenario, as the main menu would; with -frames
//                      every frame is 1/25 second of game time and the last one reports the world's checksum
//   -camera NAME       start the camera over the level's entry NAME in place of "Camera<player team>"
//   -window            show the picture in a window on the display and take its keys and mouse
//   -report-input      print each key and button the window hands on (standard error)
//   -input-replay FILE hand the recorded input of FILE (docs/formats/InputReplay.md) to the program at its
//                      frames: through the window's event queue with -window, else to the desktop directly
//   -record-input FILE write every input event the program is handed to FILE, with its frame
//   -report-entity NAME  at the end print where the entity NAME stands and whether it is alive; given again,
//                      a line for each
//   -report-hud        print what the head-up panels show (unit sheet, selection slots, selectors) when it changes
//   -sound sdl|headless|off  play sound through SDL2's audio, mix it without output, or keep it off, for this
//                      run whatever the "Sound" settings say
//   -soundcapture FILE write everything the sound system mixes to the wave file FILE
//   -effects on|off    draw effects (the default) or keep the engine's plain effect server, which runs none:
//                      effects are looks, so the world must end the same either way
//   -effect NAME       start in the effect editor (mode 2) showing the effect template NAME in its preview; every
//                      frame is 1/25 second of the preview's clock (not with -level or -effects off)
//   -load FILE         start the game on the save whose description is FILE ("Save/Save01.desc"), as the load
//                      menu would, and play on; with -frames as -level does (not with -level)
//   -save-at N         after frame N (with -level or -load and -frames of at least N) save the game in a new
//                      slot and print its description's name; given again, the run saves after each frame named
// With "/host" or "/client" (the game's switches) the run is a multiplayer one; -frames then counts the
// lock-step frames executed, and the run ends with exit code 5 on a desync, 6 when the session failed:
//   -mp-players N      the host starts the game once N players (2 to 8) are in (default 2)
//   -mp-port P         the session's port in place of the settings file's (the game search takes P + 1);
//                      0 (host only): the system chooses it, printed as "Qv: multiplayer hosting on port P",
//                      and the game search keeps the file's
//   -mp-autoplay       every player moves its units at frame 10 and attacks the map's centre at frame 40
//   -mp-search         (with "/client", no "/ip" needed) lists the games announced on the search port and
//                      joins the first found
//   -mp-desync-at F    moves one own unit outside the lock step at frame F (to show the desync check)
//   -mp-timeout S      gives up (exit 6) after S seconds without an end
//   -mp-conquer M      the host's victory rule (0 kill all, 1 all HQs, 2 some HQs, 3 most HQs in time, 4 all HQs
//                      in time, else the axis wins); default 0
//   -mp-time-limit S   the rules' time limit in game seconds in place of the map's minutes
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct cRunOptions
{
    int32_t frames = 0; // 0: run until the window closes
    std::string screenshot;
    std::vector<std::pair<int32_t, std::string>> screenshotsAt; // frame and file, as given
    bool openGl = true;
    std::string level;
    std::string camera;
    bool window = false;
    bool reportInput = false;
    // The desktop model's window tree printed as the last frame of -frames leaves it (at the end without).
    bool reportDesktop = false;
    std::string inputReplay;
    std::string recordInput;
    std::vector<std::string> reportEntities; // -report-entity, each name once a line
    // -report-screens: every showing and leaving of a registry screen, with its frame.
    bool reportScreens = false;
    // -report-hud: what the head-up panels show (sheet, slots, selectors), a line each time it changes.
    bool reportHud = false;
    std::string sound; // "", "sdl", "headless" or "off"
    std::string soundCapture;
    bool effects = true;
    std::string effect;
    std::string load;
    std::vector<int32_t> saveAt; // the frames after which the game is saved, as given; empty: no save
    bool multiplayer = false;
    int32_t mpPlayers = 2;
    int32_t mpPort = -1; // -1: the settings file's
    bool mpAutoplay = false;
    bool mpSearch = false;
    int32_t mpDesyncAt = 0;
    int32_t mpTimeout = 0;
    int32_t mpConquer = 0;
    int32_t mpTimeLimit = 0; // 0: the map's
};

// False with a message for a switch without its value, a value that is not a frame count or a back end, a
// screenshot without a frame limit, an effect to show beside a level or with the effects off, a save to load
// beside a level, or a save asked for without a level or save to play or past the last frame.
bool ParseRunOptions(const std::vector<std::string>& arguments, cRunOptions& options, std::string& error);
