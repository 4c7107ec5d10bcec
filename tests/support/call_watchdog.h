// Test helper: a call that should never block is given a few seconds. Past
// them, the watchdog interrupts the calling thread's blocking system call
// (an open or a write on a pipe) with a signal, again and again, so a
// regression fails the test with an error instead of hanging the suite.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class CallWatchdog {
public:
    explicit CallWatchdog(std::chrono::milliseconds limit = std::chrono::seconds(5))
        : target_(::pthread_self())
    {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: the blocked call returns EINTR
        ::sigaction(SIGUSR2, &action, &previous_);
        guard_ = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (done_changed_.wait_for(lock, limit, [this] { return done_; }))
                return;
            fired_ = true;
            while (!done_changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; }))
                ::pthread_kill(target_, SIGUSR2);
        });
    }

    ~CallWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_changed_.notify_all();
        guard_.join();
        ::sigaction(SIGUSR2, &previous_, nullptr);
    }

    // True once the limit has passed while the call was still running.
    bool fired()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return fired_;
    }

private:
    pthread_t target_;
    struct sigaction previous_ {};
    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    bool fired_ = false;
    std::thread guard_;
};
