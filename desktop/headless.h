#pragma once
// The headless run: a script of timed input against the virtual clock.

#include "script.h"

class TraceWriter;

/// Runs the commands of script, frame by frame, on the launched game; trace (may be null)
/// hears about every frame. Input commands take effect in the next frame; the run ends
/// after the last command, with one more frame when input is still waiting. Dump and
/// screenshot files are named relative to the working folder. Returns the exit code: 0, or
/// 1 when a dump or screenshot could not be written (each such line is logged and the run
/// goes on). Main thread.
int runHeadless(const Script& script, TraceWriter* trace);
