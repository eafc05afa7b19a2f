// The game's command line: "/host", "/client", "/ip" with a dotted IPv4 address, "/name" with the player's name,
// "/Difficulty" with 0, 1 or 2, and "/Safe" for reduced graphics. Tokens are split at any of " =<>"; a token in
// double quotes may hold blanks. A keyword's value token is never itself read as a keyword; the last value wins.
// Parsed once, at the end of the program's start-up, before any mode runs. The command line is outside input:
// anything it cannot use is passed over (a keyword's value that cannot be used is told to the person) and nothing
// already set is lost.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

struct cGameStartOptions;

inline constexpr const char* kCommandLineDelimiters = " =<>";

// What the command line does beyond the start options, in the order it does it.
class ICommandLineActions
{
public:
    virtual ~ICommandLineActions() = default;
    // Through the game class, which also writes the profile.
    virtual void SetDifficulty(int32_t level) = 0;
    // The application's screen size with "Stub/ScreenSize" "SizeX" and "SizeY".
    virtual void SetScreenSize(int32_t sizeX, int32_t sizeY) = 0;
    // The main window placed again at the screen size unless "FullScreen" is 1.
    virtual void PlaceMainWindow() = 0;
    virtual void WriteProfileInt(const char* section, const char* key, int32_t value) = 0;
    // Only when the settings store holds the number setting.
    virtual void SetNumberSettingIfPresent(const char* section, const char* key, float value) = 0;
    // The system's error report, which discards the text.
    virtual void Report(const cString&) {}
    // A switch whose value cannot be used, told to the person; the run goes on without it.
    virtual void Warn(const cString&) {}
};

// The program's own actions: the game class, the application, the framework's profile and the settings store.
class cGameCommandLineActions : public ICommandLineActions
{
public:
    void SetDifficulty(int32_t level) override;
    void SetScreenSize(int32_t sizeX, int32_t sizeY) override;
    void PlaceMainWindow() override;
    void WriteProfileInt(const char* section, const char* key, int32_t value) override;
    void SetNumberSettingIfPresent(const char* section, const char* key, float value) override;
    // On standard error.
    void Warn(const cString& text) override;
};

// Resets the host and client flags, the player name and the server address, then follows the command line. The
// start level is not touched.
void ParseCommandLine(const cString& commandLine, cGameStartOptions& options, ICommandLineActions& actions);

// Four dotted numbers, each 0 to 255 and nothing after them, the first in the most significant byte. False leaves
// the address as it was.
bool ParseServerAddress(const cString& text, uint32_t& address);
