// The text renderer of an interface viewport: lays marked-up texts out into lines ("#cred#", "#ca128#",
// "#c10,20,30#", "#fmenu_8_white#", "#t100#", "#ac#", "#w200#", "#b#", "#d255#" ...; "#i" tags through
// the text server first), measures them, and draws them as one text node per line and font under its
// scene root, built by the fonts of "inf/fonts/fonts.inf". Text nodes come from two pools that take
// turns frame by frame; a node not used in a frame is hidden. The laid-out characters go into one
// process-wide buffer of 2000 records. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Interface/Font.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Runtime/WString.h"
#include "Libs/Scene/TNode.h"

struct tTextSize
{
    float Width = 0.0f;
    float Height = 0.0f;
};

class cTextRenderer
{
public:
    static constexpr int32_t kMaxCharacters = 2000;
    static constexpr int32_t kMaxLineUnits = 2000;
    static constexpr float kSpaceAdvance = 8.0f;
    static constexpr float kTabStep = 5.0f;
    static constexpr float kShadowOffset = 2.0f;
    static constexpr float kNoWrap = 100000.0f;
    static constexpr int32_t kNoHeightLimit = 0x7FFFFFFF;
    static constexpr const char* kFontsFile = "inf/fonts/fonts.inf";

    enum eAlignment : int32_t
    {
        kAlignNone = 0,
        kAlignLeft = 1,
        kAlignRight = 2,
        kAlignCentre = 3,
        kAlignJustified = 4,
    };

    // Where one line of a text laid out line by line leaves the next (a chat box keeps its lines apart):
    // the state a joined text would carry over its CR LF, the pen's height and the height shown so far.
    struct tTextFlow
    {
        uint32_t Color = 0xFFFFFFFFu;
        int32_t Font = 0;
        float WrapWidth = kNoWrap;
        int32_t Alignment = kAlignNone;
        float Y = 0.0f;
        float HeightUsed = 0.0f;
    };
    // What the last line laid out by LayoutTextLine leaves to its reader.
    struct tLineFigures
    {
        // The colour tags' effect: the bits they set and what they set them to.
        uint32_t ColourMask = 0;
        uint32_t ColourValue = 0;
        // It ended on a break with nothing after it: its last, empty line is there only when a line follows.
        bool EndsEmpty = false;
        // It had made a line before its end.
        bool MadeLine = false;
        // The height of that last, empty line.
        float EmptyTailHeight = 0.0f;
        // Its first shadow tag ("#d"), and the alpha it names (else the text's own colour's).
        bool HasShadow = false;
        bool ShadowAlphaNamed = false;
        uint8_t ShadowAlpha = 0;
    };
    // A joined text is drawn with a shadow when any of its lines has a shadow tag: the lines say which.
    static constexpr int32_t kShadowOfOwnTags = -2;
    static constexpr int32_t kNoShadow = -1;

    explicit cTextRenderer(const cString& fontsFile = kFontsFile);
    virtual ~cTextRenderer();
    cTextRenderer(const cTextRenderer&) = delete;
    cTextRenderer& operator=(const cTextRenderer&) = delete;

    virtual void SetExpandTags(bool expand) { m_ExpandTags = expand; }
    virtual bool GetExpandTags() const { return m_ExpandTags; }

    // Lays the text out at (x, y) and draws the lines from the first line on while the height used stays
    // below the maximum; answers the characters laid out. Lines not drawn leave the buffer to those that
    // are, so a long text scrolled far down still shows.
    int32_t LayoutMarkedUpText(const cWString& text, float x, float y, bool measureOnly = false, int32_t firstLine = 0,
                               int32_t maximumHeight = kNoHeightLimit);
    void MeasureMarkedUpText(const cWString& text);
    // Lays out one line of a text kept as lines, from the state in `flow`, as the text joined by CR LF
    // would lay it out, and leaves the state after it in `flow`: `linesBefore` when it is not the
    // text's first line, `breakAfter` when a line follows; `firstLine` counts this line's own lines.
    // Measuring (`measureOnly`) gives its lines and height, not its width.
    // `shadowAlpha` is the alpha of the shadow the text has (kNoShadow: none), or kShadowOfOwnTags; with
    // `shadowOnly` only the shadow is drawn (a joined text draws every line's shadow before any text).
    int32_t LayoutTextLine(const cWString& line, float x, tTextFlow& flow, bool linesBefore, bool breakAfter,
                           bool measureOnly, int32_t firstLine = 0, int32_t maximumHeight = kNoHeightLimit,
                           int32_t shadowAlpha = kShadowOfOwnTags, bool shadowOnly = false);
    const tLineFigures& GetLineFigures() const { return m_LineFigures; }
    // Every character drawn from now on is added to the list (null stops): what two ways of laying out
    // the same text drew can be compared.
    void CaptureDrawn(std::vector<tLaidOutChar>* into) { m_DrawnCapture = into; }
    tTextSize MeasureTextSize(const cWString& text);
    tTextSize MeasureWrappedTextSize(const cWString& text);
    float GetFontSize(const cString& fontName);
    float MeasurePlainText(const cWString& text, int32_t maximumCharacters);

