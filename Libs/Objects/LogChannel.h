// Log channels: named outlets for the program's diagnostic text. Code makes a cLogChannel under a name
// and keeps it; LogPrintf writes one line to it, stamped with the "GameLogic" time as "%d:%3d - %s",
// into the file "logs\" + lower-cased name + ".log" (a name with "\" gives a sub-folder; folders are
// not made) and into a ring of the latest lines that the editor's log window shows. The channel's
// cLogProperty (Libs/Objects/LogProperty.h) decides what it does; the log manager holds every property
// and every channel by name and reads the properties once, from "logs\LogProperties.inf", when it is
// made. The exit list deletes the manager and its properties before the application destroys its
// channels: a channel left without its property is silent, and its destruction only closes its file.
// Text that comes from data is passed as an argument ("%s"), never as the format. Main thread only.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cLogChannel;
class cLogProperty;

// The latest lines of a channel, oldest first; line i is in slot (start + i) mod limit.
class cLineRing
{
public:
    // Walks the lines from the oldest: Next, then GetLine while Next said true.
    class cIterator
    {
    public:
        explicit cIterator(const cLineRing* ring = nullptr) : m_Ring(ring) {}
        virtual ~cIterator() = default;

        virtual bool Next();
        // Null unless Next has just said true.
        virtual const cString* GetLine() const;

    private:
        const cLineRing* m_Ring;
        int32_t m_Index = -1;
    };

    cLineRing() = default;
    cLineRing(const cLineRing&) = delete;
    cLineRing& operator=(const cLineRing&) = delete;

    // Start and count to 0; the slots keep their texts until overwritten.
    virtual void Clear();
    virtual std::unique_ptr<cIterator> CreateIterator();
    virtual std::unique_ptr<cIterator> CreateReadIterator() const;
    virtual int32_t GetCount() const { return m_Count; }
    virtual bool IsEmpty() const { return m_Count == 0; }
    virtual ~cLineRing() = default;

    // The number of slots; 0 or less keeps no line.
    void SetLimit(int32_t limit);
    int32_t GetLimit() const { return m_Limit; }
    // Drops the oldest lines until there is room, then appends.
    void AddLine(const cString& line);
    // Line i, 0 the oldest; null outside 0 .. count - 1.
    const cString* GetLine(int32_t index) const;

private:
    tStringArray m_Lines{1};
    int32_t m_Limit = 0;
    int32_t m_Start = 0;
    int32_t m_Count = 0;
};

// What the log manager tells its listener: code 0, a channel is being destroyed.
struct cLogEvent
{
    static constexpr int32_t kChannelDestroyed = 0;

    int32_t Code = kChannelDestroyed;
    cLogChannel* Channel = nullptr;
};

// The editor's log window listens to the manager to drop a channel that goes away.
class cLogListener
{
public:
    virtual ~cLogListener() = default;
    virtual void OnLogEvent(const cLogEvent& record) = 0;
};

class cLogChannel
{
public:
    // Registers with the manager (making it when needed) under the normalised name and takes the
    // property of that name, then deletes the old file when the property says so. The application
    // passes an empty parent. Throws cFileException* when the manager is made and its property file
    // exists but cannot be read.
    cLogChannel(const cString& name, const cString& parent);
    cLogChannel(const cLogChannel&) = delete;
    cLogChannel& operator=(const cLogChannel&) = delete;
    // Closes the file; tells the listener and leaves the manager when the manager still exists.
    virtual ~cLogChannel();

    virtual void SetProperty(cLogProperty* property);
    // Null once the manager that owned it is gone.
    cLogProperty* GetProperty() const { return m_Property; }

    // Flushes the file now.
    void Flush();
    // Flushes when the property's interval has passed since the last flush.
    void CheckAutoFlush();
    // Brings the ring's size and the enabled flag in line with the property.
    void ApplyProperty();
    void ClearLines() { m_Ring.Clear(); }
    // Sets up the iterator in place, before the oldest line.
    void GetLineIterator(cLineRing::cIterator& iterator) const { iterator = cLineRing::cIterator(&m_Ring); }
    const cLineRing& GetLines() const { return m_Ring; }

