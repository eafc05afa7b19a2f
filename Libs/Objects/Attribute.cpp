/*
 * Attributes are shared through a plain reference count, and the code here decides when the last
 * holder's release deletes one. It also resolves a class attribute's name to a descriptor, and
 * writes and reads enumeration texts, where the reader relies on the separators the writer puts
 * in.
 */
#include "Libs/Objects/Attribute.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Runtime/Tokenizer.h"

QV_DEFINE_DESCRIPTOR(cAttribute, cObject, Creatable)
QV_DEFINE_DESCRIPTOR(cClassAttribute, cAttribute, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEnumAttribute, cAttribute, NotCreatable)
QV_DEFINE_DESCRIPTOR(cMinMaxAttribute, cAttribute, NotCreatable)

void cAttribute::Release()
{
    // An attribute nobody has added a reference to goes from 0 to -1 here, so a single Release
    // deletes it too.
    if (--m_RefCount <= 0)
        Delete();
}

cClassDescriptor* cClassAttribute::GetClass() const
{
    // Looked up on each call, so the attribute may be made before its class is registered.
    return cClassRegistry::FindClass(m_ClassName);
}

void AppendEnumItem(cString& text, int32_t value, const char* name)
{
    cString item;
    // Value 3 with the name "Red" appends "#3;3 - Red|".
    item.Format("#%d;%d - %s|", value, value, name != nullptr ? name : "");
    text += item;
}

cString FindEnumLabel(const cString& enumText, int32_t value)
{
    // The pieces between "|" and ";" pair up as (value, label); empty pieces do not count.
    const char* text = enumText.GetText();
    const int32_t length = enumText.GetLength();
    cString pieces[2];
    int32_t filled = 0;
    int32_t start = 0;
    // Runs one step past the last character, so a final piece without a closing "|" still counts.
    for (int32_t i = 0; i <= length; ++i)
    {
        if (i < length && text[i] != '|' && text[i] != ';')
            continue;
        if (i > start)
        {
            pieces[filled++] = cString(text + start, i - start);
            if (filled == 2)
            {
                const char* number = pieces[0].GetText();
                if (*number == '#')
                    ++number;
                if (TextToInt(number) == value)
                    return pieces[1];
                filled = 0;
            }
        }
        start = i + 1;
    }
    return cString();
}
