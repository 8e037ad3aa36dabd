#pragma once
// What the engine does when the GL context it draws with was lost and a new one is current
// (an Android surface made again while the process lives). Main (GL) thread only.

namespace engine {

/// Forgets every GL object of the old context (nothing is deleted: they went with it),
/// builds the shader programs again in the current one, puts the primitive drawing state
/// back to its start, reloads every cached texture (the GPU copies are made again as they
/// are next drawn) and lets render textures start again empty. Scenes, nodes and sprites
/// are kept. False (logged) when the programs cannot be built.
bool restoreGlesAfterContextLoss();

}  // namespace engine
