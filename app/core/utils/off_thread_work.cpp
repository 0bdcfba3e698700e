/*
 * One atomic count, shared by the threads that raise and lower it, tells whether jobs are
 * outstanding.
 */
#include "core/utils/off_thread_work.h"

#include <atomic>

namespace qiro::off_thread_work {
namespace {

std::atomic<int> inFlight{0};

}  // namespace

void queued(int jobs) { inFlight += jobs; }
void ended(int jobs) { inFlight -= jobs; }
bool pending() { return inFlight.load() > 0; }

}  // namespace qiro::off_thread_work
