/*
 * Serves localised texts from one file that stays open: the index is read up front into a table
 * keyed by whole tags, and each text is read from its offset when it is first asked for and then
 * kept in its record. Tag expansion looks tags up in that table again and again until none is left
 * or a limit is reached. Counts and lengths from the file are checked against its size or the read
 * buffer, and problems go to the debug output. The server is a single instance, made on first
 * request and deleted through the exit list.
 */
#include "Libs/Interface/TextServer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Libs/Interface/InterfaceSettings.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/LanguageFolder.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr const char* kTextFileName = "/LockitText.txt";
// An entry is at least its three counts.
constexpr int32_t kMinEntryBytes = 12;

cTextServer* g_TextServer = nullptr;

void DestroyTextServer()
{
    delete g_TextServer;
    g_TextServer = nullptr;
}

// Builds the value from single bytes, lowest first, so the result does not depend on the machine's
// byte order: 10 27 00 00 gives 0x2710, which is 10000. On a short read it returns false and
// leaves value untouched.
bool ReadU32(cFile& file, uint32_t& value)
{
    uint8_t bytes[4];
    if (file.Read(bytes, 4) != 4)
        return false;
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

cWString UnitsUpToZero(const uint8_t* bytes, int32_t count)
{
    cWString text;
    // An odd last byte is a unit of its own, its high byte zero.
    const int32_t units = (count + 1) / 2;
    // Five bytes make three units; the third takes bytes[4] as its low byte and zero as its high
    // byte, so the lambda never reads past count.
    const auto unit = [&](int32_t i) {
        return char16_t(bytes[2 * i] | (2 * i + 1 < count ? bytes[2 * i + 1] : 0) << 8);
    };
    int32_t length = 0;
    while (length < units && unit(length) != 0)
        ++length;
    char16_t* chars = text.GetBufferSetLength(length);
    for (int32_t i = 0; i < length; ++i)
        chars[i] = unit(i);
    return text;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cTextServer, cObject, Creatable)

cString NarrowText(const cWString& text)
{
    // The length is passed along with the bytes, so nothing here depends on a terminating zero.
    // Units above 0xFF lose their high byte: 0x0141 becomes 0x41, the same as "A".
    std::string bytes(size_t(text.GetLength()), '\0');
    for (int32_t i = 0; i < text.GetLength(); ++i)
        bytes[size_t(i)] = char(text[i] & 0xFF);
    cString narrow;
    narrow.AssignCopy(bytes.data(), int32_t(bytes.size()));
    return narrow;
}

cTextServer::cTextServer()
{
    // A missing or empty text is written back with the default, so the files show what is used.
    for (const cTextSettingHandle* handle : {&kItemNotFoundTextSetting, &kLanguageSetting})
        if (handle->Find() == nullptr || handle->Get().IsEmpty())
            handle->Set(handle->GetDefault());
    // Read only after the loop above has filled in missing settings. The texts are loaded from the
    // folder as the setting gives it, while the file layer and the language folder get only what
    // GetFileName makes of it.
    m_LanguageFolder = kLanguageSetting.Get();
    const cString localised = GetFileName(m_LanguageFolder);
    FileOverrideDirectory = localised;
    SetLanguageFolder(localised);
    LoadTexts(m_LanguageFolder);
}

cTextServer::~cTextServer()
{
    DeleteRecords();
    if (m_FileOpen)
        m_File.Close();
}

// The table holds plain pointers, so the records are deleted here before Clear empties it.
void cTextServer::DeleteRecords()
{
    for (cTextRecord* record : m_Table.TakeValues())
        delete record;
    m_Table.Clear();
}

// The caller owns the flag and so decides how long "once" lasts: a local flag in LoadTexts lasts
// for one load, a member flag for the server's life. Problems that share a flag print only the
// first of them.
void cTextServer::ReportOnce(bool& reported, const char* problem, const cString& path)
{
    if (reported)
        return;
    reported = true;
    cString message;
    message.Format("cTextServer: %s in \"%s\"\n", problem, path.GetText());
    Platform::DebugOutput(message.GetText());
}

void cTextServer::LoadTexts(const cString& folder)
{
    const cString path = folder + kTextFileName;
    if (!FileExists(path))
        return;
    // From here on the old table is gone: if the open or the count fails, the server is left with
    // no texts. Only the check for a missing file, above, keeps the old ones.
    DeleteRecords();
    if (m_FileOpen)
        m_File.Close();
    m_FileOpen = false;
    try
    {
        m_File.Open(path, cFile::kAccessRead);
    }
    catch (cFileException* error)
    {
        delete error;
        return;
    }
    m_FileOpen = true;
    uint32_t count = 0;
    if (!ReadU32(m_File, count))
        return;
    // Bounds the loop by what the file could hold, so a corrupt count cannot run it for billions
    // of rounds. A file of 100 bytes has 96 after the count, which is room for at most 8 entries.
    const uint32_t fits = uint32_t(std::max(0, m_File.GetSize() - 4) / kMinEntryBytes);
    bool reportedCut = false;
    if (count > fits)
    {
        ReportOnce(reportedCut, "the index counts more entries than the file holds", path);
        count = fits;
    }
    bool reportedLongId = false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t idBytes = 0;
        if (!ReadU32(m_File, idBytes))
            break;
        const int32_t taken = int32_t(std::min<uint32_t>(idBytes, kMaxTextBytes));
        if (idBytes > uint32_t(taken))
            ReportOnce(reportedLongId, "an ID is longer than 19998 bytes", path);
        uint8_t buffer[kReadBufferBytes];
        std::memset(buffer, 0, sizeof buffer);
        if (m_File.Read(buffer, taken) != taken)
        {
            ReportOnce(reportedCut, "the index runs past the end of the file", path);
            break;
        }
        // An overlong ID is cut to the buffer, and the rest must be skipped so that the next read
        // lands on this entry's offset and length. For 20010 bytes, 19998 are read and 12 skipped.
        // The sum is made in 64 bits because a large length would overflow 32.
        if (idBytes > uint32_t(taken))
        {
            const int64_t after = int64_t(m_File.GetPosition()) + (idBytes - uint32_t(taken));
            if (after > m_File.GetSize())
            {
                ReportOnce(reportedCut, "the index runs past the end of the file", path);
                break;
            }
            m_File.Seek(int32_t(after), cFile::kSeekStart);
        }
        uint32_t offset = 0;
        uint32_t bytes = 0;
        if (!ReadU32(m_File, offset) || !ReadU32(m_File, bytes))
        {
            ReportOnce(reportedCut, "the index runs past the end of the file", path);
            break;
        }
        auto* record = new cTextRecord();
        // The key has the form of the whole tag, so a tag cut from a text finds it without being
        // taken apart: the ID "SPEED" is stored as "#iSPEED#".
        record->Key = cString("#i") + NarrowText(UnitsUpToZero(buffer, taken)) + "#";
        record->TextOffset = offset;
        record->TextBytes = bytes;
        m_Table.Insert(record->Key, record);
    }
}

