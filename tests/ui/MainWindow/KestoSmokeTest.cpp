// Starts the real program on the offscreen platform, lets it come up, and ends it.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

TEST(KestoSmokeTest, StartsStaysUpAndEndsOnTerminate) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char program[] = KESTO_BINARY;
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);

    // A crash on the way up ends the process before this.
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 1500 && ended == 0; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ended = waitpid(pid, &status, WNOHANG);
    }
    ASSERT_EQ(ended, 0) << "kesto ended by itself, status " << status;

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
}

} // namespace
