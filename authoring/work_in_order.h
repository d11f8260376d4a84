#pragma once

// Work spread over threads whose results the calling thread takes in order.

#include <functional>

namespace authoring {

// Runs work(0), work(1), ... work(count - 1) on `threads` threads of its own
// (never more than there are items) and calls take(i) on the calling thread
// for each i in increasing order, once work(i) has returned. No work starts
// more than `ahead` items beyond the last one taken, so that at most that
// many results wait. With `threads` below 2 everything runs on the calling
// thread: work(0), take(0), work(1), take(1), ...
// `work` is called on several threads at once and must only touch what
// belongs to its item. An exception from work(i) or take(i) stops what has
// not started; the items before i are all taken, and it is thrown again here
// once every thread has ended.
void runInOrder(int count, int threads, int ahead, const std::function<void(int)>& work,
                const std::function<void(int)>& take);

} // namespace authoring
