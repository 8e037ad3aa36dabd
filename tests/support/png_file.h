#pragma once
// Reads a PNG file back for tests that check what the game saved, and makes the small
// pictures tests draw.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/node/render_texture.h"

namespace engine::test {

/// The picture at path as RGBA rows top to bottom; empty when it cannot be read.
Image readPngFile(const std::string& path);

/// A w x h PNG whose pixel (x, y), y counting rows from the top, is colour(x, y).
std::vector<std::uint8_t> pngOf(int w, int h, const std::function<Color4B(int x, int y)>& colour);

/// A side x side PNG of one colour.
std::vector<std::uint8_t> solidPng(Color4B colour, int side = 4);

}  // namespace engine::test
