#include "work_in_order.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace authoring {

namespace {

// Which items are handed out, done and taken, shared by the workers and the
// thread that takes the results.
class OrderedRun {
public:
    OrderedRun(int count, int ahead, const std::function<void(int)>& work)
        : count_(count), ahead_(std::max(ahead, 1)), work_(work), done_(size_t(count), false) {}

    // A worker: takes the next item while there is room, until all are handed out.
    void work() {
        for (;;) {
            int item = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                room_.wait(lock, [this] {
                    return stopped_ || next_ >= count_ || next_ < taken_ + ahead_;
                });
                if (stopped_ || next_ >= count_)
                    return;
                item = next_++;
                ++busy_;
            }
            try {
                work_(item);
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                done_[size_t(item)] = true;
                --busy_;
            }
            finished_.notify_all();
        }
    }

    // Waits until work(item) has returned; false when it never will because
    // some work failed. What was under way then is still finished, so the
    // items before the failed one are all done.
    bool waitFor(int item) {
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock,
                       [this, item] { return done_[size_t(item)] || (failure_ && busy_ == 0); });
        return done_[size_t(item)];
    }

    void taken(int item) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            taken_ = item + 1;
        }
        room_.notify_all();
    }

    void stop() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        room_.notify_all();
    }

    // Once every worker has ended: the first exception of the work, if any.
    std::exception_ptr failure() const { return failure_; }

private:
    void fail(std::exception_ptr failure) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!failure_)
                failure_ = failure;
            stopped_ = true;
            --busy_;
        }
        room_.notify_all();
        finished_.notify_all();
    }

    const int count_;
    const int ahead_;
    const std::function<void(int)>& work_;
    std::mutex mutex_;
    std::condition_variable room_;     // an item taken, or the run stopped
    std::condition_variable finished_; // an item done, or some work failed
    std::vector<bool> done_;
    int next_ = 0;  // the next item to hand out
    int busy_ = 0;  // items handed out and not yet done
    int taken_ = 0; // items taken
    bool stopped_ = false;
    std::exception_ptr failure_;
};

// The workers of a run, stopped and joined however the scope is left. As
// many as the system gives, up to `count`.
class Workers {
public:
    Workers(OrderedRun& run, int count) : run_(run) {
        threads_.reserve(size_t(count)); // so that only starting a thread can fail below
        try {
            for (int i = 0; i < count; ++i)
                threads_.emplace_back([&run] { run.work(); });
        } catch (const std::system_error&) {
            // no more threads: those started do the work
        }
    }
    ~Workers() {
        run_.stop();
        for (std::thread& thread : threads_)
            thread.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    bool any() const { return !threads_.empty(); }

private:
    OrderedRun& run_;
    std::vector<std::thread> threads_;
};

void runInTurn(int count, const std::function<void(int)>& work,
               const std::function<void(int)>& take) {
    for (int i = 0; i < count; ++i) {
        work(i);
        take(i);
    }
}

} // namespace

void runInOrder(int count, int threads, int ahead, const std::function<void(int)>& work,
                const std::function<void(int)>& take) {
    if (threads < 2 || count < 2) {
        runInTurn(count, work, take);
        return;
    }
    OrderedRun run(count, ahead, work);
    bool started = false;
    {
        const Workers workers(run, std::min(threads, count));
        started = workers.any();
        for (int i = 0; started && i < count && run.waitFor(i); ++i) {
            take(i);
            run.taken(i);
        }
    }
    if (!started) {
        runInTurn(count, work, take);
        return;
    }
    if (const std::exception_ptr failure = run.failure())
        std::rethrow_exception(failure);
}

} // namespace authoring
