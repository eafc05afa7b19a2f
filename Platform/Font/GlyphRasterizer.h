// The glyph rasteriser: draws one character of a named face at a pixel height into a caller's buffer,
// white on black, four bytes a pixel (blue, green, red, and a fourth byte left 0), rows from the top.
// The system one matches face names through the system's font matcher and draws with its font engine;
// the fixed one draws boxes of one size for tests that must know every pixel. One owner, one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct tGlyphBitmap
{
    int32_t Width = 0;  // the character's advance
    int32_t Height = 0; // the face's cell height
    int32_t BitsPerPixel = 32;
};

class cGlyphRasterizer
{
public:
    virtual ~cGlyphRasterizer() = default;

    // Makes the font current. Cached by face name, height, weight, slant and the character set's
    // language (CharSetLanguage: sets 0 and 1 are one), so an italic face is not drawn upright after
    // the upright one and a language's fallback face is matched for it. A positive height is the cell
    // height, a negative one the character height (the em), 0 counts as 1.
    virtual void SelectFont(const std::string& face, int32_t height, bool italic, bool bold, int32_t charSet) = 0;
    // Draws the character; answers the bytes written (Width x Height x 4), or 0 without a current font.
    // The size is written whenever there is a font, so a caller whose buffer of capacity bytes was too
    // small (nothing is written then) can grow it and ask again.
    virtual int32_t RenderGlyph(char16_t character, uint8_t* buffer, int32_t capacity, tGlyphBitmap* size) = 0;
    // Fonts made so far (the cache's entries).
    virtual int32_t GetFontCount() const = 0;
};

// The language a Windows character set asks the system's font matcher for ("ru" for 204, "pl" for 238, ...);
// empty for the Western and default sets (0, 1) and for numbers it does not know.
std::string CharSetLanguage(int32_t charSet);

// Over the system's font engine. Never null; a face the system cannot find falls back to its default.
std::unique_ptr<cGlyphRasterizer> CreateSystemGlyphRasterizer();

// Every glyph Width x Height (the space as well); pixel (x, y) of a character c has the value
// (x * 7 + y * 13 + c) % 256 in its first three bytes, the space is black. For exact tests.
class cFixedGlyphRasterizer : public cGlyphRasterizer
{
public:
    cFixedGlyphRasterizer(int32_t width, int32_t height) : m_Width(width), m_Height(height) {}

    void SelectFont(const std::string& face, int32_t height, bool italic, bool bold, int32_t charSet) override;
    int32_t RenderGlyph(char16_t character, uint8_t* buffer, int32_t capacity, tGlyphBitmap* size) override;
    int32_t GetFontCount() const override { return m_FontCount; }

    static uint8_t PixelValue(int32_t x, int32_t y, char16_t character)
    {
        return character == u' ' ? 0 : uint8_t((x * 7 + y * 13 + character) % 256);
    }
    // The face and height of the last SelectFont.
    const std::string& GetLastFace() const { return m_LastFace; }
    int32_t GetLastHeight() const { return m_LastHeight; }
    int32_t GetGlyphCount() const { return m_Glyphs; }

private:
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_FontCount = 0;
    int32_t m_Glyphs = 0;
    bool m_HasFont = false;
    std::string m_LastFace;
    int32_t m_LastHeight = 0;
    struct tKey
    {
        std::string Face;
        int32_t Height;
        bool Italic;
        bool Bold;
        std::string Language;
    };
    std::vector<tKey> m_Keys;
};
