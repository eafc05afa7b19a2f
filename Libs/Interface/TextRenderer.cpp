/*
 * Turns text with '#' tags into placed, coloured characters and hands each visible line to its
 * fonts to be built as meshes. LayoutMarkedUpText and LayoutTextLine prepare the state and call
 * LayoutPiece, which expands text ids, runs a shadow pass if one is wanted and then the text pass.
 * In each pass LayoutText cuts the text into lines, PreScanLine reads a line's alignment and
 * width, LayoutLine places and wraps its characters, and FinishLine aligns and builds them. The
 * results lie in one file-wide buffer that the next layout overwrites.
 */
#include "Libs/Interface/TextRenderer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Libs/Interface/InterfaceSettings.h"
#include "Libs/Interface/TextServer.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr float kLineSpacing = 7.0f;

// LayoutPiece sets the count back to 0 before the shadow and again before the text, so what
// GetLaidOut shows afterwards is the text and not its shadow. Entries from the count on are stale.
tLaidOutChar g_LaidOut[cTextRenderer::kMaxCharacters];
int32_t g_LaidOutCount = 0;
cTextRenderer* g_CurrentRenderer = nullptr;
bool g_ReportedFullBuffer = false;
bool g_ReportedLongLine = false;
// The text and line buffers, kept between texts so that a layout allocates nothing once they have grown.
std::vector<char16_t> g_Units;
std::vector<char16_t> g_Line;

// Each kind of problem has its own flag, which stays set, so a text laid out in every frame cannot
// flood the output.
void ReportOnce(bool& reported, const char* problem)
{
    if (reported)
        return;
    reported = true;
    cString message;
    message.Format("cTextRenderer: %s; the rest is not laid out\n", problem);
    Platform::DebugOutput(message.GetText());
}

// Numbers of tags, read without the process locale: an optional '-', digits, an optional fraction.
bool ReadTagNumber(const char16_t*& at, const char16_t* end, float& value)
{
    // Works on a copy of the position: without a digit the call fails and leaves both at and value
    // alone, so callers keep their defaults. "-12.5" gives -12.5, while "-" or "." alone fails.
    const char16_t* p = at;
    bool negative = false;
    if (p < end && *p == u'-')
    {
        negative = true;
        ++p;
    }
    double number = 0.0;
    bool digits = false;
    while (p < end && *p >= u'0' && *p <= u'9')
    {
        // The cap holds the whole part at 1e9, so that Channel can cast a number from a tag to
        // int32_t without overflow, however many digits the tag has.
        number = std::min(number * 10.0 + double(*p++ - u'0'), 1e9);
        digits = true;
    }
    if (p < end && *p == u'.')
    {
        ++p;
        double scale = 0.1;
        while (p < end && *p >= u'0' && *p <= u'9')
        {
            number += double(*p++ - u'0') * scale;
            scale *= 0.1;
            digits = true;
        }
    }
    if (!digits)
        return false;
    value = float(negative ? -number : number);
    at = p;
    return true;
}

float TagNumber(const char16_t* at, const char16_t* end)
{
    // A tag without a number counts as 0, so "#h#" moves nothing.
    float value = 0.0f;
    ReadTagNumber(at, end, value);
    return value;
}

// The whole tag must match, case included. "credo" is not "cred"; ApplyTag then tries to read it
// as numbers, finds none and sets opaque white.
bool TagIs(const char16_t* tag, int32_t length, const char* word)
{
    const int32_t n = int32_t(std::strlen(word));
    if (n != length)
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (tag[i] != char16_t(word[i]))
            return false;
    return true;
}

// Drops the fraction, then clamps: 127.9 gives 127, 300 gives 255 and -5 gives 0.
uint8_t Channel(float value) { return uint8_t(std::clamp(int32_t(value), 0, 255)); }

