// Sample resources: a cSampleResource names one sound file and, once loaded, holds its data: a stream (the
// device plays the file from disk) or a memory sample (the file's image, read once and shared through the
// resource cache under "Sample|" and the file name). Loading happens on demand with the sound lock held;
// a file's presence is determined once per run (the status table) and a failed load is never retried by
// the same resource.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Libs/SoundSystem/RefCounted.h"
#include "Libs/SoundSystem/ResourceCache.h"

inline constexpr const char* kSampleCachePrefix = "Sample|";

class cSampleData
{
public:
    virtual ~cSampleData() = default;
    virtual bool IsStream() const = 0;
    // Fills length and rate from the file's content; 0 and 0 when it is missing or no sound the reader
    // takes (reported once per name).
    void Measure(const cString& fileName);
    int64_t GetLengthMs() const { return m_LengthMs; }
    int32_t GetRate() const { return m_Rate; }

protected:
    int64_t m_LengthMs = 0;
    int32_t m_Rate = 0;
};

class cStreamInfo final : public cSampleData
{
public:
    bool IsStream() const override { return true; }
};

// The image of a wave file in the cache's default pool. The use count is the number of device voices
// playing it: while it is above 0 the cache keeps the image.
class cMemorySample final : public cSampleData, public cCachedResource
{
public:
    // Measures the file; the image is read by LoadImage.
    explicit cMemorySample(const cString& fileName);
    bool IsStream() const override { return false; }
    // Reads the whole file into the cache; false when it cannot be opened or read, or is larger than the
    // pool.
    bool LoadImage(const cString& fileName);
    // Measures an image already read (a wave image only: other content measures 0).
    void MeasureImage();
};

// The file status table's answers.
inline constexpr int32_t kSampleFileMissing = 1;
inline constexpr int32_t kSampleFilePresent = 2;
// The status of a sound file, tested on the first question and kept for the run.
int32_t GetSampleFileStatus(const cString& fileName);
// Forgets every status (a new run; tests).
void ClearSampleFileStatus();

class cSampleResource : public cRefCounted
{
public:
    cSampleResource(const cString& fileName, bool streamed);
    ~cSampleResource() override;

    // Makes the data usable (see the header's comment); with the sound lock held.
    virtual void Load();
    virtual bool* GetStreamedFlag() { return &m_Streamed; }
    virtual bool* GetLoadAttemptedFlag() { return &m_LoadAttempted; }

    // Load, then one more use of a memory sample's image (a device voice is about to start).
    void AddUse();
    void ReleaseUse();

    const cString& GetFileName() const { return m_FileName; }
    bool IsStreamed() const { return m_Streamed; }
    cSampleData* GetData() const { return m_Data; }
    // Data that can sound: present, a stream or a loaded image, and a length above 0.
    bool IsPlayable() const;
    bool HasUsableData() const;

private:
    void DropData();

    cString m_FileName;
    bool m_Streamed;
    cSampleData* m_Data = nullptr; // a cStreamInfo owned, or a cMemorySample counted
    bool m_LoadAttempted = false;
};
