/*
 * Rebuilds the engine's GL side after a context loss, forgetting the old objects before anything
 * new is made.
 */
#include "engine/backend/gles/gles_context.h"

#include "engine/backend/gles/gles_resources.h"
#include "engine/base/log.h"
#include "engine/node/primitives.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

namespace engine {

bool restoreGlesAfterContextLoss() {
  GlesResources& resources = GlesResources::instance();
  resources.contextLost();
  const bool built = resources.shaders().reload();
  if (!built) log("gles: the shader programs cannot be built again; frames are not drawn");
  PrimitiveDrawing::instance().reset();
  // Textures are reloaded even when the programs failed.
  Director::instance().textureCache().reloadAll();
  return built;
}

}  // namespace engine
