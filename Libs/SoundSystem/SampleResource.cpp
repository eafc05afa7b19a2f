/*
 * Turns a sound file name into data a device can start. For a stream, loading measures the file;
 * for a memory sample it takes the image from the resource cache or reads the file and puts it
 * there. Two process-wide tables, made together on first use and freed by the exit list, remember
 * which files exist and which sounds were reported without a length. Voices bracket their playing
 * with AddUse and ReleaseUse, which keep a shared image in memory meanwhile.
 */
#include "Libs/SoundSystem/SampleResource.h"

#include <set>
#include <string>

#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Platform/Audio/SoundSource.h"
#include "Platform/Audio/WavFile.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr uint32_t kStatusBuckets = 251;

// An answer of 0 from Find means the name was not asked about yet, so neither status constant may
// be 0.
tStringHashMap<int32_t>* g_FileStatus = nullptr;
std::set<std::string>* g_ReportedSounds = nullptr;

void FreeSampleTables()
{
    delete g_FileStatus;
    g_FileStatus = nullptr;
    delete g_ReportedSounds;
    g_ReportedSounds = nullptr;
}

void EnsureSampleTables()
{
    // Both tables are made and freed together, so testing one pointer covers the two.
    if (g_FileStatus != nullptr)
        return;
    g_FileStatus = new tStringHashMap<int32_t>(kStatusBuckets);
    g_ReportedSounds = new std::set<std::string>();
    RegisterAtExit(&FreeSampleTables);
}

// A sound that measures 0 is said once per run, however often it is asked for.
void ReportUnmeasured(const cString& fileName)
{
    EnsureSampleTables();
    if (g_ReportedSounds->insert(fileName.GetText()).second)
        Platform::DebugOutput(("Sound: no length for \"" + std::string(fileName.GetText()) +
                               "\" (missing, or not a sound the reader takes)\n").c_str());
}

// The language folder's copy first, as the file layer looks for it.
cString MeasuredPath(const cString& fileName)
{
    if (FileOverrideDirectory.GetLength() == 0)
        return fileName;
    const cString folder = GetDirectory(fileName);
    // GetDirectory's "." is dropped, so with the override folder "De" the name "a.wav" becomes
    // "De/a.wav", and the same file in "Voices" becomes "Voices\De/a.wav".
    const cString local = (folder == cString(".") ? cString() : folder + "\\") + FileOverrideDirectory + "/" +
                          GetFileName(fileName);
    return FileExists(local) ? local : fileName;
}
} // namespace

void cSampleData::Measure(const cString& fileName)
{
    const Platform::SoundLength length = Platform::MeasureSoundFile(MeasuredPath(fileName).GetText());
    m_LengthMs = length.Ms;
    m_Rate = length.Rate;
    // Reported under the name asked for, not the override path, so that one sound counts once.
    if (m_LengthMs <= 0)
        ReportUnmeasured(fileName);
}

int32_t GetSampleFileStatus(const cString& fileName)
{
    EnsureSampleTables();
    int32_t status = g_FileStatus->Find(fileName);
    if (status == 0)
    {
        status = FileExists(fileName) ? kSampleFilePresent : kSampleFileMissing;
        // A missing file is remembered too: one that appears later stays missing until
        // ClearSampleFileStatus.
        g_FileStatus->Insert(fileName, status);
    }
    return status;
}

void ClearSampleFileStatus()
{
    if (g_FileStatus != nullptr)
        g_FileStatus->Clear();
    if (g_ReportedSounds != nullptr)
        g_ReportedSounds->clear();
}

// cMemorySample

cMemorySample::cMemorySample(const cString& fileName) : cCachedResource(cString())
{
    (void)fileName;
}

