#pragma once
// Counts the jobs of the application's own worker threads (the database's
// reader) that are queued or running and will post an answer back to the UI
// thread. A test that runs the event loop until it is idle waits for them
// too, as it does for the thread pool.

namespace qiro::off_thread_work {

void queued(int jobs = 1);
// After the job's answer was posted, or when it is dropped unrun.
void ended(int jobs = 1);
bool pending();

}  // namespace qiro::off_thread_work
