/*
 * Checks the console helpers against real file descriptors: feed_stdin swaps standard input for a
 * temporary file so getche reads known bytes, and the file offset then shows how many bytes getche
 * consumed. The last test checks that GetTickCount moves forward across a short sleep.
 */
#include "platform/console.h"
#include "platform/ticks.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Puts `input` on standard input from an unlinked temporary file and returns that file.
int feed_stdin(const std::string& input) {
    char name[] = "/tmp/korvessa-stdin-XXXXXX";
    int fd = mkstemp(name);
    // Unlinking at once leaves the file reachable only through fd and its stdin duplicate, so
    // nothing stays behind in /tmp.
    unlink(name);
    EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    lseek(fd, 0, SEEK_SET);
    dup2(fd, STDIN_FILENO);
    return fd;
}

TEST(Console, GetcheTakesExactlyOneCharacterAndEchoesItWithALineBreak) {
    int fd = feed_stdin("qrs");
    testing::internal::CaptureStdout();
    int c = getche();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(out, "q\n");
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 1); // nothing read ahead
    close(fd);
}

TEST(Console, GetcheReturnsAtOnceAtTheEndOfInput) {
    int fd = feed_stdin("");
    testing::internal::CaptureStdout();
    int c = getche();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c, -1);
    EXPECT_EQ(out, "");
    close(fd);
}

TEST(Ticks, CountMillisecondsForwards) {
    uint32_t a = GetTickCount();
    usleep(3000);
    uint32_t b = GetTickCount();
    EXPECT_GE(static_cast<uint32_t>(b - a), 3u);
}

} // namespace
