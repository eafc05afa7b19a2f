/*
 * Finds font files through fontconfig, opens and scales them with FreeType, and copies rendered
 * glyphs into four-byte pixels. SelectFont looks for a matching record in m_Fonts and otherwise
 * opens a face and adds one; m_Current then names the record that RenderGlyph draws with. Records
 * are kept until the destructor, so a face is opened once per combination of name, height, slant,
 * weight and language. The character set's language comes from the table at the end, which also
 * serves the fixed rasterizer.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include "Platform/Font/GlyphRasterizer.h"

namespace
{
// A cell beyond this is no interface glyph; it also bounds the bitmap a hostile height could ask for.
constexpr int32_t kMaxPixelHeight = 4096;

// One cache entry: the five values it is looked up by, then what came of opening the face. Handle
// stays null when no face could be opened; the entry is kept all the same, so asking again does
// not repeat the search.
struct tFontRecord
{
    std::string Face;
    int32_t Height = 0;
    bool Italic = false;
    bool Bold = false;
    std::string Language;
    FT_Face Handle = nullptr;
    int32_t Ascent = 0; // pixels above the baseline in the cell
    int32_t CellHeight = 1;
};

class cSystemGlyphRasterizer final : public cGlyphRasterizer
{
public:
    cSystemGlyphRasterizer()
    {
        // Either library may fail to start; the null pointer left behind makes OpenFace give up,
        // and RenderGlyph then answers 0 bytes.
        if (FT_Init_FreeType(&m_Library) != 0)
            m_Library = nullptr;
        // A configuration of our own, released with the rasteriser (the library's current one would
        // outlive the program's heap checks).
        m_Config = FcInitLoadConfigAndFonts();
    }
    ~cSystemGlyphRasterizer() override
    {
        // Faces go before the library, because FT_Done_FreeType destroys the faces still open in
        // it and their handles would then be dead.
        for (tFontRecord& record : m_Fonts)
            if (record.Handle != nullptr)
                FT_Done_Face(record.Handle);
        if (m_Library != nullptr)
            FT_Done_FreeType(m_Library);
        if (m_Config != nullptr)
            FcConfigDestroy(m_Config);
    }

    void SelectFont(const std::string& face, int32_t height, bool italic, bool bold, int32_t charSet) override
    {
        const std::string language = CharSetLanguage(charSet);
        for (size_t i = 0; i < m_Fonts.size(); ++i)
        {
            const tFontRecord& font = m_Fonts[i];
            if (font.Face == face && font.Height == height && font.Italic == italic && font.Bold == bold &&
                font.Language == language)
            {
                m_Current = int32_t(i);
                return;
            }
        }
        tFontRecord record;
        record.Face = face;
        record.Height = height;
        record.Italic = italic;
        record.Bold = bold;
        record.Language = language;
        record.Handle = OpenFace(face, italic, bold, language);
        if (record.Handle != nullptr)
            SetHeight(record, height);
        m_Fonts.push_back(record);
        m_Current = int32_t(m_Fonts.size()) - 1;
    }

    int32_t RenderGlyph(char16_t character, uint8_t* buffer, int32_t capacity, tGlyphBitmap* size) override
    {
        if (m_Current < 0 || m_Fonts[size_t(m_Current)].Handle == nullptr)
            return 0;
        const tFontRecord& font = m_Fonts[size_t(m_Current)];
        FT_Face face = font.Handle;
        const bool loaded = FT_Load_Char(face, FT_ULong(character), FT_LOAD_RENDER) == 0;
        // The advance is in 64ths of a pixel and is rounded up: 577 gives (577 + 63) >> 6 = 10. A
        // character that fails to load has width 0, so the answer is 0 bytes.
        int32_t width = loaded ? int32_t((face->glyph->advance.x + 63) >> 6) : 0;
        width = std::clamp(width, 0, kMaxPixelHeight);
        const int32_t height = font.CellHeight;
        if (size != nullptr)
            *size = {width, height, 32};
        const int64_t bytes = int64_t(width) * height * 4;
        if (buffer == nullptr || bytes > capacity)
            return 0;
        // Blit writes just the pixels the glyph's bitmap covers, so the rest of the cell must be
        // black beforehand.
        std::memset(buffer, 0, size_t(bytes));
        if (loaded)
            Blit(face->glyph, font.Ascent, width, height, buffer);
        return int32_t(bytes);
    }

    int32_t GetFontCount() const override { return int32_t(m_Fonts.size()); }

private:
    FT_Face OpenFace(const std::string& name, bool italic, bool bold, const std::string& language)
    {
        if (m_Library == nullptr || m_Config == nullptr)
            return nullptr;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // A face the system lacks falls back to one that writes the character set's language.
        if (!language.empty())
            FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
        // fontconfig expects both substitutions before a match: the first applies the
        // configuration's rules, the second fills in what the pattern leaves open.
        FcConfigSubstitute(m_Config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(m_Config, pattern, &result);
        FT_Face face = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The path belongs to the matched pattern, so the face has to be opened before that
            // pattern is destroyed.
            if (FT_New_Face(m_Library, reinterpret_cast<const char*>(file), index, &face) != 0)
                face = nullptr;
        }
        if (match != nullptr)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        return face;
    }

    static void SetHeight(tFontRecord& record, int32_t height)
    {
        const int32_t pixels = std::clamp(height == 0 ? 1 : std::abs(height), 1, kMaxPixelHeight);
        FT_Size_RequestRec request{};
        // Positive: the whole cell (ascent and descent) takes the height; negative: the em does.
        request.type = height > 0 ? FT_SIZE_REQUEST_TYPE_REAL_DIM : FT_SIZE_REQUEST_TYPE_NOMINAL;
        // The request is in 64ths of a pixel as well: 24 pixels are 1536.
        request.height = FT_Long(pixels) * 64;
        if (FT_Request_Size(record.Handle, &request) != 0)
            FT_Set_Pixel_Sizes(record.Handle, 0, FT_UInt(pixels));
        const FT_Size_Metrics& metrics = record.Handle->size->metrics;
        // Both parts are rounded up so that no row is cut off: an ascender of 1430 gives 23 rows
        // and a descender of -330 gives 6, a cell of 29.
        record.Ascent = int32_t((metrics.ascender + 63) >> 6);
        const int32_t descent = int32_t((-metrics.descender + 63) >> 6);
        record.CellHeight = std::clamp(record.Ascent + descent, 1, kMaxPixelHeight);
    }

    static void Blit(FT_GlyphSlot glyph, int32_t ascent, int32_t width, int32_t height, uint8_t* buffer)
    {
        const FT_Bitmap& bitmap = glyph->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            return;
        for (int32_t row = 0; row < int32_t(bitmap.rows); ++row)
        {
            // bitmap_top is the distance from the baseline up to the bitmap's first row: with an
            // ascent of 20 and a top of 15, row 0 lands on y = 5. Parts outside the cell are
            // dropped.
            const int32_t y = ascent - glyph->bitmap_top + row;
            if (y < 0 || y >= height)
                continue;
            const uint8_t* source = bitmap.buffer + int64_t(row) * bitmap.pitch;
            for (int32_t column = 0; column < int32_t(bitmap.width); ++column)
            {
                const int32_t x = glyph->bitmap_left + column;
                if (x < 0 || x >= width)
                    continue;
                uint8_t* pixel = buffer + (int64_t(y) * width + x) * 4;
                pixel[0] = pixel[1] = pixel[2] = std::max(pixel[0], source[column]);
            }
        }
    }

    FT_Library m_Library = nullptr;
    FcConfig* m_Config = nullptr;
    std::vector<tFontRecord> m_Fonts;
    // Index into m_Fonts, -1 before the first SelectFont. An index stays right when the vector
    // grows and moves its records; a pointer would not.
    int32_t m_Current = -1;
};
} // namespace

std::unique_ptr<cGlyphRasterizer> CreateSystemGlyphRasterizer() { return std::make_unique<cSystemGlyphRasterizer>(); }

// Sets 129 and 130 give the same language, so the two share a cache entry in either rasterizer.
std::string CharSetLanguage(int32_t charSet)
{
    struct tCharSetLanguage
    {
        int32_t CharSet;
        const char* Language;
    };
    static constexpr tCharSetLanguage kLanguages[] = {
        {128, "ja"}, {129, "ko"}, {130, "ko"}, {134, "zh-cn"}, {136, "zh-tw"}, {161, "el"}, {162, "tr"},
        {163, "vi"}, {177, "he"}, {178, "ar"}, {186, "lt"},  {204, "ru"},    {222, "th"},    {238, "pl"},
    };
    for (const tCharSetLanguage& entry : kLanguages)
        if (entry.CharSet == charSet)
            return entry.Language;
    return std::string();
}
