#include "output/FrameWriter.h"

#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

// Frame i is `bytes` bytes counting up from i, so a swapped, lost or torn frame shows.
std::vector<uint8_t> frameBytes(int i, size_t bytes)
{
    std::vector<uint8_t> frame(bytes);
    for (size_t k = 0; k < bytes; ++k)
        frame[k] = static_cast<uint8_t>(i + k);
    return frame;
}

} // namespace

TEST(FrameWriter, EveryFrameArrivesWholeAndInOrderWhateverTheQueueDepth)
{
    // Sizes past the pipe buffer and a queue shorter than the run make write() wait.
    struct Case
    {
        size_t bytes;
        int depth;
        int frames;
    };
    for (const Case c : {Case{7, 1, 9}, Case{100000, 2, 6}, Case{300000, 3, 4}}) {
        SCOPED_TRACE(c.bytes);
        const std::string path = makeTemporaryFile("frames");
        ASSERT_FALSE(path.empty());
        const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        std::vector<uint8_t> expected;
        {
            FrameWriter writer(fd, c.bytes, c.depth);
            for (int i = 0; i < c.frames; ++i) {
                std::vector<uint8_t> frame = frameBytes(i, c.bytes);
                EXPECT_TRUE(writer.write(frame.data()));
                expected.insert(expected.end(), frame.begin(), frame.end());
                // The caller's buffer is free again at once.
                std::fill(frame.begin(), frame.end(), 0xEE);
            }
            EXPECT_TRUE(writer.finish());
            EXPECT_EQ(writer.framesWritten(), c.frames);
            EXPECT_EQ(writer.error(), 0);
        }
        close(fd);
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(got == expected) << got.size() << " bytes written, " << expected.size() << " expected";
        std::remove(path.c_str());
    }
}

TEST(FrameWriter, AReaderThatGoesAwayFailsTheWritesAfterIt)
{
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    FrameWriter writer(fds[1], 1000, 2);
    const std::vector<uint8_t> frame = frameBytes(0, 1000);
    bool accepted = true;
    // The first frames may be queued before the thread meets the closed pipe; later ones not.
    for (int i = 0; i < 8 && accepted; ++i)
        accepted = writer.write(frame.data());
    EXPECT_FALSE(writer.finish());
    EXPECT_FALSE(writer.write(frame.data())) << "nothing is taken after a failure";
    EXPECT_EQ(writer.error(), EPIPE);
    EXPECT_EQ(writer.framesWritten(), 0);
    close(fds[1]);
}
