// Runs a piece of a test in a child process that ends the way a game run can end.
//
//     int status = bwtest::RunChild([&] { WriteSomething(); }, bwtest::Ending::Killed);
//     ASSERT_TRUE(WIFSIGNALED(status));
//
// Before the child ends as `ending` says, it tells the parent through a pipe; the parent then
// kills it with SIGKILL when asked. Returns the wait status, or -1 when the child never got
// that far.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace bwtest {

enum class Ending { Exit, QuickExit, Killed };

inline int RunChild(const std::function<void()>& body, Ending ending) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        body();
        char ready = 'r';
        if (write(fds[1], &ready, 1) != 1) _exit(3);
        if (ending == Ending::Exit) std::exit(0);  // runs the exit handlers
        if (ending == Ending::QuickExit) _exit(0);  // runs nothing
        for (;;) pause();
    }
    close(fds[1]);
    char ready = 0;
    bool signalled = read(fds[0], &ready, 1) == 1;
    close(fds[0]);
    if (ending == Ending::Killed && signalled) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return signalled ? status : -1;
}

}  // namespace bwtest