uint32_t Argb(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// The closing '#' of the tag opened at i, or -1.
int32_t TagClose(const char16_t* text, int32_t length, int32_t i)
{
    for (int32_t j = i + 1; j < length; ++j)
        if (text[j] == u'#')
            return j;
    return -1;
}

// A "#i" the text server would expand (a text without one it gives back as it is).
bool HoldsTextTag(const cWString& text)
{
    const char16_t* units = text.GetText();
    const int32_t length = text.GetLength();
    for (int32_t i = 0; i + 1 < length; ++i)
        if (units[i] == u'#' && units[i + 1] == u'i')
            return true;
    return false;
}

bool SameText(const cWString& a, const cWString& b)
{
    return a.GetLength() == b.GetLength() &&
           std::memcmp(a.GetText(), b.GetText(), size_t(a.GetLength()) * sizeof(char16_t)) == 0;
}

struct tNamedColour
{
    const char* Name;
    uint8_t R, G, B;
};
constexpr tNamedColour kNamedColours[] = {
    {"cred", 255, 0, 0},        {"cblue", 0, 0, 255},       {"clightblue", 128, 128, 255},
    {"cgreen", 0, 255, 0},      {"cwhite", 255, 255, 255},  {"cyellow", 255, 255, 200},
    {"cbrown", 255, 0, 255},    {"cvkek", 200, 200, 255},
};
} // namespace

// The line being laid out. Start and LastSpace are indexes into the shared buffer, with -1 for no
// space to break at; Pen is a distance from the line's origin, not a screen position. A wrap sets
// these three anew but keeps LineHeight, because the font stays in force.
struct cTextRenderer::tLineState
{
    int32_t Start = 0;
    float Pen = 0.0f;
    float LineHeight = 0.0f;
    int32_t LastSpace = -1;
};

cTextRenderer* GetCurrentTextRenderer() { return g_CurrentRenderer; }
const tLaidOutChar* cTextRenderer::GetLaidOut() { return g_LaidOut; }
int32_t cTextRenderer::GetLaidOutCount() { return g_LaidOutCount; }

cTextRenderer::cTextRenderer(const cString& fontsFile)
{
    if (FileExists(fontsFile))
    {
        try
        {
            cInfFile file(fontsFile);
            cInfSection& root = file.GetRoot();
            // A font's number is its place in this list, which follows the file. Laid out
            // characters carry that number and FinishLine looks the font up by it, so the order
            // must not change between the two.
            for (int32_t i = 0; i < root.GetEntryCount(); ++i)
            {
                const cInfEntry* entry = root.GetEntry(i);
                if (entry == nullptr)
                    continue;
                m_Fonts.push_back({entry->Name, std::make_unique<cFont>(entry->GetValue(0).Text)});
            }
        }
        catch (cFileException* error)
        {
            // The exception comes as a pointer that the handler has to delete. Fonts read before
            // the failure stay, and the layout copes with a number that has no font.
            delete error;
        }
    }
    m_I18nDebug = kI18nDebugSetting.RegisterAndGet() != 0.0f;
}

cTextRenderer::~cTextRenderer()
{
    // Another renderer may have laid out text since then, and its pointer must stay.
    if (g_CurrentRenderer == this)
        g_CurrentRenderer = nullptr;
}

int32_t cTextRenderer::FindFont(const cString& name) const
{
    for (size_t i = 0; i < m_Fonts.size(); ++i)
        if (m_Fonts[i].Name.Compare(name) == 0)
            return int32_t(i);
    return -1;
}

cFont* cTextRenderer::GetFont(int32_t number) const
{
    return number >= 0 && size_t(number) < m_Fonts.size() ? m_Fonts[size_t(number)].Font.get() : nullptr;
}

void cTextRenderer::SelectFont(const cString& name)
{
    const int32_t found = FindFont(name);
    // An unknown name keeps the font chosen before, so a misspelt "#f" tag leaves the text in its
    // font.
    if (found >= 0)
        m_CurrentFont = found;
}

int32_t cTextRenderer::CurrentFrame() { return g_Render != nullptr ? g_Render->GetFrameCounter() : 0; }

tRefPtr<cTNode> cTextRenderer::GetTextNode()
{
    // The first request of a new frame changes pools, so nodes filled in the last frame are not
    // refilled in this one. A pool grows only when all its nodes are taken, and later frames use
    // them again from the first.
    const int32_t frame = CurrentFrame();
    if (frame != m_LastFrame)
    {
        // Last frame's text is not drawn again: both pools start hidden, the new one from its first node.
        for (auto& pool : m_Pools)
            for (auto& node : pool)
                node->SetHidden(true);
        m_Pool = 1 - m_Pool;
        m_Used[m_Pool] = 0;
        m_LastFrame = frame;
    }
    auto& pool = m_Pools[m_Pool];
    if (size_t(m_Used[m_Pool]) >= pool.size())
    {
        tRefPtr<cTNode> node = new cTNode();
        node->Register();
        if (cTNode* root = m_SceneRoot.Get())
            root->AddChild(node);
        pool.push_back(node);
    }
    tRefPtr<cTNode> node = pool[size_t(m_Used[m_Pool]++)];
    node->SetHidden(false);
    return node;
}

