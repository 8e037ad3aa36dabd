#pragma once
// Drawing a picture straight into a surface in memory, as SDL's software renderer draws a
// blended copy, without the temporary turned copy of the whole picture SDL makes for a
// turned or mirrored one. Private to the sdl backend.

#include <SDL.h>

namespace engine {

/// Blends texels src of picture onto target as SDL_RenderCopyExF with SDL_BLENDMODE_BLEND
/// would: over dst (target pixels, y down), mirrored by flip, then turned angle degrees
/// clockwise about dst's centre, colour and alpha modulated by tint. Both surfaces are
/// ARGB8888; src is clipped to the picture. shown holds every texel of the picture that is not
/// wholly clear (the others leave their pixels as they are, so they are not read). Only the
/// covered pixels inside target are touched. Unturned (0 or 180 degrees) it takes the pixels
/// and texels SDL_RenderCopyF takes for the mirrored picture; turned, each pixel shows the
/// texel under its centre. Each pixel blends by SDL's integer formula for that copy. Main
/// thread; no SDL state is used.
void blendTexels(SDL_Surface* target, SDL_Surface* picture, const SDL_Rect& shown,
                 const SDL_Rect& src, const SDL_FRect& dst, double angle, SDL_RendererFlip flip,
                 SDL_Color tint);

}  // namespace engine
