/*
 * Writes formatted lines to named log channels, each with an optional file and an optional ring of
 * recent lines in memory. A print call passes through LogPrintV to WriteLine, which formats and
 * stamps the line once, hands it to the file and the ring, then lets the manager flush the
 * channels that are due. The manager owns the properties that configure the channels and keeps an
 * index from normalised name to channel record; it does not own the channels. Either side may go
 * first, so a channel is detached when its property is released, and unregisters itself when it is
 * destroyed.
 */
#include "Libs/Objects/LogChannel.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/LogProperty.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/ExitList.h"

// Looked up again at each LoadProperties, and null while no channel of that name is registered.
// LogPrintV accepts null, so printing to them is then a no-op.
cLogChannel* ProgLogChannel = nullptr;
cLogChannel* DebugLogChannel = nullptr;
cLogChannel* MultiLogChannel = nullptr;

namespace
{
// Set by GetLogManager on first use and cleared by the manager's destructor, so after deletion it
// reads as null instead of dangling.
cLogManager* g_LogManager = nullptr;

void DeleteLogManager()
{
    delete g_LogManager;
}

// The time a line is stamped with: seconds of the game's logic clock.
float GetLogTime()
{
    return GetTimeManager()->GetTime(kGameLogicDomain);
}

// Low 32 bits: flush times are compared by difference.
uint32_t NowMs()
{
    return uint32_t(TimeSystem::GetTimeMs());
}

int32_t SaturatedInt(double value)
{
    // Written as a negation so that NaN also ends here. Both bounds are tested before the cast, as
    // converting a double outside the int range is undefined.
    if (!(value > -2147483648.0))
        return INT32_MIN;
    return value >= 2147483647.0 ? INT32_MAX : int32_t(value);
}

bool SameText(const cString& a, const cString& b)
{
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetText(), b.GetText(), size_t(a.GetLength())) == 0;
}
} // namespace

// --- cLineRing ---

bool cLineRing::cIterator::Next()
{
    if (m_Ring == nullptr)
        return false;
    // Past the last line the index rests at the count, where GetLine gives null.
    if (m_Index < m_Ring->GetCount())
        ++m_Index;
    return m_Index < m_Ring->GetCount();
}

const cString* cLineRing::cIterator::GetLine() const
{
    return m_Ring != nullptr ? m_Ring->GetLine(m_Index) : nullptr;
}

void cLineRing::Clear()
{
    // Only the bookkeeping is reset; the slots keep their old strings until new lines overwrite
    // them.
    m_Start = 0;
    m_Count = 0;
}

std::unique_ptr<cLineRing::cIterator> cLineRing::CreateIterator()
{
    return std::make_unique<cIterator>(this);
}

std::unique_ptr<cLineRing::cIterator> cLineRing::CreateReadIterator() const
{
    return std::make_unique<cIterator>(this);
}

// A limit of zero or less switches the ring off: it drops the lines, and AddLine then ignores new
// ones, which also keeps the modulo operations away from a zero divisor.
void cLineRing::SetLimit(int32_t limit)
{
    if (limit == m_Limit)
        return;
    m_Limit = limit;
    m_Lines.SetCount(limit > 0 ? limit : 0);
    // The next line trims the ring to the new size; until then no index may leave the slots.
    if (m_Limit <= 0)
    {
        m_Start = 0;
        m_Count = 0;
        return;
    }
    m_Start %= m_Limit;
    if (m_Count > m_Limit)
        m_Count = m_Limit;
}

void cLineRing::AddLine(const cString& line)
{
    if (m_Limit <= 0)
        return;
    // A full ring gives up its oldest line. With limit 3, start 0 and count 3, start becomes 1 and
    // count 2, so the new line goes to slot (1 + 2) % 3 = 0, which the oldest one held.
    while (m_Count >= m_Limit)
    {
        m_Start = (m_Start + 1) % m_Limit;
        --m_Count;
    }
    m_Lines[(m_Start + m_Count) % m_Limit] = line;
    ++m_Count;
}

