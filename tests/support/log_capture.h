#pragma once
// Captures the messages of one log target while it lives, at debug level, so that tests can
// check the events a piece of code emits. The target's level and sinks are restored afterwards.
#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/log.h"

namespace cad::test {

class LogCapture {
public:
    explicit LogCapture(std::string_view target) : logger_(log_target(target)), level_(logger_->level()) {
        logger_->set_level(spdlog::level::debug);
        logger_->sinks().push_back(sink_);
    }
    ~LogCapture() {
        std::erase(logger_->sinks(), std::shared_ptr<spdlog::sinks::sink>(sink_));
        logger_->set_level(level_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages so far, with their fields; safe while other threads log.
    std::vector<std::string> lines() const { return sink_->copy(); }
    // The messages that start with `prefix`.
    std::vector<std::string> starting_with(std::string_view prefix) const {
        std::vector<std::string> out;
        for (auto& l : lines())
            if (l.starts_with(prefix)) out.push_back(l);
        return out;
    }

private:
    class Sink final : public spdlog::sinks::base_sink<std::mutex> {
    public:
        std::vector<std::string> copy() {
            std::lock_guard lock(this->mutex_);
            return lines_;
        }

    protected:
        void sink_it_(const spdlog::details::log_msg& m) override {
            lines_.emplace_back(m.payload.data(), m.payload.size());
        }
        void flush_() override {}

    private:
        std::vector<std::string> lines_;
    };

    std::shared_ptr<spdlog::logger> logger_;
    spdlog::level::level_enum level_;
    std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
};

}  // namespace cad::test
