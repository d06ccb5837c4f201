// A log that never makes the code that writes to it wait.
//
// Items go to a bounded queue that one thread of its own hands to a sink, however slow the
// sink is (a terminal paused with Ctrl+S, a pipe nobody reads). When the queue is full,
// items are dropped and counted, and the count reaches the sink in their place.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

template <class T>
class TLogQueue {
public:
    using TSink = std::function<void(const T&)>;
    // Told how many items were dropped, where they would have been.
    using TDroppedSink = std::function<void(std::size_t)>;

    TLogQueue(std::size_t capacity, TSink sink, TDroppedSink dropped)
        : state_(std::make_shared<TState>(capacity, std::move(sink), std::move(dropped)))
    {
        writer_ = std::thread([state = state_] { state->drain(); });
    }
    ~TLogQueue() { Close(std::chrono::milliseconds(0)); }
    TLogQueue(const TLogQueue&) = delete;
    TLogQueue& operator=(const TLogQueue&) = delete;

    // Queues `item`, or drops and counts it when `capacity` items wait already.
    void Push(T item) { state_->push(std::move(item), false); }
    // Queues `item` even when the queue is full: for the few that must not be lost.
    void PushAlways(T item) { state_->push(std::move(item), true); }

    // Waits at most `wait` for the sink to have taken everything queued before the call;
    // true when it has.
    bool Flush(std::chrono::milliseconds wait) { return state_->flush(wait); }

    // Flushes for at most `wait`, then ends the writer, which calls the sink no more. A writer
    // still inside a sink that does not return is left to come back on its own, and then
    // ends; whatever that sink uses must outlive it. True when everything reached the sink.
    bool Close(std::chrono::milliseconds wait)
    {
        if (!writer_.joinable())
            return state_->everythingTaken();
        const bool flushed = state_->flush(wait);
        if (state_->stop())
            writer_.join();
        else
            writer_.detach();
        return flushed;
    }

private:
    struct TEntry {
        std::optional<T> item; // none: a count of dropped items
        std::size_t dropped = 0;
    };

    // Shared with the writer, which may outlive the queue when its sink never returns.
    class TState {
    public:
        TState(std::size_t capacity, TSink sink, TDroppedSink dropped)
            : capacity_(capacity), sink_(std::move(sink)), dropped_(std::move(dropped))
        {
        }

        void push(T item, bool always)
        {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stopped_)
                    return;
                if (always || entries_.size() < capacity_) {
                    entries_.push_back({std::move(item), 0});
                } else if (!entries_.empty() && !entries_.back().item) {
                    ++entries_.back().dropped;
                    return;
                } else {
                    // One entry past the capacity holds the count for as long as the queue stays full.
                    entries_.push_back({std::nullopt, 1});
                }
                ++queued_;
            }
            changed_.notify_all();
        }

        bool flush(std::chrono::milliseconds wait)
        {
            std::unique_lock<std::mutex> lock(mutex_);
            const std::uint64_t target = queued_;
            return changed_.wait_for(lock, wait, [&] { return taken_ >= target; });
        }

        bool everythingTaken()
        {
            std::lock_guard<std::mutex> lock(mutex_);
            return taken_ == queued_;
        }

        // Tells the writer to end; true when it is not inside the sink, so that it ends at once.
        bool stop()
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
            changed_.notify_all();
            return !inSink_;
        }

        void drain()
        {
            std::unique_lock<std::mutex> lock(mutex_);
            for (;;) {
                changed_.wait(lock, [&] { return stopped_ || !entries_.empty(); });
                if (stopped_)
                    return;
                TEntry entry = std::move(entries_.front());
                entries_.pop_front();
                inSink_ = true;
                lock.unlock();
                if (entry.item) {
                    if (sink_)
                        sink_(*entry.item);
                } else if (dropped_) {
                    dropped_(entry.dropped);
                }
                lock.lock();
                inSink_ = false;
                ++taken_;
                changed_.notify_all();
            }
        }

    private:
        const std::size_t capacity_;
        const TSink sink_;
        const TDroppedSink dropped_;
        std::mutex mutex_;
        std::condition_variable changed_;
        std::deque<TEntry> entries_;
        std::uint64_t queued_ = 0; // entries ever queued
        std::uint64_t taken_ = 0;  // entries the sink has returned from
        bool inSink_ = false;
        bool stopped_ = false;
    };

    std::shared_ptr<TState> state_;
    std::thread writer_;
};