void cTextRenderer::HideUnusedNodes()
{
    // If no text asked for a node this frame, both pools are hidden entirely. Otherwise the first
    // m_Used nodes of the current pool stay: with 3 used out of 5, nodes 3 and 4 are hidden.
    const bool thisFrame = m_LastFrame == CurrentFrame();
    for (int32_t p = 0; p < 2; ++p)
        for (size_t i = 0; i < m_Pools[p].size(); ++i)
            if (!thisFrame || p != m_Pool || int32_t(i) >= m_Used[p])
                m_Pools[p][i]->SetHidden(true);
}

float cTextRenderer::Advance(char16_t character, int32_t font)
{
    // A space has the same advance in every font. Other characters get 1 added to the glyph's
    // advance, so even one without a font moves the pen.
    if (character == u' ')
        return kSpaceAdvance;
    cFont* f = GetFont(font);
    return (f != nullptr ? f->GetBase()->GetAdvance(character, f->IsScaled()) : 0.0f) + 1.0f;
}

float cTextRenderer::LineHeightOf(int32_t font)
{
    cFont* f = GetFont(font);
    // Without a font a line is still 1 high, so the lines after it move down.
    if (f == nullptr)
        return 1.0f;
    return (f->IsScaled() ? float(f->GetBase()->GetCharacterSize()) : f->GetBase()->GetGlyphHeight(u'A')) + 1.0f;
}

cTextRenderer::tTextFlow cTextRenderer::CurrentFlow() const
{
    return {m_Color, m_CurrentFont, m_WrapWidth, m_Alignment, m_CurrentY, m_HeightUsed};
}

void cTextRenderer::RestoreFlow(const tTextFlow& flow)
{
    // Gives back the style only. The vertical position and the height used stay where the layout
    // left them, so they can still be read after it.
    m_Color = flow.Color;
    m_CurrentFont = flow.Font;
    m_WrapWidth = flow.WrapWidth;
    m_Alignment = flow.Alignment;
}

int32_t cTextRenderer::LayoutMarkedUpText(const cWString& text, float x, float y, bool measureOnly, int32_t firstLine,
                                          int32_t maximumHeight)
{
    if (text.IsEmpty())
        return 0;
    m_LinesBefore = false;
    m_BreakAfter = false;
    const tTextFlow saved = CurrentFlow();
    const int32_t count = LayoutPiece(text, x, y, measureOnly, firstLine, maximumHeight, 0.0f, kShadowOfOwnTags);
    RestoreFlow(saved);
    return count;
}

// Lays out one line of a text that the caller has already split. The flow carries style, position
// and height used from line to line: its style is swapped in, the state reached at the end is
// written back, and the renderer's own style returns. linesBefore and breakAfter tell LayoutText
// what surrounds the line, so that an empty one counts as it would in the joined text.
int32_t cTextRenderer::LayoutTextLine(const cWString& line, float x, tTextFlow& flow, bool linesBefore, bool breakAfter,
                                      bool measureOnly, int32_t firstLine, int32_t maximumHeight, int32_t shadowAlpha,
                                      bool shadowOnly)
{
    m_LineFigures = tLineFigures{};
    // An empty last line adds nothing to the joined text; an empty line between two is a line of its own.
    if (line.IsEmpty() && !breakAfter)
    {
        m_LineNumber = 0;
        m_Height = 0.0f;
        m_Width = 0.0f;
        m_LineFigures.EndsEmpty = true;
        m_LineFigures.MadeLine = linesBefore;
        return 0;
    }
    m_LinesBefore = linesBefore;
    m_BreakAfter = breakAfter;
    const tTextFlow saved = CurrentFlow();
    RestoreFlow(flow);
    m_TextHidden = shadowOnly;
    m_LinesOnly = measureOnly;
    const int32_t count = LayoutPiece(line, x, flow.Y, measureOnly, firstLine, maximumHeight, flow.HeightUsed, shadowAlpha);
    m_TextHidden = false;
    m_LinesOnly = false;
    // Has to be read before the next call, which overwrites the same style members.
    flow = CurrentFlow();
    RestoreFlow(saved);
    m_LinesBefore = false;
    m_BreakAfter = false;
    return count;
}

