#pragma once
// The platform's way in: touches, the back key and the app's lifecycle, as the device
// reports them (the desktop runner, the Android glue and the test driver call these).
//
// Each call queues its event with Director::postEvent(), so it is handled in step 1 of the
// next frame, in the order of the calls; never at once, not even from inside a frame.
// Safe from any thread.

#include <vector>

#include "engine/base/geometry.h"

namespace engine {

/// Fingers going down: device ids and locations in view coordinates (pixels, y down).
void touchesBegin(const std::vector<int>& ids, const std::vector<Point>& viewPoints);
/// Fingers that moved, in view coordinates.
void touchesMove(const std::vector<int>& ids, const std::vector<Point>& viewPoints);
/// Fingers lifted, at their last locations in view coordinates.
void touchesEnd(const std::vector<int>& ids, const std::vector<Point>& viewPoints);
/// Touches the system took away, at their last locations in view coordinates.
void touchesCancel(const std::vector<int>& ids, const std::vector<Point>& viewPoints);

/// The back key: keyBackClicked() of the running scene's layers that turned the keypad on.
void backKey();

/// The app went to the background: the application delegate's didEnterBackground().
void enterBackground();
/// The app comes back: the application delegate's willEnterForeground().
void enterForeground();

}  // namespace engine
