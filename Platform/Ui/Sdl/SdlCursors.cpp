/*
 * Keeps one SDL cursor for each cursor number the service announces, and switches SDL's pointer
 * among them. The map owns the SDL cursors: they are freed on release, on replacement and in the
 * destructor, so SDL's video must still be open then.
 */
#include "Platform/Ui/Sdl/SdlCursors.h"

#include <SDL.h>

namespace Platform
{
SdlCursors::~SdlCursors()
{
    for (const auto& [cursor, made] : Made)
        SDL_FreeCursor(static_cast<SDL_Cursor*>(made));
}

void SdlCursors::CursorMade(CursorId cursor, const CursorImage* image)
{
    // Making a number again frees its earlier cursor first; if the new one then fails, the number
    // has no entry and CursorShown keeps the previous picture.
    CursorReleased(cursor);
    SDL_Cursor* made = nullptr;
    if (!image)
        made = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    else
    {
        // The surface only borrows the pixels: SDL copies them into the cursor.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(image->pixels.data()), int(image->width), int(image->height), 32,
            int(image->width * 4), SDL_PIXELFORMAT_BGRA32);
        if (surface)
        {
            made = SDL_CreateColorCursor(surface, int(image->hotX), int(image->hotY));
            SDL_FreeSurface(surface);
        }
    }
    if (!made)
    {
        // SDL's error text is copied at once, as a later SDL call may overwrite it.
        Failure = SDL_GetError();
        return;
    }
    Made[cursor] = made;
}

void SdlCursors::CursorReleased(CursorId cursor)
{
    const auto found = Made.find(cursor);
    if (found == Made.end())
        return;
    SDL_FreeCursor(static_cast<SDL_Cursor*>(found->second));
    Made.erase(found);
}

void SdlCursors::CursorShown(CursorId cursor)
{
    if (cursor == kNoCursor)
    {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // A picture SDL could not make leaves the one shown before.
    if (const auto found = Made.find(cursor); found != Made.end())
        SDL_SetCursor(static_cast<SDL_Cursor*>(found->second));
    SDL_ShowCursor(SDL_ENABLE);
}
} // namespace Platform
