#include "core/DataFolder.h"

#include <gtest/gtest.h>

namespace {

// Puts the data tree back under the working folder, where the other tests expect it.
struct DataFolderRestored
{
    ~DataFolderRestored() { DataFolder::set("data/"); }
};

} // namespace

TEST(DataFolder, FilesNamedInTheDataTreeMoveWithIt)
{
    DataFolderRestored restore;
    EXPECT_EQ(DataFolder::file("data/scenes/space.lws"), "data/scenes/space.lws")
        << "until set: under the working folder";
    DataFolder::set("/usr/share/tessarine");
    EXPECT_EQ(DataFolder::root(), "/usr/share/tessarine/");
    struct Case
    {
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {"data/scenes/space.lws", "/usr/share/tessarine/scenes/space.lws"},
        {"data/Tessarine WIP8.mp3", "/usr/share/tessarine/Tessarine WIP8.mp3"},
        // Not a name in the data tree: a fixture's own path stays as it is.
        {"/tmp/fixture.png", "/tmp/fixture.png"},
        {"database/x", "database/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataFolder::file(c.name), c.path) << c.name;
    DataFolder::set("/opt/show/data/");
    EXPECT_EQ(DataFolder::file("data/Space.dat"), "/opt/show/data/Space.dat");
}
