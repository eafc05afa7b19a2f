// Reading a camera key file beside the plain load of the same file by the bracketed text format's
// reader, which the key framer's reading cannot beat. The ratio must stay flat as the key count grows:
// building the keys is linear in the file.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <memory>
#include <string>

#include "Libs/Engine/Cameras/CameraKeyframer.h"
#include "Libs/Objects/InfFile.h"
#include "Platform/System/TemporaryDirectory.h"

namespace
{
// One key file per key count, written once by the key framer itself.
class cKeyFile
{
public:
    explicit cKeyFile(int32_t keyCount)
    {
        cCameraKeyframer framer;
        for (int32_t i = 0; i < keyCount; ++i)
        {
            cCameraKey key;
            key.m_Time = 0.1f * float(i);
            key.m_State.m_cTarget = {float(i), 2.0f * float(i), 0.5f};
            key.m_State.m_nDistance = 300.0f + float(i % 17);
            framer.AppendKey(key);
        }
        m_Path = (m_Folder.GetPath() + "/Flight.cam").c_str();
        framer.WriteKeyFile(m_Path);
    }

    const cString& GetPath() const { return m_Path; }

private:
    Platform::TemporaryDirectory m_Folder;
    cString m_Path;
};

const cKeyFile& KeyFile(int32_t keyCount)
{
    static std::unique_ptr<cKeyFile> files[2];
    std::unique_ptr<cKeyFile>& file = files[keyCount > 5000 ? 1 : 0];
    if (!file)
        file = std::make_unique<cKeyFile>(keyCount);
    return *file;
}

void ReadKeyFile(benchmark::State& state)
{
    const cString& path = KeyFile(int32_t(state.range(0))).GetPath();
    int64_t keys = 0;
    for (auto _ : state)
    {
        cCameraKeyframer framer;
        framer.ReadKeyFile(path);
        keys += framer.GetKeys().GetCount();
    }
    ReportWork(state, "keys read", double(keys));
}
BENCHMARK(ReadKeyFile)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void ReadKeyFile_PlainInfLoad(benchmark::State& state)
{
    const cString& path = KeyFile(int32_t(state.range(0))).GetPath();
    int64_t sections = 0;
    for (auto _ : state)
    {
        cInfFile file(path);
        sections += file.GetRoot().GetSectionCount();
    }
    ReportWork(state, "sections read", double(sections));
}
BENCHMARK(ReadKeyFile_PlainInfLoad)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
} // namespace