const cString* cLineRing::GetLine(int32_t index) const
{
    if (index < 0 || index >= m_Count || m_Limit <= 0)
        return nullptr;
    // Index 0 is the oldest line. The pointer leads into the slot itself, so it holds only until
    // that slot is overwritten or the ring is resized.
    return &m_Lines[(m_Start + index) % m_Limit];
}

// --- cLogChannel ---

cLogChannel::cLogChannel(const cString& name, const cString& parent) : m_LastFlush(NowMs())
{
    // The property comes first, because the file name, the clearing flag and the ring size below
    // are all read from it. A second channel of the same name gets the same property and becomes
    // the one it points to.
    cLogProperty* property = GetLogManager()->RegisterChannel(name, this);
    SetProperty(property);
    property->SetChannel(this);
    // Normalised like the registered names, so that FindChannel and GetChildChannels can match it.
    property->SetParentID(NormalizePath(parent));
    if (property->GetClearFileAtStart())
    {
        CloseFile();
        RemoveFile(GetFileName());
    }
    ApplyProperty();
}

cLogChannel::~cLogChannel()
{
    CloseFile();
    // A manager made after the one this channel registered with does not know it.
    if (g_LogManager != nullptr && g_LogManager->FindRecord(this) >= 0)
    {
        // Told before unregistering, while the manager can still find the channel.
        if (cLogListener* listener = g_LogManager->GetListener())
            listener->OnLogEvent(cLogEvent{cLogEvent::kChannelDestroyed, this});
        g_LogManager->UnregisterChannel(this);
    }
    // Still held, the property belongs to a living manager.
    if (m_Property != nullptr && m_Property->GetChannel() == this)
        m_Property->SetChannel(nullptr);
}

void cLogChannel::SetProperty(cLogProperty* property)
{
    m_Property = property;
}

// Called before the property is destroyed. Clearing m_Enabled makes LogPrintV turn away later
// lines; the file is flushed but stays open.
void cLogChannel::DetachProperty()
{
    if (m_File != nullptr)
        m_File->Flush();
    m_Property = nullptr;
    m_Enabled = false;
}

cString cLogChannel::GetFileName() const
{
    return m_Property != nullptr ? "logs\\" + m_Property->GetID() + ".log" : cString();
}

void cLogChannel::Flush()
{
    m_LastFlush = NowMs();
    if (m_File != nullptr)
        m_File->Flush();
}

void cLogChannel::CheckAutoFlush()
{
    // A time of zero or less, or NaN, means no timed flush; WriteLine then flushes after every
    // line instead.
    if (m_Property == nullptr || !(m_Property->GetAutoFlushTime() > 0.0f))
        return;
    // The unsigned difference survives the wrap of the 32-bit clock: from 0xFFFFFFF0 to 0x10 is 32
    // ms. Read as signed and made positive, a clock that stepped back also counts as elapsed time
    // and cannot hold up flushing for long.
    const int64_t elapsed = std::llabs(int64_t(int32_t(NowMs() - m_LastFlush)));
    if (float(elapsed) > m_Property->GetAutoFlushTime())
        Flush();
}

void cLogChannel::ApplyProperty()
{
    if (m_Property == nullptr)
        return;
    if (m_Ring.GetLimit() != m_Property->GetMaxMemLength())
        m_Ring.SetLimit(m_Property->GetMaxMemLength());
    const int32_t state = m_Property->GetState();
    // The state is cached here, so a change to the property takes effect only when this runs
    // again.
    m_Enabled = state != kLogStateDisabled && state != kLogStateOnlyDebug;
}

void cLogChannel::OpenFile()
{
    try
    {
        m_File = std::make_unique<cFile>(GetFileName(), cFile::kAccessAppend);
    }
    catch (cFileException* error)
    {
        // Not reported: a missing logs folder is how logging to files is switched off.
        delete error;
        // Remembered in the property, so WriteLine does not try to open the file again for every
        // line.
        m_Property->SetFileFailed(true);
    }
}

