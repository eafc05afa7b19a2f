// The text server: the localised texts of the current language, found by their id tags ("#iSPEED#").
// It reads the index of "<Language>/LockitText.txt" when made and each text on its first request,
// keeping the file open. Made on first use (GetTextServer), destroyed by the exit list; it also tells
// the file layer and the texture loader which language folder to look into first. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Runtime/WString.h"

struct cTextRecord
{
    cString Key;
    cWString Text;
    bool Loaded = false;
    uint32_t TextBytes = 0;
    uint32_t TextOffset = 0;
};

class cTextServer : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTextServer)

    static constexpr uint32_t kBucketCount = 3001;
    // The reader's buffer: an ID or a text holds at most this many bytes before its terminating zero.
    static constexpr int32_t kReadBufferBytes = 20000;
    static constexpr int32_t kMaxTextBytes = kReadBufferBytes - 2;
    // A text that holds its own tag would grow for ever; one call expands this many tags at most.
    static constexpr int32_t kMaxExpansions = 256;

    // Reads the "Localisation" settings, publishes the language folder, loads its index.
    cTextServer();
    ~cTextServer() override;
    cTextServer(const cTextServer&) = delete;
    cTextServer& operator=(const cTextServer&) = delete;

    // The text of a whole tag ("#iSPEED#"); empty for a tag the table lacks.
    cWString GetText(const cString& tag);
    bool HasText(const cString& tag) const;
    // Every "#i" tag replaced by its text; other markup stays.
    cWString ExpandTags(const cWString& text);
    // The text with its tags expanded, used as a format whose first "%s" takes the argument. The texts come
    // from the language file: any other conversion stays as written ("%%" is one %).
    cWString ExpandWithArgument(const cWString& text, const cWString& argument);
    // Starts the table over from "<folder>/LockitText.txt"; a missing file changes nothing.
    void LoadTexts(const cString& folder);

    const cString& GetLanguageFolder() const { return m_LanguageFolder; }
    int32_t GetTextCount() const { return m_Table.GetCount(); }
    // The keys of the index in table order (bucket, then insertion).
    std::vector<cString> GetKeys() const;

private:
    void DeleteRecords();
    // Up to the first zero unit of the bytes, at most kMaxTextBytes of them.
    static cWString ReadUnits(cFile& file, uint32_t bytes);
    static void ReportOnce(bool& reported, const char* problem, const cString& path);

    cString m_LanguageFolder;
    bool m_FileOpen = false;
    cWString m_NotFoundText;
    cFile m_File;
    tStringHashMap<cTextRecord*> m_Table{kBucketCount};
    bool m_ReportedLongText = false;
    bool m_ReportedLoop = false;
};

// The one server, made on first use.
cTextServer* GetTextServer();
// The server when it exists; makes nothing.
cTextServer* FindTextServer();
// Narrows each unit to its low byte.
cString NarrowText(const cWString& text);