int32_t cTextRenderer::LayoutPiece(const cWString& text, float x, float y, bool measureOnly, int32_t firstLine,
                                   int32_t maximumHeight, float heightUsed, int32_t shadowAlpha)
{
    m_LineFigures = tLineFigures{};
    g_CurrentRenderer = this;
    // The server is made as the first layout always made it, whether or not the text has a tag.
    cTextServer* server = m_ExpandTags ? GetTextServer() : nullptr;
    cWString work = server != nullptr && HoldsTextTag(text) ? server->ExpandTags(text) : text;
    // The shadow pass gives back the colour from before the debug colour, as it always has.
    const tTextFlow beforeShadow = CurrentFlow();
    // Text that expansion left as it was counts as not localised. Colour and shift are drawn anew
    // for each layout, so such a text changes its look whenever it is laid out again.
    if (m_I18nDebug && SameText(work, text))
    {
        const uint8_t r = uint8_t(GetRandomInt(0, 0, 255));
        const uint8_t g = uint8_t(GetRandomInt(0, 0, 255));
        const uint8_t b = uint8_t(GetRandomInt(0, 0, 255));
        m_Color = Argb(r, g, b, 255);
        x += float(GetRandomInt(0, -2, 2));
        y += float(GetRandomInt(0, -2, 2));
    }
    std::vector<char16_t>& units = g_Units;
    units.assign(work.GetText(), work.GetText() + work.GetLength());
    const auto start = [&](float atX, float atY) {
        m_LineNumber = 0;
        m_HeightUsed = heightUsed;
        m_Width = 0.0f;
        m_Height = 0.0f;
        m_FirstLine = firstLine;
        m_MaximumHeight = maximumHeight;
        m_OriginX = m_LineOriginX = atX;
        m_OriginY = m_CurrentY = atY;
        g_LaidOutCount = 0;
    };

    // The shadow goes first, so that the text lies on top of it: its alpha from the text's first shadow tag.
    const int32_t length = int32_t(units.size());
    // Only the first tag beginning with 'd' counts. "#d128#" gives alpha 128; "#d#" has no number
    // and takes the alpha of the current colour. Since the search comes before the layout, the
    // shadow covers the whole text wherever the tag stands.
    for (int32_t i = 0; i < length; ++i)
    {
        if (units[size_t(i)] != u'#')
            continue;
        const int32_t close = TagClose(units.data(), length, i);
        if (close < 0)
            break;
        if (close > i + 1 && units[size_t(i + 1)] == u'd')
        {
            const char16_t* at = units.data() + i + 2;
            float alpha = float(m_Color >> 24);
            m_LineFigures.HasShadow = true;
            m_LineFigures.ShadowAlphaNamed = ReadTagNumber(at, units.data() + close, alpha);
            m_LineFigures.ShadowAlpha = Channel(alpha);
            break;
        }
        // Goes on behind the closing '#', which would otherwise be taken for the start of another
        // tag.
        i = close;
    }
    // An alpha from the caller wins over the text's own tag; kShadowOfOwnTags leaves the choice to
    // the tag. A negative result draws no shadow.
    const int32_t shadow = shadowAlpha != kShadowOfOwnTags ? shadowAlpha
                           : m_LineFigures.HasShadow      ? int32_t(m_LineFigures.ShadowAlpha)
                                                          : kNoShadow;
    if (shadow >= 0)
    {
        // The shadow is a full layout in black, and ApplyTag skips colour tags during it. The
        // restore afterwards also undoes the fonts, widths and alignments its tags set, or the
        // text would begin with the style the shadow ended in.
        m_Color = Argb(0, 0, 0, uint8_t(std::min(shadow, 255)));
        start(x + kShadowOffset, y + kShadowOffset);
        LayoutText(units, measureOnly, true);
        RestoreFlow(beforeShadow);
    }
    start(x, y);
    // Laid out even when only the shadow is drawn: where the text ends is where the next line begins.
    LayoutText(units, measureOnly || m_TextHidden, false);
    // Expansion can be switched off for one layout only, as each one turns it on again here.
    m_ExpandTags = true;
    return g_LaidOutCount;
}

