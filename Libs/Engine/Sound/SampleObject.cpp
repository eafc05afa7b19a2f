/*
 * Joins an editable file name to a sample resource made on demand. GetSample caches the resource
 * and returns a plain pointer, while the counted reference stays here until SetFileName clears it
 * and the next call rebuilds it.
 */
#include "Libs/Engine/Sound/SampleObject.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"

void cSampleObject::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitString<&cSampleObject::GetFileName, &cSampleObject::SetFileName>("FileName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kSoundFileFilter));
}

QV_DEFINE_DESCRIPTOR(cSampleObject, cObject, Creatable, &cSampleObject::DescribeClass)

void cSampleObject::SetFileName(cString name)
{
    m_FileName = name;
    m_Sample.Reset();
}

cSampleResource* cSampleObject::GetSample()
{
    if (m_Sample)
        return m_Sample.Get();
    if (m_FileName.GetLength() == 0)
        return nullptr;
    const int32_t dot = m_FileName.ReverseFind('.');
    // For "Rain.MP3" the dot is at 4, so the last 8 - 4 - 1 = 3 characters are compared.
    const bool streamed = dot >= 0 && m_FileName.Right(m_FileName.GetLength() - dot - 1).CompareNoCase("mp3") == 0;
    m_Sample = new cSampleResource(m_FileName, streamed);
    return m_Sample.Get();
}
