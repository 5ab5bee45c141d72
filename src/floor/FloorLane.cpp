/*
 * Hands jobs from calling threads to a fixed set of worker threads through one queue guarded by
 * mutex_. run() waits for its job's promise until the deadline, while post() queues and returns at
 * once.
 */
#include "floor/FloorLane.h"

namespace korvane {

FloorLane::FloorLane(int threads, std::function<std::unique_ptr<FloorWorker>()> makeWorker) {
    // The threads may start serving before the constructor returns; the mutex, queue and flag they
    // use are declared ahead of threads_ and so already exist.
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this, makeWorker] { serve(makeWorker); });
}

FloorLane::~FloorLane() {
    {
        // Setting the flag under the lock keeps a thread from missing the wake-up between testing
        // the condition and falling asleep.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread &t : threads_)
        t.join();
}

void FloorLane::serve(const std::function<std::unique_ptr<FloorWorker>()> &makeWorker) {
    const std::unique_ptr<FloorWorker> worker = makeWorker();
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // Stopping wins over waiting tasks: whatever is still queued is not started.
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        if (Clock::now() >= task->deadline) continue; // its client was answered 503 already
        // Runs outside the lock, so other threads can take tasks meanwhile.
        task->answer.set_value(task->job(*worker));
    }
}

void FloorLane::enqueue(std::shared_ptr<Task> task) {
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void FloorLane::post(Job job) {
    enqueue(std::make_shared<Task>(Task{std::move(job), Clock::time_point::max(), {}}));
}

std::optional<FloorAnswer> FloorLane::run(Job job, Clock::time_point deadline) {
    auto task = std::make_shared<Task>(Task{std::move(job), deadline, {}});
    std::future<FloorAnswer> answer = task->answer.get_future();
    enqueue(task);
    // A job already running is not interrupted; the shared Task keeps its promise alive until the
    // job finishes.
    if (answer.wait_until(deadline) != std::future_status::ready) return std::nullopt;
    try {
        return answer.get();
    } catch (const std::future_error &) { // dropped while the lane stopped
        return std::nullopt;
    }
}

} // namespace korvane