void cTextRenderer::LayoutText(const std::vector<char16_t>& text, bool measureOnly, bool shadow)
{
    std::vector<char16_t>& line = g_Line;
    line.clear();
    line.reserve(kMaxLineUnits);
    bool anyLine = m_LinesBefore;
    bool madeLine = false;
    // The prescan has to come first, because alignment and width must be known before the first
    // character is placed. An empty line goes the same way and takes up its height.
    const auto emit = [&] {
        madeLine = true;
        anyLine = true;
        PreScanLine(line.data(), int32_t(line.size()));
        LayoutLine(line.data(), int32_t(line.size()), measureOnly, shadow);
        if (m_KeepWidth)
            m_Width = std::max(m_Width, m_WrapWidth);
        line.clear();
    };
    const auto append = [&](const char16_t* units, int32_t count) {
        // Only what still fits is added: with room for 10 units, a run of 30 gives its first 10
        // and loses the rest.
        if (int32_t(line.size()) + count > kMaxLineUnits)
        {
            ReportOnce(g_ReportedLongLine, "a line is longer than 2000 units");
            count = std::max(0, kMaxLineUnits - int32_t(line.size()));
        }
        line.insert(line.end(), units, units + count);
    };
    const int32_t length = int32_t(text.size());
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = text[size_t(i)];
        // CR LF, a lone CR and a lone LF each end one line, so "a", CR LF, LF, "b" makes three
        // lines with an empty one in the middle. Other control characters outside tags are
        // dropped.
        if (c == u'\r' || c == u'\n')
        {
            if (c == u'\r' && i + 1 < length && text[size_t(i + 1)] == u'\n')
                ++i;
            emit();
        }
        else if (c == u'#')
        {
            const int32_t close = TagClose(text.data(), length, i);
            if (close < 0)
            {
                append(&text[size_t(i)], 1);
                continue;
            }
            // Every closed tag beginning with 'b' breaks the line and is not passed on. Other tags
            // are copied with both '#' for PreScanLine and LayoutLine to read.
            if (close > i + 1 && text[size_t(i + 1)] == u'b')
                emit();
            else
                append(&text[size_t(i)], close - i + 1);
            i = close;
        }
        else if (c >= 32)
        {
            // A run of plain characters goes into the line at once.
            int32_t end = i + 1;
            while (end < length && text[size_t(end)] >= 32 && text[size_t(end)] != u'#')
                ++end;
            append(&text[size_t(i)], end - i);
            i = end - 1;
        }
    }
    // Noted before the closing emit, so the figures tell how the text ended: after "abc" and CR
    // LF, EndsEmpty and MadeLine are both true. The shadow pass leaves them alone.
    if (!shadow)
    {
        m_LineFigures.EndsEmpty = line.empty();
        m_LineFigures.MadeLine = madeLine;
        m_LineFigures.EmptyTailHeight = LineHeightOf(m_CurrentFont);
    }
    // A line that a CR LF follows ends there, even when empty.
    if (!line.empty() || !anyLine || m_BreakAfter)
        emit();
}

void cTextRenderer::PreScanLine(const char16_t* line, int32_t length)
{
    // The first valid alignment tag holds for the whole line, wherever it stands; an unknown
    // letter does not use up that chance. Of several width tags the last one wins. Both settings
    // stay in force for the lines that follow.
    bool aligned = false;
    for (int32_t i = 0; i < length; ++i)
    {
        if (line[i] != u'#')
            continue;
        const int32_t close = TagClose(line, length, i);
        if (close < 0)
            return;
        const char16_t kind = close > i + 1 ? line[i + 1] : 0;
        if (kind == u'a' && !aligned && close > i + 2)
        {
            aligned = true;
            switch (line[i + 2])
            {
            case u'l': m_Alignment = kAlignLeft; break;
            case u'r': m_Alignment = kAlignRight; break;
            case u'c': m_Alignment = kAlignCentre; break;
            case u'j': m_Alignment = kAlignJustified; break;
            case u'n': m_Alignment = kAlignNone; break;
            default: aligned = false; break;
            }
        }
        else if (kind == u'w')
            m_WrapWidth = TagNumber(line + i + 2, line + close);
        i = close;
    }
}

