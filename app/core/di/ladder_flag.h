#pragma once
// Whether the database's upgrade ladder has run in this process: its
// before-open step runs once per process, on the first connection opened.
// The flag belongs to the service registry; a test that stands for a new
// process brings its own flag.

namespace qiro {

struct LadderFlag {
  bool ran = false;
};

// The current registry's ladder flag.
LadderFlag& processLadderFlag();

}  // namespace qiro
