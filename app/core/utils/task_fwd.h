#pragma once
// Names the application's task type without pulling in the coroutine
// library: enough to declare functions that return a task. Code that awaits
// one, or defines a coroutine, includes core/utils/task.h.

namespace qiro {

template <class T = void>
class Task;

}  // namespace qiro
