/*
 * Tests dataChecksum() by building small folder trees in temporary directories and comparing their
 * sums. A reference tree gives the expected sum; each case in a table then builds its own tree,
 * alters how it is made or what it holds, and says whether the sum must match. A separate test
 * covers failure, where the sum is empty and the error text names the folder.
 */
#include "DataChecksum.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// A small tree like the show's: files at the top and in folders.
void writeTree(const TempDir& dir)
{
    fs::create_directories(dir.file("data/shaders/post"));
    // The length of 8 is needed: the data starts with a zero byte, and without it the string would
    // end there and be empty.
    dir.write("data/Space.dat", std::string("\0\1\2space", 8));
    dir.write("data/shaders/post/blur.fs", "void main() {}\n");
    dir.write("data/shaders/sea.vs", "void main() {}\n");
}

std::string checksumOf(const std::string& path)
{
    std::string error;
    const std::string sum = dataChecksum(path, error);
    EXPECT_EQ(error, "");
    return sum;
}

} // namespace

// The checksum names the tree's content: the same files give the same sum wherever the tree
// lies and however it was made, and any change that could change a picture changes it.
TEST(DataChecksum, SameTreeSameSumAndEveryChangeShows)
{
    TempDir reference;
    writeTree(reference);
    const std::string sum = checksumOf(reference.file("data"));
    // An empty sum would pass the digit check below, so the length is settled first and ends the
    // test if wrong.
    ASSERT_EQ(sum.size(), 64u);
    EXPECT_EQ(sum.find_first_not_of("0123456789abcdef"), std::string::npos) << sum;

    struct Case
    {
        const char* change;
        std::function<void(const TempDir&)> apply;
        bool same;
    };
    const Case cases[] = {
        {"none, files written in another order", [](const TempDir& d) {
             fs::create_directories(d.file("data/shaders/post"));
             d.write("data/shaders/sea.vs", "void main() {}\n");
             d.write("data/shaders/post/blur.fs", "void main() {}\n");
             d.write("data/Space.dat", std::string("\0\1\2space", 8));
         }, true},
        {"one byte", [](const TempDir& d) { writeTree(d); d.write("data/shaders/sea.vs", "void main() {}\t"); }, false},
        {"a file renamed", [](const TempDir& d) {
             writeTree(d);
             fs::rename(d.file("data/shaders/sea.vs"), d.file("data/shaders/sky.vs"));
         }, false},
        {"a file moved to another folder", [](const TempDir& d) {
             writeTree(d);
             fs::rename(d.file("data/shaders/sea.vs"), d.file("data/shaders/post/sea.vs"));
         }, false},
        {"an empty file added", [](const TempDir& d) { writeTree(d); d.write("data/extra.txt", ""); }, false},
        {"bytes moved from one file to the next", [](const TempDir& d) {
             writeTree(d);
             // In path order the two shaders still join to the same 30 bytes; only the boundary
             // moves, from 15 and 15 to 16 and 14. A sum over the joined contents alone would miss
             // it.
             d.write("data/shaders/post/blur.fs", "void main() {}\nv");
             d.write("data/shaders/sea.vs", "oid main() {}\n");
         }, false},
        {"the tree reached through a link", [](const TempDir& d) {
             writeTree(d);
             fs::rename(d.file("data"), d.file("real"));
             fs::create_directory_symlink(d.file("real"), d.file("data"));
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A fresh directory for each case, so an expected match also covers a different absolute
        // path.
        TempDir dir;
        c.apply(dir);
        EXPECT_EQ(checksumOf(dir.file("data")) == sum, c.same);
    }
}

TEST(DataChecksum, MissingTreeIsAnError)
{
    TempDir dir;
    std::string error;
    EXPECT_EQ(dataChecksum(dir.file("nothing"), error), "");
    EXPECT_NE(error.find(dir.file("nothing")), std::string::npos) << error;
}