    tRefPtr<cTNode> GetTextNode();
    void HideUnusedNodes();
    // Text nodes go under it; not owned.
    void SetSceneRoot(const tRefPtr<cTNode>& root) { m_SceneRoot = root.Get(); }

    // ARGB.
    void SetColor(uint32_t argb) { m_Color = argb; }
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        m_Color = uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }
    uint32_t GetColor() const { return m_Color; }
    void SetAlphaFactor(float factor) { m_AlphaFactor = factor; }
    // A name not in the list leaves the font as it is.
    void SelectFont(const cString& name);
    void SetFont(int32_t number) { m_CurrentFont = number; }
    int32_t GetCurrentFont() const { return m_CurrentFont; }
    void SetAlignment(int32_t alignment) { m_Alignment = alignment; }
    int32_t GetAlignment() const { return m_Alignment; }
    void SetWrapWidth(float width) { m_WrapWidth = width; }
    float GetWrapWidth() const { return m_WrapWidth; }
    void SetKeepWidth(bool keep) { m_KeepWidth = keep; }

    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    // Lines of the last layout (wrapped ones counted apart).
    int32_t GetLineCount() const { return m_LineNumber; }
    int32_t GetFontCount() const { return int32_t(m_Fonts.size()); }
    int32_t FindFont(const cString& name) const;
    cFont* GetFont(int32_t number) const;
    bool IsI18nDebug() const { return m_I18nDebug; }
    int32_t GetUsedNodeCount() const { return m_Used[m_Pool]; }

    // The process-wide buffer of the last layout: its characters in order.
    static const tLaidOutChar* GetLaidOut();
    static int32_t GetLaidOutCount();

private:
    struct tNamedFont
    {
        cString Name;
        std::unique_ptr<cFont> Font;
    };
    struct tLineState;

    // The state a text carries from line to line, and its layout's pen; restoring leaves the pen.
    tTextFlow CurrentFlow() const;
    void RestoreFlow(const tTextFlow& flow);
    // Both layouts: the shadow pass, then the text; heightUsed is the height shown before it.
    int32_t LayoutPiece(const cWString& text, float x, float y, bool measureOnly, int32_t firstLine,
                        int32_t maximumHeight, float heightUsed, int32_t shadowAlpha);
    void LayoutText(const std::vector<char16_t>& text, bool measureOnly, bool shadow);
    void LayoutLine(const char16_t* line, int32_t length, bool measureOnly, bool shadow);
    void PreScanLine(const char16_t* line, int32_t length);
    void ApplyTag(const char16_t* tag, int32_t length, tLineState& state, bool shadow);
    // Finishes the line [start, end) of the buffer; the rest of the buffer (after a wrap) moves to the
    // next line.
    void FinishLine(tLineState& state, int32_t end, bool lastLine, bool measureOnly);
    void MoveToFirstLine(int32_t from);
    float Advance(char16_t character, int32_t font);
    float LineHeightOf(int32_t font);
    static int32_t CurrentFrame();

    std::vector<tRefPtr<cTNode>> m_Pools[2];
    int32_t m_Used[2] = {0, 0};
    int32_t m_Pool = 0;
    int32_t m_LastFrame = -1;
    tNodeRef<cTNode> m_SceneRoot;
    std::vector<tNamedFont> m_Fonts;
    uint32_t m_Color = 0xFFFFFFFFu;
    float m_AlphaFactor = 1.0f;
    bool m_I18nDebug = false;
    int32_t m_CurrentFont = 0;
    int32_t m_Alignment = kAlignNone;
    float m_LineOriginX = 0.0f;
    float m_CurrentY = 0.0f;
    float m_WrapWidth = kNoWrap;
    int32_t m_FirstLine = 0;
    int32_t m_MaximumHeight = kNoHeightLimit;
    int32_t m_LineNumber = 0;
    // The line being laid out lies above the first line or below the height: it is not drawn.
    bool LineHidden() const { return m_LineNumber < m_FirstLine || !(m_HeightUsed < float(m_MaximumHeight)); }
    float m_HeightUsed = 0.0f;
    float m_OriginX = 0.0f;
    float m_OriginY = 0.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    bool m_KeepWidth = false;
    bool m_ExpandTags = true;
    // Set by LayoutTextLine for the line it lays out.
    bool m_LinesBefore = false;
    bool m_BreakAfter = false;
    bool m_TextHidden = false;
    bool m_LinesOnly = false;
    tLineFigures m_LineFigures;
    std::vector<tLaidOutChar>* m_DrawnCapture = nullptr;
};

// The renderer that laid out last (the shared buffers are its).
cTextRenderer* GetCurrentTextRenderer();