// Needs a property and a living manager, both of which LogPrintV ensures. The file is opened at
// the first line that wants it, not when the channel is made.
void cLogChannel::WriteLine(const char* format, va_list arguments)
{
    cLogProperty& property = *m_Property;
    if (property.GetWriteToFile() && !property.GetFileFailed() && m_File == nullptr)
        OpenFile();
    // With no destination the line is neither formatted nor counted.
    if (property.GetWriteToMem() || m_File != nullptr)
    {
        cString line;
        line.FormatV(format, arguments);
        if (property.GetTimeStampNeeded())
        {
            const double time = GetLogTime();
            const int32_t seconds = SaturatedInt(time);
            // Time 12.0625 gives 12 seconds and trunc(12062.5) mod 1000 = 62, stamped as "12: 62 -
            // " with the milliseconds padded by blanks.
            const int32_t milliseconds = SaturatedInt(std::fmod(std::trunc(time * 1000.0), 1000.0));
            cString stamped;
            stamped.Format("%d:%3d - %s", seconds, milliseconds, line.GetText());
            line = stamped;
        }
        ++m_LineCount;
        if (property.GetWriteToFile() && m_File != nullptr)
            m_File->WriteLine(line);
        if (property.GetWriteToMem())
            m_Ring.AddLine(line);
    }
    // Any line on any channel drives the timed flushes of all registered ones, so a channel that
    // has fallen quiet still gets its file flushed.
    g_LogManager->CheckAutoFlushAll();
    if (!(property.GetAutoFlushTime() > 0.0f))
        Flush();
}

void LogPrintV(cLogChannel* channel, const char* format, va_list arguments)
{
    if (channel == nullptr || !channel->m_Enabled || channel->m_Property == nullptr || format == nullptr)
        return;
    // Logging never changes what the caller sees of the last failure.
    const int savedError = errno;
    // Called for its effect: WriteLine uses g_LogManager directly, so the manager must exist by
    // then.
    GetLogManager();
    channel->WriteLine(format, arguments);
    errno = savedError;
}

void LogPrintf(cLogChannel* channel, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogPrintV(channel, format, arguments);
    va_end(arguments);
}

// --- cLogManager ---

cLogManager::cLogManager()
{
    // Runs before GetLogManager has stored the new pointer, so nothing called from here may ask
    // GetLogManager for the manager; that would start building another.
    LoadProperties();
}

cLogManager::~cLogManager()
{
    // Cleared first, so that a channel destroyed later sees no manager and does not try to
    // unregister.
    if (g_LogManager == this)
        g_LogManager = nullptr;
    ReleaseProperties();
}

// Detaches through the channel records and again through each property's own channel, since a
// shared property points to only one of its channels. Only then is the property destroyed.
void cLogManager::ReleaseProperties()
{
    // No channel may reach a property afterwards; two channels of one name share one.
    for (const ChannelRecord& record : m_Channels)
    {
        if (record.Channel != nullptr)
            record.Channel->DetachProperty();
    }
    for (cLogProperty* property : m_Properties.TakeValues())
    {
        if (cLogChannel* channel = property->GetChannel())
            channel->DetachProperty();
        property->Destroy();
    }
}

void cLogManager::LoadProperties()
{
    ReleaseProperties();
    const cString fileName = kPropertyFileName;
    if (FileExists(fileName))
    {
        cInfFile file(fileName);
        cInfArchive archive;
        // A back reference gives an object read before: it is filed once.
        cObjectSet filed(31);
        for (int32_t i = 0; i < file.GetRoot().GetSectionCount(); ++i)
        {
            cInfArchiveContext context{&archive, file.GetRoot().GetSection(i), cInfArchiveContext::kReading};
            cObject* object = archive.ReadRoot(context);
            if (object == nullptr)
                continue;
            auto* property = dynamic_cast<cLogProperty*>(object);
            // Objects of other classes are destroyed at once. A property met a second time is
            // neither filed again nor destroyed, because the map already holds it.
            if (property == nullptr)
                object->Destroy();
            else if (filed.Insert(property))
                m_Properties.Insert(property->GetID(), property);
        }
    }
    ProgLogChannel = FindChannel("proglog");
    DebugLogChannel = FindChannel("debuglog");
    MultiLogChannel = FindChannel("multilog");
}