void cTextRenderer::ApplyTag(const char16_t* tag, int32_t length, tLineState& state, bool shadow)
{
    if (length <= 0)
        return;
    const char16_t* end = tag + length;
    switch (tag[0])
    {
    case u'c':
    {
        if (shadow)
            return;
        // Changes only the bits in mask and notes them in the figures: "#cred#" followed by
        // "#ca128#" leaves ColourMask at 0xFFFFFFFF and ColourValue at 0x80FF0000.
        const auto set = [&](uint32_t mask, uint32_t value) {
            m_Color = (m_Color & ~mask) | (value & mask);
            m_LineFigures.ColourMask |= mask;
            m_LineFigures.ColourValue = (m_LineFigures.ColourValue & ~mask) | (value & mask);
        };
        for (const tNamedColour& named : kNamedColours)
            if (TagIs(tag, length, named.Name))
            {
                set(0x00FFFFFFu, Argb(named.R, named.G, named.B, 0));
                return;
            }
        if (length > 1 && tag[1] == u'a')
        {
            set(0xFF000000u, uint32_t(Channel(TagNumber(tag + 2, end))) << 24);
            return;
        }
        // Channels left out stay at 255, and reading stops at the first part that is not a number:
        // "#c255,128#" gives 0xFFFF80FF.
        float channels[4] = {255.0f, 255.0f, 255.0f, 255.0f};
        const char16_t* at = tag + 1;
        for (int32_t k = 0; k < 4; ++k)
        {
            if (k > 0)
            {
                if (at >= end || *at != u',')
                    break;
                ++at;
            }
            if (!ReadTagNumber(at, end, channels[k]))
                break;
        }
        set(0xFFFFFFFFu, Argb(Channel(channels[0]), Channel(channels[1]), Channel(channels[2]), Channel(channels[3])));
        return;
    }
    case u'f':
    {
        std::string name;
        for (const char16_t* p = tag + 1; p < end && *p > u' '; ++p)
            name.push_back(char(*p & 0xFF));
        SelectFont(cString(name.c_str()));
        // The line's height follows the last font chosen in it, not the tallest.
        state.LineHeight = LineHeightOf(m_CurrentFont);
        return;
    }
    case u'h': state.Pen += TagNumber(tag + 1, end); return;
    case u't':
        if (length > 1 && tag[1] == u'o')
            state.Pen = TagNumber(tag + 2, end);
        else
        {
            // With the pen at 40, "#t100#" moves it to 100; with the pen at 120 the stop is
            // already passed and the pen goes on by kTabStep. "#to100#" sets 100 in both cases.
            const float stop = TagNumber(tag + 1, end);
            state.Pen = stop > state.Pen ? stop : state.Pen + kTabStep;
        }
        return;
    // Shifts the rest of the line and the lines below it, but m_Height does not count the shift.
    case u'v': m_CurrentY += TagNumber(tag + 1, end); return;
    default: return;
    }
}

void cTextRenderer::MoveToFirstLine(int32_t from)
{
    if (m_FirstLine <= 0 || m_LineNumber != m_FirstLine || m_CurrentY == m_OriginY)
        return;
    const float dy = m_CurrentY - m_OriginY;
    m_CurrentY = m_OriginY;
    for (int32_t i = from; i < g_LaidOutCount; ++i)
        g_LaidOut[i].Y -= dy;
}

