#pragma once
// A point of the tracing levels' tables: design points (1024 x 768, y up).

/// One design point of a table.
struct TracePoint {
  float x;
  float y;
};
