/*
 * Registers the delegate before launch() runs, so launch code can already find it through the
 * director.
 */
#include "engine/base/application.h"

#include "engine/time/director.h"

namespace engine {

bool Application::run() {
  Director::instance().setApplication(this);
  return launch();
}

}  // namespace engine