cLogProperty* cLogManager::RegisterChannel(const cString& name, cLogChannel* channel)
{
    const cString key = NormalizePath(name);
    // The count before the Add is the index the record is about to get, so these two lines must
    // keep their order.
    m_ChannelIndex.Insert(key, m_Channels.GetCount());
    m_Channels.Add(ChannelRecord{key, channel});
    return GetProperty(key);
}

// Finds or makes the property, so it does not return null. For a name with a path the ID keeps the
// whole path, while the display name comes from GetFileTitle.
cLogProperty* cLogManager::GetProperty(const cString& normalisedName)
{
    if (cLogProperty* found = m_Properties.Find(normalisedName))
        return found;
    auto* property = new cLogProperty;
    const bool nested = normalisedName.FindOneOf("\\/") >= 0;
    property->SetName(nested ? GetFileTitle(normalisedName) : normalisedName);
    property->SetID(NormalizePath(normalisedName));
    m_Properties.Insert(property->GetID(), property);
    return property;
}

cLogChannel* cLogManager::FindChannel(const cString& name) const
{
    int32_t bucket;
    const int32_t index = m_ChannelIndex.FindInBucket(NormalizePath(name), bucket);
    if (index < 0)
        return nullptr;
    const int32_t record = m_ChannelIndex.GetEntry(bucket, index).value;
    return m_Channels.IsValidIndex(record) ? m_Channels[record].Channel : nullptr;
}

// Compares addresses only and never reads the channel, so it can be asked about one this manager
// has not registered.
int32_t cLogManager::FindRecord(const cLogChannel* channel) const
{
    for (int32_t i = 0; i < m_Channels.GetCount(); ++i)
    {
        if (m_Channels[i].Channel == channel)
            return i;
    }
    return -1;
}

void cLogManager::UnregisterChannel(cLogChannel* channel)
{
    // By the channel itself: two channels may share a name, and the other one stays registered.
    const int32_t index = FindRecord(channel);
    if (index < 0)
        return;
    const int32_t last = m_Channels.GetCount() - 1;
    // Removes the pair of name and index, leaving another channel of the same name in place. The
    // last record is about to move into the gap, so its index entry is renumbered while its name
    // can still be read at the old position: removing A from A, B, C refiles C from 2 to 0.
    m_ChannelIndex.Remove(m_Channels[index].Name, index);
    if (index != last)
    {
        m_ChannelIndex.Remove(m_Channels[last].Name, last);
        m_ChannelIndex.Insert(m_Channels[last].Name, index);
    }
    m_Channels.RemoveAtSwap(index);
}

void cLogManager::CheckAutoFlushAll()
{
    for (const ChannelRecord& record : m_Channels)
    {
        if (record.Channel != nullptr)
            record.Channel->CheckAutoFlush();
    }
}

// The caller owns the returned array but not the channels in it. An empty parent asks for the top
// level, which includes channels whose parent is not registered, so none of those is lost from a
// tree view. Any other parent is compared byte for byte with normalised IDs and must be passed in
// that form.
std::unique_ptr<tPtrArray<cLogChannel*>> cLogManager::GetChildChannels(const cString& parent) const
{
    auto children = std::make_unique<tPtrArray<cLogChannel*>>(1);
    for (const ChannelRecord& record : m_Channels)
    {
        const cLogChannel* channel = record.Channel;
        if (channel == nullptr || channel->GetProperty() == nullptr)
            continue;
        const cString& parentID = channel->GetProperty()->GetParentID();
        const bool child = parent.IsEmpty() ? parentID.IsEmpty() || FindChannel(parentID) == nullptr
                                            : SameText(parentID, parent);
        if (child)
            children->Add(record.Channel);
    }
    return children;
}

// Gives null when there is no manager, where GetLogManager would make one.
cLogManager* FindLogManager()
{
    return g_LogManager;
}

cLogManager* GetLogManager()
{
    if (g_LogManager == nullptr)
    {
        g_LogManager = new cLogManager;
        // Registered with each manager made, so one created after an earlier one was deleted is
        // also handed to the exit list.
        RegisterAtExit(&DeleteLogManager);
    }
    return g_LogManager;
}