bool cMemorySample::LoadImage(const cString& fileName)
{
    try
    {
        cFile file(fileName, cFile::kAccessRead);
        const int32_t size = file.GetSize() > 0 ? file.GetSize() : 0;
        // Load makes room and provides the buffer, so it must succeed before GetData is read into.
        if (!Load(uint32_t(size)))
            return false;
        const int32_t read = size > 0 ? file.Read(GetData(), size) : 0;
        file.Close();
        // A short read gives the memory back instead of keeping half an image.
        if (read != size)
        {
            Unload();
            return false;
        }
    }
    catch (cException* error)
    {
        // The exception arrives as a pointer and is deleted here. It may come after Load, from the
        // read, hence the check for an image to unload.
        delete error;
        if (IsLoaded())
            Unload();
        return false;
    }
    MeasureImage();
    // No length is still a successful load: the image stays, but IsPlayable answers false for it.
    if (m_LengthMs <= 0)
        ReportUnmeasured(fileName);
    return true;
}

void cMemorySample::MeasureImage()
{
    // Cleared first, so that an image that does not parse leaves 0 and 0. As an example, 22050
    // frames at 44100 Hz measure 500 ms.
    m_LengthMs = 0;
    m_Rate = 0;
    Platform::PcmSound sound;
    std::string error;
    // Memory samples are wave images; anything else never sounds from memory.
    if (IsLoaded() && Platform::ParseWav(GetData(), GetSize(), sound, error))
    {
        m_LengthMs = Platform::FramesToMs(sound.Frames, sound.Rate);
        m_Rate = sound.Rate;
    }
}

// cSampleResource

cSampleResource::cSampleResource(const cString& fileName, bool streamed) : m_FileName(fileName), m_Streamed(streamed)
{
}

cSampleResource::~cSampleResource()
{
    DropData();
}

void cSampleResource::DropData()
{
    if (m_Data == nullptr)
        return;
    // A stream's info belongs to this resource alone and is deleted; a memory sample may also be
    // held by the cache and by other resources, so just this reference is given back.
    if (m_Data->IsStream())
        delete m_Data;
    else
        static_cast<cMemorySample*>(m_Data)->Release();
    m_Data = nullptr;
}

void cSampleResource::Load()
{
    // Blocks a retry after a failure. With data present the method goes on, because the cache may
    // have unloaded the image since.
    if (m_Data == nullptr && m_LoadAttempted)
        return;
    m_LoadAttempted = true;
    if (GetSampleFileStatus(m_FileName) == kSampleFileMissing)
        return;
    if (m_Streamed)
    {
        if (m_Data == nullptr)
        {
            auto* info = new cStreamInfo();
            info->Measure(m_FileName);
            m_Data = info;
        }
        return;
    }
    if (m_Data != nullptr)
    {
        if (static_cast<cMemorySample*>(m_Data)->IsLoaded())
            return;
        DropData();
    }
    const cString key = cString(kSampleCachePrefix) + m_FileName;
    cResourceCache* cache = cResourceCache::GetInstance();
    if (cCachedResource* found = cache->Find(key))
    {
        if (auto* sample = dynamic_cast<cMemorySample*>(found))
        {
            // The resource takes its own reference, as Find hands out none.
            sample->AddRef();
            m_Data = sample;
            return;
        }
    }
    auto* sample = new cMemorySample(m_FileName);
    // Taken before the read, so that Release on failure disposes of the sample. On success it
    // becomes the reference behind m_Data, beside the table's own.
    sample->AddRef();
    if (!sample->LoadImage(m_FileName))
    {
        sample->Release();
        return;
    }
    cache->Insert(key, sample);
    m_Data = sample;
}

void cSampleResource::AddUse()
{
    // Loading comes first, since an idle image may have been unloaded; the use then added protects
    // it from that.
    Load();
    if (m_Data != nullptr && !m_Data->IsStream())
        static_cast<cMemorySample*>(m_Data)->AddCacheUse();
}

void cSampleResource::ReleaseUse()
{
    if (m_Data != nullptr && !m_Data->IsStream())
        static_cast<cMemorySample*>(m_Data)->ReleaseCacheUse();
}

bool cSampleResource::HasUsableData() const
{
    if (m_Data == nullptr)
        return false;
    return m_Data->IsStream() || static_cast<const cMemorySample*>(m_Data)->IsLoaded();
}

bool cSampleResource::IsPlayable() const
{
    return HasUsableData() && m_Data->GetLengthMs() != 0;
}
