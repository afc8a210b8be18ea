/*
 * Turns each call into one KitLog record, with no state or answers of its own.
 */
#include "platform/kits/analytics.h"

#include "platform/kits/stand_in_settings.h"

namespace platform {

void Analytics::StartSession(std::string_view apiKey) {
    KitLog::Record({Kit, "start_session", {{"api_key", StandInSettings::Describe(apiKey)}}, {}});
}

void Analytics::LogEvent(std::string_view eventName) {
    KitLog::Record({Kit, "log_event", {{"event", std::string(eventName)}}, {}});
}

void Analytics::LogEvent(std::string_view eventName, const KitFields& parameters) {
    // Passing the list sets the optional member, so even an empty list writes "parameters": {}.
    KitLog::Record({Kit, "log_event", {{"event", std::string(eventName)}}, parameters});
}

}  // namespace platform
