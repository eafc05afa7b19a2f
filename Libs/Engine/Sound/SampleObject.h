// cSampleObject: the reflected value for one sound file that editable classes embed ("FileName"). It makes
// the matching sample resource on first use: files whose extension is "mp3" in any letter case stream,
// every other file plays from memory. Changing the name drops the resource; voices already playing it keep
// it. Main thread.
#pragma once

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"
#include "Libs/SoundSystem/SampleResource.h"

inline constexpr const char* kSoundFileFilter = "Sound Files (*.wav;*.mp3)|*.wav; *.mp3|All Files (*.*)|*.*||";

class cSampleObject : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSampleObject)

    cSampleObject() = default;

    virtual void SetFileName(cString name);
    cString GetFileName() const { return m_FileName; }
    // None for an empty name; nothing is loaded yet.
    cSampleResource* GetSample();

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_FileName;
    tCountedRef<cSampleResource> m_Sample;
};
