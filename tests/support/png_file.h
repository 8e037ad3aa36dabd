#pragma once
// Reads a PNG file back for tests that check what the game saved.

#include <string>

#include "engine/node/render_texture.h"

namespace engine::test {

/// The picture at path as RGBA rows top to bottom; empty when it cannot be read.
Image readPngFile(const std::string& path);

}  // namespace engine::test
