// Records every log entry written while it lives.
#pragma once

#include "engine/log/log.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bwtest {

// The registered listener holds this object's address and the token is removed once, in the
// destructor; a copy would remove it again while recording nothing itself.
class LogCapture {
public:
    LogCapture() {
        // Each entry is copied, so it can be examined after the logging call has returned.
        token_ = engine::Debug::AddListener([this](const engine::LogEntry& e) { entries.push_back(e); });
    }
    ~LogCapture() { engine::Debug::RemoveListener(token_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whether an entry of this type contains the text.
    bool Has(engine::LogType type, std::string_view text) const {
        // An empty text matches any entry of the type.
        return std::any_of(entries.begin(), entries.end(), [&](const engine::LogEntry& e) {
            return e.type == type && e.message.find(text) != std::string::npos;
        });
    }
    std::size_t Count(engine::LogType type) const {
        return std::count_if(entries.begin(), entries.end(), [&](const engine::LogEntry& e) { return e.type == type; });
    }

    std::vector<engine::LogEntry> entries;

private:
    std::uint64_t token_ = 0;
};

}  // namespace bwtest