void cTextRenderer::LayoutLine(const char16_t* line, int32_t length, bool measureOnly, bool shadow)
{
    if (cFont* font = GetFont(m_CurrentFont))
        font->SetSpacing(kLineSpacing);
    tLineState state;
    state.Start = g_LaidOutCount;
    state.LineHeight = LineHeightOf(m_CurrentFont);
    MoveToFirstLine(state.Start);
    const bool wrapping = m_Alignment != kAlignNone;
    const auto endLine = [&](float height) {
        m_CurrentY += height;
        m_Height += height;
        ++m_LineNumber;
        if (m_LineNumber > m_FirstLine)
            m_HeightUsed += height;
    };
    // The characters' colour, worked out again only when a tag may have changed it.
    const auto charColour = [this] {
        // The factor goes into the character's colour only. m_Color keeps the plain alpha, so the
        // factor is not applied twice.
        const float alpha = float(m_Color >> 24) * m_AlphaFactor;
        return (m_Color & 0x00FFFFFFu) | uint32_t(Channel(alpha)) << 24;
    };
    uint32_t colour = charColour();
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = line[i];
        if (c == u'#')
        {
            const int32_t close = TagClose(line, length, i);
            if (close < 0)
                continue; // a lone '#' is dropped
            ApplyTag(line + i + 1, close - i - 1, state, shadow);
            colour = charColour();
            i = close;
            continue;
        }
        // A wrapping line does not begin with spaces; they are dropped without moving the pen.
        if (c == u' ' && wrapping && g_LaidOutCount == state.Start)
            continue;
        // Lines that do not wrap are counted without their widths.
        const float advance = wrapping || !m_LinesOnly ? Advance(c, m_CurrentFont) : 0.0f;
        // A line is not broken before it holds a character, so a width narrower than a glyph gives
        // one character per line rather than empty lines.
        if (wrapping && state.Pen + advance >= m_WrapWidth && g_LaidOutCount > state.Start)
        {
            const bool atSpace = c == u' ';
            // Breaks at the current space, else at the last one, else inside the word. If "one
            // two" overflows at its last letter, the buffer holds 6 characters and LastSpace is 3:
            // "one" stays, the space goes, and "tw" begins the next line.
            const int32_t breakAt = atSpace || state.LastSpace < 0 ? g_LaidOutCount : state.LastSpace;
            // Asked before endLine, which changes the line number and the height used.
            const bool hidden = LineHidden();
            FinishLine(state, breakAt, false, measureOnly);
            m_Width = std::max({m_Width, state.Pen, m_WrapWidth});
            const float height = state.LineHeight;
            endLine(height);
            // The characters after the break (less its space) begin the next line; a line not shown
            // leaves the buffer to the lines that are.
            const int32_t from = breakAt < g_LaidOutCount && g_LaidOut[breakAt].Character == u' ' ? breakAt + 1 : breakAt;
            const int32_t moved = g_LaidOutCount - from;
            const int32_t keep = hidden ? state.Start : breakAt;
            std::memmove(&g_LaidOut[keep], &g_LaidOut[from], size_t(moved) * sizeof(tLaidOutChar));
            g_LaidOutCount = keep + moved;
            state.Start = keep;
            state.Pen = 0.0f;
            state.LastSpace = -1;
            // The moved characters still have positions from the line above, so each is placed
            // again from the left with its own font's advance.
            for (int32_t k = keep; k < g_LaidOutCount; ++k)
            {
                g_LaidOut[k].X = m_LineOriginX + state.Pen;
                g_LaidOut[k].Y = m_CurrentY;
                state.Pen += Advance(g_LaidOut[k].Character, g_LaidOut[k].Font);
            }
            MoveToFirstLine(state.Start);
            // The space that caused the break is used up by it; any other character is now placed
            // on the new line.
            if (atSpace)
                continue;
        }
        if (g_LaidOutCount >= kMaxCharacters)
        {
            ReportOnce(g_ReportedFullBuffer, "a text holds more than 2000 characters");
            break;
        }
        tLaidOutChar& out = g_LaidOut[g_LaidOutCount];
        out.Character = c;
        out.Color = colour;
        out.Font = m_CurrentFont;
        out.X = m_LineOriginX + state.Pen;
        out.Y = m_CurrentY;
        if (c == u' ')
            state.LastSpace = g_LaidOutCount;
        ++g_LaidOutCount;
        state.Pen += advance;
    }
    const bool hidden = LineHidden();
    if (!measureOnly)
        FinishLine(state, g_LaidOutCount, true, measureOnly);
    m_Width = std::max(m_Width, state.Pen);
    endLine(state.LineHeight);
    // A line not shown gives its part of the buffer back, so the returned count covers shown lines
    // only.
    if (hidden)
        g_LaidOutCount = state.Start;
    m_LineOriginX = m_OriginX;
}

