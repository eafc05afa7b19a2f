// Model buffers and rays from bytes through the editor's picks: nothing may be read outside a buffer.
// An input that begins like a model file is loaded as one (so the sample models seed the run);
// any other is taken as raw buffers: kind, vertex, primitive and set counts (a byte each), then the
// positions, the index records and the sets, each cut to what the input holds. The ray and the vertex
// threshold are the input's last 28 bytes.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

#include "Libs/Editor/Views/EditorPick.h"
#include "Libs/Scene/BmodLoader.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>();
    RegisterSceneDrivers();
    StartEngine("");
    return 0;
}

namespace
{
constexpr size_t kPickFuzzRayBytes = 28;

struct tPickFuzzRay
{
    EditorRay ray;
    float threshold = 1.0f;
};

tPickFuzzRay ReadPickFuzzRay(const uint8_t* data, size_t size)
{
    tPickFuzzRay out;
    out.ray = EditorRay{tVec3(0, 0, 10), tVec3(0, 0, -1)};
    if (size < kPickFuzzRayBytes)
        return out;
    float values[7];
    std::memcpy(values, data + size - kPickFuzzRayBytes, sizeof(values));
    out.ray.Origin = tVec3(values[0], values[1], values[2]);
    out.ray.Direction = tVec3(values[3], values[4], values[5]).Normalized();
    out.threshold = values[6];
    return out;
}

// The counts were cut to the input before, so the copy stays inside it.
template <typename TElement, typename TBuffer>
void FillPickFuzzBuffer(TBuffer* buffer, const uint8_t*& data, int32_t count)
{
    if (buffer == nullptr || count == 0)
        return;
    if (TElement* elements = buffer->Lock())
    {
        std::memcpy(elements, data, size_t(count) * sizeof(TElement));
        buffer->Unlock();
    }
    data += size_t(count) * sizeof(TElement);
}

tRefPtr<cTModel> MakePickFuzzModel(const uint8_t* data, size_t size)
{
    const uint8_t* end = data + size;
    if (size < 4)
        return nullptr;
    const uint32_t kind = data[0] % 4;
    int32_t counts[3] = {data[1], data[2], data[3]};
    data += 4;
    const size_t strides[3] = {sizeof(tVec3), sizeof(tTriangleIndices), sizeof(tTriangleSet)};
    const uint8_t* cursor = data;
    for (int32_t i = 0; i < 3; ++i)
    {
        const size_t left = size_t(end - cursor);
        counts[i] = int32_t(std::min(size_t(counts[i]), left / strides[i]));
        cursor += size_t(counts[i]) * strides[i];
    }
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->m_PrimitiveKind = kind;
    model->CreateBuffers(counts[0], 0, counts[1], counts[2], kBufferPositions | kBufferTriangles | kBufferTriangleSets);
    FillPickFuzzBuffer<tVec3>(model->m_Streams.GetPositions(0), data, counts[0]);
    FillPickFuzzBuffer<tTriangleIndices>(model->m_Triangles.Get(), data, counts[1]);
    FillPickFuzzBuffer<tTriangleSet>(model->m_TriangleSets.Get(), data, counts[2]);
    if (cTPositionBuffer* positions = model->m_Streams.GetPositions(0); positions != nullptr && counts[0] > 0)
    {
        positions->SetBoundsFromElements();
        if (tBoundingBox* box = positions->GetBounds())
            box->UpdateCentre();
    }
    return model;
}

void PickAll(cTGroup& group, const tPickFuzzRay& ray)
{
    EditorHit hit;
    PickGroup(hit, group, ray.ray);
    tVec3 point;
    PickVertex(group, ray.ray, ray.threshold, point);
    for (const tNodeRef<cTModel>& model : group.GetModels())
    {
        if (cTModel* m = model.Get())
        {
            EditorHit own;
            PickModel(own, *m, ray.ray);
            PickModelVertex(*m, ray.ray, ray.threshold, point);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tPickFuzzRay ray = ReadPickFuzzRay(data, size);
    if (size >= 4 && std::memcmp(data, "OMOD", 4) == 0)
    {
        const std::string path = QvFuzz::WriteInput("PICK.BMOD", data, size);
        if (path.empty())
            return 0;
        QvFuzz::ReadTolerating([&] {
            cBMODLoader loader;
            tRefPtr<cTObject> loaded = loader.Load(path.c_str(), 0);
            if (auto* group = dynamic_cast<cTGroup*>(loaded.Get()))
                PickAll(*group, ray);
        });
        return 0;
    }
    tRefPtr<cTGroup> root = new cTGroup();
    root->Register();
    tRefPtr<cTGroup> child = new cTGroup();
    child->Register();
    const tRefPtr<cTModel> first = MakePickFuzzModel(data, size);
    const tRefPtr<cTModel> second = MakePickFuzzModel(data, size);
    if (!first || !second)
        return 0;
    root->AddChild(tRefPtr<cTNode>(first.Get()));
    root->AddChild(tRefPtr<cTNode>(child.Get()));
    child->AddChild(tRefPtr<cTNode>(second.Get()));
    second->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(tVec3(0, 0, 1), tQuat::Identity, tVec3::One));
    PickAll(*root, ray);
    return 0;
}
