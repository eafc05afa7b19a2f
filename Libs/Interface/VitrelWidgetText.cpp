/*
 * Reads layout entries into numbers and text for widgets, and readies a screen's text renderer
 * before they lay out or draw. The two readers fall back only when the key is absent; a key that
 * is present is converted whatever it holds. The font and renderer helpers report an unknown font
 * or a missing renderer as 0 or null, so a caller tests the result before using it.
 */
#include "Libs/Interface/VitrelWidgetText.h"

#include <charconv>
#include <set>
#include <string>
#include <typeinfo>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/InfFile.h"
#include "Platform/System/DebugOutput.h"

float ReadVitrelNumber(cInfSection& section, const char* key, float fallback)
{
    cInfEntry* entry = section.FindEntry(key);
    return entry != nullptr ? entry->GetNumber(0) : fallback;
}

int32_t ReadVitrelInt(cInfSection& section, const char* key, int32_t fallback)
{
    cInfEntry* entry = section.FindEntry(key);
    return entry != nullptr ? entry->GetValueAsInt(0) : fallback;
}

cString VitrelValueText(const cInfEntry& entry)
{
    const cInfValue& value = entry.GetValue(0);
    if (!value.IsNumber || !value.Text.IsEmpty())
        return value.Text;
    // to_chars writes the shortest digits that read back as the same number, so 4.0 becomes "4".
    // It adds no terminator, which is why the string is built from both pointers.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value.Number).ptr;
    return cString(std::string(digits, end).c_str());
}

float VitrelFontLineHeight(cTextRenderer& renderer, const cString& font)
{
    if (renderer.FindFont(font) < 0)
        return 0.0f;
    // A 14-point size gives 15; a size of 0 or less gives 0, not 1.
    const float size = renderer.GetFontSize(font);
    return size > 0.0f ? size + 1.0f : 0.0f;
}

cTextRenderer* PrepareVitrelText(cVitrelScreen* screen, const cString& font, int32_t align, float wrapWidth)
{
    cTextRenderer* renderer = screen != nullptr ? screen->GetTextRenderer() : nullptr;
    if (renderer == nullptr)
        return nullptr;
    renderer->SelectFont(font);
    renderer->SetAlignment(align);
    renderer->SetWrapWidth(wrapWidth);
    return renderer;
}

void ReportVitrelMissingWidget(const cVitrelWidget& widget, const char* key, const cString& name, const char* what)
{
    static std::set<std::string> reported;
    // The key is the widget's dynamic type and the layout key, without the name: a second widget
    // of the same class with another bad name under that key stays silent for the rest of the run.
    const std::string kind = std::string(typeid(widget).name()) + "/" + key;
    if (!reported.insert(kind).second)
        return;
    const cString line = cString("Vitrel: the widget ") + widget.GetName() + cString(" has ") + cString(key) +
                         cString(" = ") + name + cString(", which ") + cString(what) + cString("\n");
    Platform::DebugOutput(line.GetText());
}
