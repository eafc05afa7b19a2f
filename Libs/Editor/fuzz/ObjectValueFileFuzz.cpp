// Any bytes as an object value file: loading gives an object or none, never a crash, and an object that
// loads saves and loads again as the same class.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "Libs/Editor/PropertyEditors/ObjectFiles.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Platform/Ui/ModalHost.h"
#include "Source/ClassLists.h"

namespace
{
class cObjectFileFuzzItem : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cObjectFileFuzzItem)
    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitInt<&cObjectFileFuzzItem::GetCount, &cObjectFileFuzzItem::SetCount>("Count"));
        d.AddProperty(cProperty::InitString<&cObjectFileFuzzItem::GetLabel, &cObjectFileFuzzItem::SetLabel>("Label"));
    }
    int32_t GetCount() const { return m_Count; }
    virtual void SetCount(int32_t count) { m_Count = count; }
    cString GetLabel() const { return m_Label; }
    virtual void SetLabel(cString label) { m_Label = label; }
    int32_t m_Count = 0;
    cString m_Label;
};
QV_DEFINE_DESCRIPTOR(cObjectFileFuzzItem, cObject, Creatable, &cObjectFileFuzzItem::DescribeClass)

// Message boxes answered without a word: the fuzzer's output stays readable.
class cObjectFileFuzzHost final : public Platform::ModalHost
{
public:
    Platform::ModalAnswer Answer(const Platform::ModalRequest& request) override
    {
        return Platform::GetDefaultAnswer(request);
    }
};

std::string ObjectFileFuzzPath(const char* what)
{
    // Fuzzers may run side by side: each takes a name of its own once.
    static const std::string stem = "/tmp/qv-objectfile-fuzz-" + std::to_string(std::random_device{}());
    return stem + what;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>();
    cObjectFileFuzzItem::GetClassDescriptor();
    static cObjectFileFuzzHost host;
    Platform::SetModalHost(&host);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = ObjectFileFuzzPath(".inf");
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    cObject* object = LoadObjectFromFile(input.c_str());
    if (object != nullptr)
    {
        const std::string again = ObjectFileFuzzPath("-again.inf");
        if (SaveObjectToFile(object, again.c_str()))
        {
            cObject* reloaded = LoadObjectFromFile(again.c_str());
            if (reloaded == nullptr || reloaded->GetDescriptor() != object->GetDescriptor())
                std::abort();
            reloaded->Destroy();
        }
        std::remove(again.c_str());
        object->Destroy();
    }
    std::remove(input.c_str());
    return 0;
}
