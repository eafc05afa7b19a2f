// Fonts: TrueType faces named by the fonts file, rasterised glyph by glyph (on first use, at the
// current screen size) into 512 x 512 atlas pages and drawn as textured quads of the interface's
// two-dimensional scene, one model per page. A cFont is a light handle; the cBaseFont it shares with
// every handle of the same description file (through BaseFontCache) owns the glyphs and pages. A change
// of screen size throws every glyph away. The engine runs while fonts exist. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TNode.h"
#include "Libs/Scene/TTexture.h"

class cGlyphRasterizer;
class cInfSection;

// One laid-out character: what the text layout hands the fonts.
struct tLaidOutChar
{
    char16_t Character = 0;
    uint32_t Color = 0; // ARGB
    int32_t Font = 0;
    float X = 0.0f;
    float Y = 0.0f;
};

// What a font description file says (its "Resolution" sections and the information file they name).
struct tFontDescription
{
    cString Face = "Times New Roman";
    float Size = 0.0f;
    bool Bold = false;
    bool Italic = false;
    int32_t CharSet = 1;
    uint32_t Color = 0xFFFFFFFFu; // ARGB
    int32_t Oversampling = 2;
    cString SourceDir;
    cString File;  // of the chosen section
    int32_t Xres = 0; // of the chosen section
};

// Reads the "Resolution" sections of a description's root; the information file is not read.
void ReadFontDescription(cInfSection& root, tFontDescription& description);
// The character height of an information file: false for one that is not "INFO" or is cut short.
bool ReadFontInfo(const uint8_t* bytes, int32_t size, uint32_t& height);

struct tFontGlyph
{
    uint32_t Page = 0;
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;
};

struct tFontPage
{
    tRefPtr<cTTexture> Texture;
    tRefPtr<cTMaterial> Material;
    int32_t QuadCount = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 512;
    int32_t Height = 512;
    bool Changed = false;
};

class cBaseFont : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cBaseFont)

    static constexpr int32_t kPageSize = 512;
    static constexpr int32_t kFirstCharacter = 33;
    static constexpr uint16_t kNoGlyph = 0xFFFF;
    // A glyph larger than a page is refused once and never asked again.
    static constexpr uint16_t kRefusedGlyph = 0xFFFE;
    static constexpr int32_t kMaxGlyphSide = kPageSize - 2;
    static constexpr uint32_t kPageFinal = 0x10000;

    cBaseFont();
    explicit cBaseFont(const cString& descriptionFile);
    ~cBaseFont() override;
    cBaseFont(const cBaseFont&) = delete;
    cBaseFont& operator=(const cBaseFont&) = delete;

    void RenderFontBitmap(char16_t character);
    void FlushPages();
    void SetScreenSize(int32_t width, int32_t height);
    void ReleasePages();

    // Null when the character has no glyph.
    const tFontGlyph* FindGlyph(char16_t character) const;
    // Renders the glyph when needed; its width in reference units when scaled, else in screen pixels.
    float GetAdvance(char16_t character, bool scaled);
    float GetGlyphHeight(char16_t character);

    void AddReference() { ++m_ReferenceCount; }
    // Deletes the font at 0.
    void Release();

    const tFontDescription& GetDescription() const { return m_Description; }
    const cString& GetDescriptionFile() const { return m_DescriptionFile; }
    int32_t GetCharacterSize() const { return m_CharacterSize; }
    int32_t GetLineHeight() const { return m_LineHeight; }
    int32_t GetGlyphCount() const { return int32_t(m_Glyphs.size()); }
    int32_t GetReferenceCount() const { return m_ReferenceCount; }
    const std::vector<std::unique_ptr<tFontPage>>& GetPages() const { return m_Pages; }
    const tFontGlyph& GetGlyph(int32_t i) const { return m_Glyphs[size_t(i)]; }
    float GetPageWidthInReference() const { return m_PageWidthRef; }
    float GetPageHeightInReference() const { return m_PageHeightRef; }
    float GetVerticalRatio() const { return m_VerticalRatio; }

private:
    void UpdateRatios();
    tFontPage* NewPage();
    tFontPage* FindRoom(int32_t w, int32_t h);
    void Refuse(char16_t character, const char* why);

    int32_t m_ScreenWidth = 1024;
    int32_t m_ScreenHeight = 768;
    int32_t m_PageWidth = kPageSize;
    int32_t m_PageHeight = kPageSize;
    float m_PageWidthRef = float(kPageSize);
    float m_PageHeightRef = float(kPageSize);
    float m_CellWidth = 0.0f;
    int32_t m_FirstCharacter = kFirstCharacter;
    int32_t m_CharacterSize = 16;
    int32_t m_NextGlyph = 0;
    int32_t m_LineHeight = 16;
    int32_t m_LastScreenWidth = -1;
    int32_t m_LastScreenHeight = -1;
    std::vector<tFontGlyph> m_Glyphs;
    std::vector<std::unique_ptr<tFontPage>> m_Pages;
    int32_t m_ReferenceCount = 0;
    cString m_DescriptionFile;
    tFontDescription m_Description;
    float m_HorizontalRatio = 1.0f;
    float m_VerticalRatio = 1.0f;
    bool m_PagesChanged = false;
    std::vector<uint16_t> m_GlyphIndex;
    std::vector<uint8_t> m_GlyphBuffer;
    bool m_ReportedRefusal = false;
};

class cFont : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cFont)

    // Without a description: a default base font, spacing 10.
    cFont();
    explicit cFont(const cString& descriptionFile);
    ~cFont() override;
    cFont(const cFont&) = delete;
    cFont& operator=(const cFont&) = delete;

    virtual bool* GetScaledAddress() { return &m_Scaled; }

    // Quads of those of the first count characters that carry this font number, one child model of the
    // node per atlas page.
    void BuildTextMesh(const tLaidOutChar* characters, int32_t count, int32_t fontNumber, const tRefPtr<cTNode>& textNode);

    cBaseFont* GetBase() const { return m_Base; }
    float GetSpacing() const { return m_Spacing; }
    void SetSpacing(float spacing) { m_Spacing = spacing; }
    bool IsScaled() const { return m_Scaled; }

private:
    cBaseFont* m_Base = nullptr;
    float m_Spacing = 10.0f;
    bool m_Scaled = true;
    int32_t m_ScreenWidth = 0;
    int32_t m_ScreenHeight = 0;
};

// The process-wide rasteriser of the fonts, made on first use over the system's font engine; tests put
// their own in (null goes back to the system one on the next use).
cGlyphRasterizer* GetFontRasterizer();
void SetFontRasterizer(std::unique_ptr<cGlyphRasterizer> rasterizer);
// The screen size the fonts rasterise for: the renderer's, or the interface's 1024 x 768 while it has
// none. A set size (tests) wins until it is set to 0 x 0.
void GetFontScreenSize(int32_t& width, int32_t& height);
void SetFontScreenSize(int32_t width, int32_t height);
// The cache's entries (for tests of sharing).
int32_t GetBaseFontCacheCount();
