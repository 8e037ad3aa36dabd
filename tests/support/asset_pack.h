#pragma once
// Where the build put the asset pack, for tests that play with the real pictures and sounds.

/// The asset pack folder of this build (made by the asset_pack target).
inline constexpr const char* kAssetPackFolder = TOVIMAREL_BINARY_DIR "/assets";
