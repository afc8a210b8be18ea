/*
 * Checks that a listener gets plain, warning, error and exception messages, even those below the
 * echo level, until it is removed by its token.
 */
#include "engine/log/log.h"
#include "engine/runtime/errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Log, ListenersSeeEveryLevelUntilRemoved) {
    std::vector<engine::LogEntry> seen;
    auto token = engine::Debug::AddListener([&](const engine::LogEntry& e) { seen.push_back(e); });
    engine::Debug::SetEchoLevel(engine::LogType::Exception);
    engine::Debug::Log("a");
    engine::Debug::LogWarning("b");
    engine::Debug::LogError("c");
    engine::Debug::LogException(engine::KeyNotFoundError("missing"));
    // The listener holds a reference to the local vector, so it must be gone before the test
    // returns.
    engine::Debug::RemoveListener(token);
    engine::Debug::Log("after");
    engine::Debug::SetEchoLevel(engine::LogType::Warning);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].type, engine::LogType::Log);
    EXPECT_EQ(seen[1].message, "b");
    EXPECT_EQ(seen[2].type, engine::LogType::Error);
    // Exceptions arrive as text, prefixed with their type name.
    EXPECT_EQ(seen[3].message, "KeyNotFoundError: missing");
}

}  // namespace
