/*
 * Turns the answer of an editor dialog into a new property value. The overriding Edit methods give
 * up with false on a null object or property or a cancelled dialog; otherwise they write through
 * the property and return its result. File and folder answers first pass through
 * MakeEditorRelativePath, which folds case and separators, resolves dot steps and cuts off the
 * working folder; for a path outside it the person decides whether the whole path is kept. The
 * dialogs are reached through one global pointer, with a cancelling default while none is
 * installed.
 */
#include "Libs/Objects/EditorAttributes.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

QV_DEFINE_DESCRIPTOR(cEditorAttribute, cAttribute, NotCreatable)
QV_DEFINE_DESCRIPTOR(cFileNameAttribute, cEditorAttribute, NotCreatable)
QV_DEFINE_DESCRIPTOR(cDirNameAttribute, cEditorAttribute, NotCreatable)
QV_DEFINE_DESCRIPTOR(cColorEditAttribute, cEditorAttribute, NotCreatable)

namespace
{
cEditorDialogsSeam g_CancellingDialogs;
cEditorDialogsSeam* g_Dialogs = nullptr;

constexpr size_t kWorkingFolderLimit = 1000;

// Lower case of A to Z only, every "/" a "\", as the stored names have them.
std::string Folded(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (c == '/')
            c = '\\';
    }
    return text;
}

// "." and ".." steps taken out, so a path that climbs out of the folder is not taken as inside it.
std::string WithoutDotSteps(const std::string& path)
{
    // The split below drops empty steps, so a leading and a closing separator are noted here and
    // put back at the end: "c:\game\.\save\..\data\" becomes "c:\game\data\".
    const bool rooted = !path.empty() && path[0] == '\\';
    const bool closed = !path.empty() && path.back() == '\\';
    std::vector<std::string> steps;
    size_t start = 0;
    while (start < path.size())
    {
        size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        std::string step = path.substr(start, end - start);
        start = end + 1;
        if (step.empty() || step == ".")
            continue;
        // Nothing climbs above the root or a drive ("c:").
        const bool atDrive = !rooted && steps.size() == 1 && steps[0].size() == 2 && steps[0][1] == ':';
        // A ".." takes away the step before it. With none to take, a relative path keeps it
        // ("a\..\..\b" gives "..\b"), while at a root or drive it is dropped ("c:\..\b" gives
        // "c:\b").
        if (step != "..")
            steps.push_back(std::move(step));
        else if (!steps.empty() && steps.back() != ".." && !atDrive)
            steps.pop_back();
        else if (!rooted && !atDrive)
            steps.push_back(std::move(step));
    }
    std::string out = rooted ? "\\" : "";
    for (size_t i = 0; i < steps.size(); ++i)
        out += (i > 0 ? "\\" : "") + steps[i];
    // With no steps left the text is already "\" or empty, so a closing separator would double the
    // root or make a root out of nothing.
    if (closed && !steps.empty())
        out += '\\';
    return out;
}

// Asks until the rule gives a value or the person says No; false for No.
bool RelativeOrAsked(const cString& path, const char* question, cString& value)
{
    cString whole;
    if (MakeEditorRelativePath(GetEditorWorkingFolder(), path, value, whole))
        return true;
    if (!GetEditorDialogs().AskYesNo(question, kEditorRelativeCaption))
        return false;
    // MakeEditorRelativePath fills whole even when it returns false, so a Yes can keep the full
    // path. After a No, value is untouched.
    value = whole;
    return true;
}
} // namespace

bool cEditorDialogsSeam::ChooseFile(const cString&, const cString&, cString&) { return false; }
bool cEditorDialogsSeam::ChooseFolder(const cString&, cString&) { return false; }
bool cEditorDialogsSeam::ChooseColor(uint32_t&) { return false; }
bool cEditorDialogsSeam::AskYesNo(const cString&, const cString&) { return false; }
bool cEditorDialogsSeam::PickTemplate(const cString&, bool, cString&) { return false; }
bool cEditorDialogsSeam::EditNameSet(const cString&, const cString&, cString&) { return false; }

cEditorDialogsSeam& GetEditorDialogs()
{
    return g_Dialogs != nullptr ? *g_Dialogs : g_CancellingDialogs;
}

cEditorDialogsSeam* SetEditorDialogs(cEditorDialogsSeam* dialogs)
{
    // The pointer is borrowed and not deleted here, so the dialogs must live until another call
    // replaces them. The returned one lets a caller restore the former state.
    cEditorDialogsSeam* previous = g_Dialogs;
    g_Dialogs = dialogs;
    return previous;
}