void cTextRenderer::FinishLine(tLineState& state, int32_t end, bool lastLine, bool measureOnly)
{
    const int32_t count = end - state.Start;
    if (count <= 0)
        return;
    tLaidOutChar* chars = &g_LaidOut[state.Start];
    // The first character's offset counts, so an indent made by "#h" or "#t" is part of the width
    // to be aligned.
    float width = chars[0].X - m_OriginX;
    int32_t spaces = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        width += Advance(chars[i].Character, chars[i].Font);
        spaces += chars[i].Character == u' ' ? 1 : 0;
    }
    const float room = m_WrapWidth - width;
    if (m_Alignment == kAlignCentre || m_Alignment == kAlignRight)
    {
        const float shift = m_Alignment == kAlignCentre ? room * 0.5f : room;
        for (int32_t i = 0; i < count; ++i)
            chars[i].X += shift;
    }
    else if (m_Alignment == kAlignJustified && !lastLine && spaces > 0)
    {
        // Each space takes an equal share: with 30 left and 3 spaces, text behind the second space
        // moves by 20. The last line of a paragraph keeps its natural spacing.
        const float extra = room / float(spaces);
        float shift = 0.0f;
        for (int32_t i = 0; i < count; ++i)
        {
            chars[i].X += shift;
            if (chars[i].Character == u' ')
                shift += extra;
        }
    }
    if (measureOnly || LineHidden())
        return;
    // The capture receives lines in drawing order, the shadow's before the text's.
    if (m_DrawnCapture != nullptr)
        m_DrawnCapture->insert(m_DrawnCapture->end(), chars, chars + count);
    // Each character is built in the font it was laid out in.
    // Kept between lines (main thread only), so a steady frame allocates nothing for it.
    static std::vector<int32_t> fonts;
    fonts.clear();
    for (int32_t i = 0; i < count; ++i)
        if (std::find(fonts.begin(), fonts.end(), chars[i].Font) == fonts.end())
            fonts.push_back(chars[i].Font);
    // Each font takes a node of its own, so a line in two fonts uses two from the pool.
    for (int32_t font : fonts)
        if (cFont* f = GetFont(font))
            f->BuildTextMesh(chars, count, font, GetTextNode());
}

void cTextRenderer::MeasureMarkedUpText(const cWString& text)
{
    m_ExpandTags = true;
    LayoutMarkedUpText(text, 0.0f, 0.0f, true, 0, kNoHeightLimit);
}

tTextSize cTextRenderer::MeasureTextSize(const cWString& text)
{
    // Both switches are put back, because the layout inside turns expansion on and a measurement
    // must not undo the caller's choice for the next text. The width is that of the widest line,
    // but at least the wrap width once a line has wrapped.
    const bool expand = m_ExpandTags;
    const bool keep = m_KeepWidth;
    m_KeepWidth = false;
    LayoutMarkedUpText(text, 0.0f, 0.0f, true, 0, kNoHeightLimit);
    m_KeepWidth = keep;
    m_ExpandTags = expand;
    return {m_Width, m_Height};
}

tTextSize cTextRenderer::MeasureWrappedTextSize(const cWString& text)
{
    const bool expand = m_ExpandTags;
    const bool keep = m_KeepWidth;
    // Makes every line count as at least m_WrapWidth wide: a text 40 wide measures 200 when the
    // wrap width is 200.
    m_KeepWidth = true;
    LayoutMarkedUpText(text, 0.0f, 0.0f, true, 0, kNoHeightLimit);
    m_KeepWidth = keep;
    m_ExpandTags = expand;
    return {m_Width, m_Height};
}

float cTextRenderer::GetFontSize(const cString& fontName)
{
    cFont* font = GetFont(FindFont(fontName));
    if (font == nullptr)
        return 0.0f;
    font->GetBase()->RenderFontBitmap(u'a');
    return float(font->GetBase()->GetCharacterSize());
}

float cTextRenderer::MeasurePlainText(const cWString& text, int32_t maximumCharacters)
{
    const cWString work = m_ExpandTags ? GetTextServer()->ExpandTags(text) : text;
    // Tags are not interpreted here: their '#' and letters count as characters, all in the current
    // font. A negative maximum measures nothing and gives 0.
    const int32_t count = std::min(work.GetLength(), std::max(maximumCharacters, 0));
    float width = 0.0f;
    for (int32_t i = 0; i < count; ++i)
        width += Advance(work[i], m_CurrentFont);
    return width;
}
