#pragma once
#include "floor/FloorRoutes.h"
#include "floor/FloorWorker.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace korvane {

// A few threads that answer pages in turn, each with a worker (and so a database connection) of
// its own, made and destroyed on that thread as Qt SQL requires.
class FloorLane {
public:
    using Clock = std::chrono::steady_clock;
    using Job = std::function<FloorAnswer(FloorWorker &)>;

    FloorLane(int threads, std::function<std::unique_ptr<FloorWorker>()> makeWorker);
    FloorLane(const FloorLane &) = delete;
    FloorLane &operator=(const FloorLane &) = delete;
    ~FloorLane();

    // The job's answer, or nothing when it was not done by the deadline: each request waits its
    // own time at most, however many are queued before it. A job whose deadline passed before a
    // thread was free is not started.
    std::optional<FloorAnswer> run(Job job, Clock::time_point deadline);
    // A job nobody waits for.
    void post(Job job);

private:
    struct Task {
        Job job;
        Clock::time_point deadline;
        std::promise<FloorAnswer> answer;
    };
    void serve(const std::function<std::unique_ptr<FloorWorker>()> &makeWorker);
    void enqueue(std::shared_ptr<Task> task);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Task>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace korvane