cString GetEditorWorkingFolder()
{
    // With an error_code, current_path reports a failure there instead of throwing; the folder is
    // then given as empty text.
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error)
        folder.clear();
    if (folder.size() > kWorkingFolderLimit)
        folder.resize(kWorkingFolderLimit);
    return cString(folder.c_str(), int32_t(folder.size()));
}

bool MakeEditorRelativePath(const cString& folder, const cString& path, cString& relative, cString& whole)
{
    std::string base = Folded(std::string(folder.GetText(), size_t(folder.GetLength())));
    // The closing separator makes the comparison below stop at a whole folder name: without it
    // "c:\game2\a.txt" would count as inside "c:\game".
    if (base.empty() || base.back() != '\\')
        base += '\\';
    std::string chosen = Folded(std::string(path.GetText(), size_t(path.GetLength())));
    // A dialog of ours may hand a path relative to the working folder; a rooted one stays as it is.
    const bool rooted = !chosen.empty() && (chosen[0] == '\\' || (chosen.size() > 1 && chosen[1] == ':'));
    if (!rooted && !chosen.empty())
        chosen = base + chosen;
    chosen = WithoutDotSteps(chosen);
    whole = cString(chosen.c_str(), int32_t(chosen.size()));
    // With base "c:\game\" (8 characters), "c:\game\data\a.txt" gives "data\a.txt". The path must
    // be longer than the base, so the folder itself gives false rather than an empty relative
    // path.
    if (chosen.size() > base.size() && chosen.compare(0, base.size(), base) == 0)
    {
        const std::string rest = chosen.substr(base.size());
        relative = cString(rest.c_str(), int32_t(rest.size()));
        return true;
    }
    return false;
}

bool cEditorAttribute::Edit(cObject*, const cProperty*)
{
    return false;
}

bool cFileNameAttribute::Edit(cObject* object, const cProperty* property)
{
    if (object == nullptr || property == nullptr)
        return false;
    // No answers the question by showing the file dialog again.
    for (;;)
    {
        cString chosen;
        if (!GetEditorDialogs().ChooseFile(GetFilter(), GetDefaultExtension(), chosen))
            return false;
        cString value;
        // False here means No and starts another round, so the loop ends only with a cancelled
        // ChooseFile or an attempt to write the value.
        if (RelativeOrAsked(chosen, kEditorRelativeFileText, value))
            return property->SetString(object, value);
    }
}

bool cDirNameAttribute::Edit(cObject* object, const cProperty* property)
{
    if (object == nullptr || property == nullptr)
        return false;
    cString chosen;
    if (!GetEditorDialogs().ChooseFolder(kTitle, chosen))
        return false;
    std::string folder = Folded(std::string(chosen.GetText(), size_t(chosen.GetLength())));
    // Closed before the relative rule runs, so the stored value ends in a separator too:
    // "C:\Game\Data" under "c:\game" is kept as "data\". Choosing the working folder itself leads
    // to the question, as nothing would remain after the prefix.
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    cString value;
    // Unlike the file edit, a No ends this edit instead of opening the browser again.
    if (!RelativeOrAsked(cString(folder.c_str(), int32_t(folder.size())), kEditorRelativeDirText, value))
        return false;
    return property->SetString(object, value);
}

bool cColorEditAttribute::Edit(cObject* object, const cProperty* property)
{
    if (object == nullptr || property == nullptr)
        return false;
    const uint32_t old = property->GetColor(object);
    uint32_t rgb = old & 0x00FFFFFFu;
    if (!GetEditorDialogs().ChooseColor(rgb))
        return false;
    // The top byte comes from the old colour and the rest from the dialog, whatever it left in its
    // own top byte: old 0x80112233 with 0x00FF0000 chosen gives 0x80FF0000.
    return property->SetColor(object, (old & 0xFF000000u) | (rgb & 0x00FFFFFFu));
}

cNameSetAttribute::~cNameSetAttribute()
{
    // A null provider needs no test, as delete ignores null.
    if (!m_ProviderNotOwned)
        delete m_Provider;
}

bool cNameSetAttribute::Edit(cObject* object, const cProperty* property)
{
    if (object == nullptr || property == nullptr)
        return false;
    const cString chosen = property->GetString(object);
    cString offered;
    if (m_Provider != nullptr)
    {
        // Filled at each edit, because the names depend on the object. Without a provider the
        // dialog still opens, with nothing offered.
        m_Provider->Fill(object);
        const tStringArray& names = m_Provider->GetNames();
        for (int32_t i = 0; i < names.GetCount(); ++i)
        {
            // The separator goes only between names: "a", "b" and "c" give "a|b|c".
            if (i > 0)
                offered += "|";
            offered += names[i];
        }
    }
    cString result;
    if (!GetEditorDialogs().EditNameSet(offered, chosen, result))
        return false;
    return property->SetString(object, result);
}