cWString cTextServer::ReadUnits(cFile& file, uint32_t bytes)
{
    uint8_t buffer[kReadBufferBytes];
    std::memset(buffer, 0, sizeof buffer);
    const int32_t read = file.Read(buffer, int32_t(std::min<uint32_t>(bytes, kMaxTextBytes)));
    // Only the bytes really read are decoded; a negative result counts as none and gives an empty
    // text.
    return UnitsUpToZero(buffer, std::max(read, 0));
}

cWString cTextServer::GetText(const cString& tag)
{
    cTextRecord* record = m_Table.Find(tag);
    if (record == nullptr)
        return m_NotFoundText;
    if (!record->Loaded && m_FileOpen && record->TextBytes != 0)
    {
        if (record->TextBytes > uint32_t(kMaxTextBytes))
            ReportOnce(m_ReportedLongText, "a text is longer than 19998 bytes", m_File.GetName());
        // An offset beyond the file reads nothing: the text is empty.
        if (record->TextOffset <= uint32_t(m_File.GetSize()))
        {
            m_File.Seek(int32_t(record->TextOffset), cFile::kSeekStart);
            record->Text = ReadUnits(m_File, record->TextBytes);
        }
        // Set even when the offset lay beyond the file, so a bad entry is not tried again on each
        // request.
        record->Loaded = true;
    }
    return record->Text;
}

bool cTextServer::HasText(const cString& tag) const { return m_Table.Find(tag) != nullptr; }

std::vector<cString> cTextServer::GetKeys() const
{
    std::vector<cString> keys;
    keys.reserve(size_t(m_Table.GetCount()));
    for (auto entry = m_Table.CreateReadIterator(); entry->NextEntry();)
        keys.push_back(entry->EntryKey());
    return keys;
}

cWString cTextServer::ExpandTags(const cWString& text)
{
    cWString work = text;
    int32_t expansions = 0;
    // The search starts from the beginning each time, because a replacement may itself hold tags
    // that need expanding.
    for (int32_t at = work.Find(u"#i"); at >= 0; at = work.Find(u"#i"))
    {
        const cWString rest = work.Mid(at, work.GetLength() - at);
        // Starts at 1 to pass the tag's own opening sign. In "a#iHP#b" the tag is at 1, rest is
        // "#iHP#b", close is 4, and the five characters taken are "#iHP#". A tag with no closing
        // sign ends the expansion and stays in the text.
        const int32_t close = rest.Find(u"#", 1);
        if (close < 0)
            break;
        if (++expansions > kMaxExpansions)
        {
            ReportOnce(m_ReportedLoop, "a text keeps expanding into its own tag", m_File.GetName());
            break;
        }
        const cWString tag = rest.Left(close + 1);
        const cWString replacement = GetText(NarrowText(tag));
        // Replace takes zero-terminated texts; a copy keeps the tag's own buffer apart from work's.
        work.Replace(cWString(tag).GetText(), replacement.GetText());
    }
    return work;
}

cWString cTextServer::ExpandWithArgument(const cWString& text, const cWString& argument)
{
    // Tags are expanded before the argument goes in, so tags and percent signs within the argument
    // stay as they are. With "Ann", "%s: 50%% of %s" becomes "Ann: 50% of %s".
    const cWString format = ExpandTags(text);
    cWString out;
    bool placed = false;
    for (int32_t i = 0; i < format.GetLength(); ++i)
    {
        const char16_t next = i + 1 < format.GetLength() ? format[i + 1] : u'\0';
        if (format[i] == u'%' && next == u'%')
        {
            out += u'%';
            ++i;
        }
        else if (format[i] == u'%' && next == u's' && !placed)
        {
            out += argument;
            placed = true;
            ++i;
        }
        else
            out += format[i];
    }
    return out;
}

cTextServer* GetTextServer()
{
    if (g_TextServer == nullptr)
    {
        g_TextServer = new cTextServer();
        RegisterAtExit(&DestroyTextServer);
    }
    return g_TextServer;
}

cTextServer* FindTextServer() { return g_TextServer; }
