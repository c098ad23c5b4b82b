/*
 * Checks the named libraries that share meshes, textures, programs and framebuffers by reference
 * count. Subclasses with a noting destructor append to g_destroyed, so the tests can see when an
 * object dies and in which order, while referenceCount shows who still holds it. The libraries are
 * singletons, so the fixture ends them before and after each test.
 */
#include "io/FramebufferLibrary.h"
#include "io/MeshLibrary.h"
#include "io/ProgramLibrary.h"
#include "io/ResourceLibraries.h"
#include "io/TextureLibrary.h"
#include "rend/Texture2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Objects without GL names that note when they go.
std::vector<std::string> g_destroyed;

struct NotedTexture : Texture2D
{
    ~NotedTexture() override { g_destroyed.push_back("texture"); }
};
struct NotedFramebuffer : Framebuffer
{
    ~NotedFramebuffer() override { g_destroyed.push_back("framebuffer"); }
};
struct NotedProgram : Program
{
    ~NotedProgram() override { g_destroyed.push_back("program"); }
};
struct NotedMesh : Mesh
{
    explicit NotedMesh(std::string note = "mesh") : m_note(std::move(note)) {}
    ~NotedMesh() override { g_destroyed.push_back(m_note); }
    std::string m_note;
};

class ResourceLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Libraries left over from earlier tests go first. The list is cleared after that, because
        // ending them may destroy noted objects, which would add entries to it.
        ResourceLibraries::terminate();
        g_destroyed.clear();
    }
    void TearDown() override { ResourceLibraries::terminate(); }
};
} // namespace

TEST_F(ResourceLibraryTest, FirstObjectUnderANameStays)
{
    MeshLibrary& library = MeshLibrary::instance();
    RefPtr<Mesh> first = new NotedMesh("first");
    RefPtr<Mesh> second = new NotedMesh("second");
    EXPECT_TRUE(library.add("earth-1.rmsh", first));
    EXPECT_FALSE(library.add("earth-1.rmsh", second));
    EXPECT_EQ(library.find("earth-1.rmsh"), first);
    EXPECT_EQ(library.size(), 1u);
    // One reference is the local one and one the library's. The refused second mesh stays at 1, so
    // a failed add keeps nothing.
    EXPECT_EQ(first->referenceCount(), 2);
    EXPECT_EQ(second->referenceCount(), 1);
    EXPECT_FALSE(library.add("null", nullptr));
    EXPECT_EQ(library.size(), 1u);
}

TEST_F(ResourceLibraryTest, MissingNamesFindNullWithoutGrowing)
{
    TextureLibrary& library = TextureLibrary::instance();
    library.add("noise.png", new NotedTexture());
    // The result is a reference even when the name is unknown, so there has to be a null pointer
    // to refer to. The size check makes sure that the lookup did not insert one.
    const RefPtr<Texture>& missing = library.find("never-added.png");
    EXPECT_FALSE(missing);
    EXPECT_EQ(library.size(), 1u);
    EXPECT_FALSE(library.find("NOISE.PNG"));
}

TEST_F(ResourceLibraryTest, RemoveReleasesTheLibrarysReference)
{
    ProgramLibrary& library = ProgramLibrary::instance();
    RefPtr<Program> kept = new NotedProgram();
    library.add("loading", kept);
    // No local pointer is kept here, so the library is the sole owner and removing the name
    // destroys the program.
    library.add("gone", new NotedProgram());
    library.remove("loading");
    library.remove("never-added");
    EXPECT_EQ(kept->referenceCount(), 1);
    EXPECT_TRUE(g_destroyed.empty());
    library.remove("gone");
    EXPECT_EQ(g_destroyed, std::vector<std::string>{"program"});
    EXPECT_EQ(library.size(), 0u);
}

TEST_F(ResourceLibraryTest, DestroyingStartsAfreshAndSparesObjectsHeldElsewhere)
{
    RefPtr<Mesh> held = new NotedMesh("held");
    MeshLibrary::instance().add("held.rmsh", held);
    MeshLibrary::instance().add("only.rmsh", new NotedMesh("only"));
    MeshLibrary::destroyInstance();
    EXPECT_FALSE(MeshLibrary::exists());
    EXPECT_EQ(g_destroyed, std::vector<std::string>{"only"});
    EXPECT_EQ(held->referenceCount(), 1);
    // Asking for the instance again creates a new, empty library. The held mesh lives on but is no
    // longer known by name.
    EXPECT_EQ(MeshLibrary::instance().size(), 0u);
    EXPECT_FALSE(MeshLibrary::instance().find("held.rmsh"));
}

TEST_F(ResourceLibraryTest, TerminateReleasesInTheFixedOrder)
{
    ResourceLibraries::initiate();
    EXPECT_TRUE(TextureLibrary::exists() && FramebufferLibrary::exists() && ProgramLibrary::exists() &&
                MeshLibrary::exists());
    // Objects are added in the opposite order to the expected release, so the result cannot come
    // from the order of adding.
    MeshLibrary::instance().add("m", new NotedMesh());
    ProgramLibrary::instance().add("p", new NotedProgram());
    FramebufferLibrary::instance().add("f", new NotedFramebuffer());
    TextureLibrary::instance().add("t", new NotedTexture());
    ResourceLibraries::terminate();
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"texture", "framebuffer", "program", "mesh"}));
    EXPECT_FALSE(TextureLibrary::exists() || FramebufferLibrary::exists() || ProgramLibrary::exists() ||
                 MeshLibrary::exists());
}
