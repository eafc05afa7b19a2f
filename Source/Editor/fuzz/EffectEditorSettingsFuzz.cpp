// libFuzzer target for the effect editor's settings file ("Gfx\Effects\EffectEditor.inf"), which a designer
// may edit or damage: every input is read through LoadEditorSettings into the editor, its editor control and
// the effect server's preview; the editor then writes its settings and reads them back, which must give
// the same text again (what was read is what is kept).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Source/ClassLists.h"
#include "Source/Editor/Effect/EffectAppMode.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
std::string ReadSettingsText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
    InstallEffectSystem();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("EffectEditor.inf", data, size);
    if (path.empty())
        return 0;
    const std::string written = QvFuzz::Folder() + "/Written.inf";
    QvFuzz::ReadTolerating([&] {
        cEffectAppMode mode;
        mode.SetSettingsFileName(cString(path.c_str()));
        mode.LoadEditorSettings();
        for (const tRefPtr<cTNode>& model : mode.GetSceneModels())
            for (float value : model->GetLocalMatrix().m)
                if (!std::isfinite(value))
                    std::abort();
        mode.SetSettingsFileName(cString(written.c_str()));
        if (!mode.SaveEditorSettings())
            return;
        const std::string first = ReadSettingsText(written);
        cEffectAppMode again;
        again.SetSettingsFileName(cString(written.c_str()));
        again.LoadEditorSettings();
        if (!again.SaveEditorSettings())
            std::abort();
        if (ReadSettingsText(written) != first)
            std::abort();
    });
    return 0;
}
