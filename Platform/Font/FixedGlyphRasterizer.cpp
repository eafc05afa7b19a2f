/*
 * Keeps a list of the distinct fonts selected and paints each glyph as a computed pattern of fixed
 * size. SelectFont must come first, since RenderGlyph draws nothing until then, but which font is
 * current has no effect on the pixels.
 */
#include "Platform/Font/GlyphRasterizer.h"

void cFixedGlyphRasterizer::SelectFont(const std::string& face, int32_t height, bool italic, bool bold, int32_t charSet)
{
    m_HasFont = true;
    m_LastFace = face;
    m_LastHeight = height;
    const std::string language = CharSetLanguage(charSet);
    for (const tKey& key : m_Keys)
        if (key.Face == face && key.Height == height && key.Italic == italic && key.Bold == bold &&
            key.Language == language)
            return;
    m_Keys.push_back({face, height, italic, bold, language});
    ++m_FontCount;
}

int32_t cFixedGlyphRasterizer::RenderGlyph(char16_t character, uint8_t* buffer, int32_t capacity, tGlyphBitmap* size)
{
    if (!m_HasFont)
        return 0;
    // Written before the buffer check, so a caller can learn the size with a null or too small
    // buffer.
    if (size != nullptr)
        *size = {m_Width, m_Height, 32};
    const int64_t bytes = int64_t(m_Width) * m_Height * 4;
    if (buffer == nullptr || bytes > capacity)
        return 0;
    ++m_Glyphs;
    for (int32_t y = 0; y < m_Height; ++y)
        for (int32_t x = 0; x < m_Width; ++x)
        {
            uint8_t* pixel = buffer + (int64_t(y) * m_Width + x) * 4;
            pixel[0] = pixel[1] = pixel[2] = PixelValue(x, y, character);
            pixel[3] = 0;
        }
    return int32_t(bytes);
}