    // Lines formatted since the channel was made; the log window compares it to notice new lines.
    int32_t GetLineCount() const { return m_LineCount; }
    bool IsEnabled() const { return m_Enabled; }
    bool IsFileOpen() const { return m_File != nullptr; }
    // "logs\" + the property's ID + ".log".
    cString GetFileName() const;

private:
    friend class cLogManager;
    friend void LogPrintV(cLogChannel* channel, const char* format, va_list arguments);

    void WriteLine(const char* format, va_list arguments);
    void OpenFile();
    void CloseFile() { m_File.reset(); }
    // The manager is going and takes the property with it.
    void DetachProperty();

    cLogProperty* m_Property = nullptr;
    int32_t m_LineCount = 0;
    bool m_Enabled = false;
    cLineRing m_Ring;
    uint32_t m_LastFlush = 0;
    std::unique_ptr<cFile> m_File;
};

class cLogManager
{
public:
    // Empty, no listener; reads the property file. Throws cFileException* when the file exists but
    // cannot be read.
    cLogManager();
    cLogManager(const cLogManager&) = delete;
    cLogManager& operator=(const cLogManager&) = delete;
    // Releases every property (their channels fall silent); the channels themselves stay.
    ~cLogManager();

    // Releases the properties, then reads "logs\LogProperties.inf" when it exists; each property is
    // filed under its ID as read. Then sets ProgLogChannel, DebugLogChannel and MultiLogChannel.
    void LoadProperties();
    // Enters the channel under NormalizePath(name); gives the property of that name.
    cLogProperty* RegisterChannel(const cString& name, cLogChannel* channel);
    // The property filed under the normalised name, or a new one with the default values.
    cLogProperty* GetProperty(const cString& normalisedName);
    // The channel registered under NormalizePath(name), or null.
    cLogChannel* FindChannel(const cString& name) const;
    // With an empty parent the top-level channels (whose parent is empty or names no channel), else
    // the channels whose parent ID equals it; in registration order.
    std::unique_ptr<tPtrArray<cLogChannel*>> GetChildChannels(const cString& parent) const;

    void SetListener(cLogListener* listener) { m_Listener = listener; }
    cLogListener* GetListener() const { return m_Listener; }
    int32_t GetChannelCount() const { return m_Channels.GetCount(); }

    static constexpr const char* kPropertyFileName = "logs\\LogProperties.inf";

private:
    friend class cLogChannel;
    friend void LogPrintV(cLogChannel* channel, const char* format, va_list arguments);

    struct ChannelRecord
    {
        cString Name;
        cLogChannel* Channel = nullptr;
    };

    // Detaches every channel first: channels that outlive their properties fall silent.
    void ReleaseProperties();
    // The index of the channel's record, or -1.
    int32_t FindRecord(const cLogChannel* channel) const;
    void UnregisterChannel(cLogChannel* channel);
    void CheckAutoFlushAll();

    tStringHashMap<cLogProperty*> m_Properties{31};
    tArray<ChannelRecord> m_Channels{1};
    tStringHashMap<int32_t> m_ChannelIndex{251};
    cLogListener* m_Listener = nullptr;
};

// The one manager, made on first use; its deletion is in the exit list.
cLogManager* GetLogManager();
// The manager when it exists, never making one (for those that leave it at the program's end).
cLogManager* FindLogManager();

// Formats one line and writes it to the channel; a null or silent channel does nothing. Leaves the
// caller's errno as it was.
void LogPrintf(cLogChannel* channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogPrintV(cLogChannel* channel, const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));

// The application's three main channels; null until the code that makes them sets them.
extern cLogChannel* ProgLogChannel;
extern cLogChannel* DebugLogChannel;
extern cLogChannel* MultiLogChannel;
