/*
 * Builds one pass of the drift as a list of actions and repeats it forever on the cloud.
 */
#include "CloudDrift.h"

#include <vector>

#include "engine/actions/actions.h"

void runCloudDrift(engine::Node& cloud, engine::Point to, float seconds, engine::Point back, float wait) {
  std::vector<engine::RefPtr<engine::FiniteTimeAction>> pass = {
      engine::MoveTo::create(seconds, to), engine::FadeOut::create(kCloudTurnSeconds),
      engine::MoveTo::create(kCloudTurnSeconds, back), engine::FadeIn::create(kCloudTurnSeconds)};
  // Without a wait, a pass lasts seconds + 0.3.
  if (wait > 0) pass.push_back(engine::DelayTime::create(wait));
  cloud.runAction(engine::RepeatForever::create(engine::Sequence::create(std::move(pass))));
}
