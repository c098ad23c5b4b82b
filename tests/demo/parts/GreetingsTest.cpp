// Greetings made of the lit pixels of one picture, flown one at a time.
#include "parts/Greetings.h"

#include "formats/PNGWriter.h"
#include "scenegraph/SceneFixture.h"

#include <cmath>
#include <limits>

namespace {

// Tile t (reading order) lights two pixels: its bottom-right corner at 200 and, five rows
// below its top, column t at 255 - t.
std::vector<uint8_t> twoPixelsPerTile()
{
    std::vector<uint8_t> pixels(256 * 128, 0); // rows top first
    for (int t = 0; t < 16; ++t) {
        const int left = 64 * (t % 4), top = 32 * (t / 4);
        pixels[size_t((top + 31) * 256 + left + 63)] = 200;
        pixels[size_t((top + 5) * 256 + left + t)] = uint8_t(255 - t);
    }
    return pixels;
}

void expectNear(const Vec3& got, const Vec3& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

} // namespace

using GreetingsTest = SceneTest;

TEST_F(GreetingsTest, EachTileBecomesABlockOfItsLitPixelsInReadingOrder)
{
    TempDir dir;
    const std::string path = dir.file("greetings.png");
    ASSERT_TRUE(writePNGFile(path, 256, 128, 1, twoPixelsPerTile().data()));
    RefPtr<Greetings> greetings = new Greetings();
    ASSERT_TRUE(greetings->create(path));
    ASSERT_EQ(greetings->getParticles()->size(), 32);
    ASSERT_EQ(greetings->getBlocks().size(), 16u);
    for (int t = 0; t < 16; ++t) {
        const GreetingBlock& block = greetings->getBlocks()[size_t(t)];
        EXPECT_EQ(block.firstParticle, 2 * t);
        EXPECT_EQ(block.endParticle, 2 * t + 2);
        // Rows go upward inside a tile: the corner (bottom row) comes first.
        const Particle& corner = greetings->getParticles()->m_particles[size_t(2 * t)];
        const Particle& top = greetings->getParticles()->m_particles[size_t(2 * t + 1)];
        const float cornerX = 31.0f / 8.0f * block.xSign, topX = float(t - 32) / 8.0f * block.xSign;
        const Vec3 cornerAt = t == 8 ? Vec3(0.0f, -2.0f, cornerX) : Vec3(cornerX, -2.0f, 0.0f);
        const Vec3 topAt = t == 8 ? Vec3(0.0f, 1.25f, topX) : Vec3(topX, 1.25f, 0.0f);
        expectNear(corner.position, cornerAt, "tile " + std::to_string(t));
        expectNear(top.normal, topAt, "tile " + std::to_string(t));
        EXPECT_NEAR(top.color.x, length(topAt) / 4.472136f, 1e-6f);
        EXPECT_NEAR(top.tangent.z, float(255 - t) / 255.0f, 1e-6f);
        EXPECT_NEAR(top.tangent.x, float(255 - t) / 255.0f * 0.0625f, 1e-6f);
        EXPECT_EQ(top.tangent.y, 0.0f);
    }
    EXPECT_EQ(greetings->getBlocks()[0].xSign, -1.0f);
    EXPECT_EQ(greetings->getBlocks()[10].p2, Vec3(13, 9, 0));
}

TEST_F(GreetingsTest, APictureOfAnotherSizeOrNoPictureStopsWithItsName)
{
    TempDir dir;
    const std::vector<uint8_t> pixels(256 * 128, 255);
    ASSERT_TRUE(writePNGFile(dir.file("narrow.png"), 255, 128, 1, pixels.data()));
    ASSERT_TRUE(writePNGFile(dir.file("low.png"), 256, 127, 1, pixels.data()));
    dir.write("text.png", "not a picture");
    const struct
    {
        std::string file;
        std::string line;
    } cases[] = {
        {"narrow.png", "is 255 x 128 pixels, the greetings need 256 x 128"},
        {"low.png", "is 256 x 127 pixels, the greetings need 256 x 128"},
        {"text.png", "Greetings: unable to read the picture "},
        {"missing.png", "Greetings: unable to read the picture "},
    };
    for (const auto& c : cases) {
        LogCapture log;
        RefPtr<Greetings> greetings = new Greetings();
        EXPECT_FALSE(greetings->create(dir.file(c.file)));
        EXPECT_NE(log.text().find(c.line), std::string::npos) << c.file << ": " << log.text();
        EXPECT_NE(log.text().find(dir.file(c.file)), std::string::npos) << c.file << ": " << log.text();
    }
}

TEST_F(GreetingsTest, OneBlockFliesFromP1AndFormsAroundP2)
{
    TempDir dir;
    ASSERT_TRUE(writePNGFile(dir.file("g.png"), 256, 128, 1, twoPixelsPerTile().data()));
    RefPtr<Greetings> greetings = new Greetings();
    ASSERT_TRUE(greetings->create(dir.file("g.png")));
    const std::vector<Particle>& particles = greetings->getParticles()->m_particles;
    const struct
    {
        float index, travel;
        int block;
        bool formed; // at p2 + its place, shown; else gathered at p1, not shown
    } cases[] = {
        {3.7f, 0.0f, 3, false},
        {3.2f, 0.55f, 3, true},
        {16.0f, 0.5f, 15, true},
        {-0.5f, 0.0f, 15, false},
        {std::numeric_limits<float>::quiet_NaN(), 0.5f, 15, true},
        {0.0f, 0.5f, 0, true},
    };
    int previous = -1;
    for (const auto& c : cases) {
        greetings->update(c.index, c.travel);
        const GreetingBlock& block = greetings->getBlocks()[size_t(c.block)];
        for (int i = block.firstParticle; i < block.endParticle; ++i) {
            const Particle& p = particles[size_t(i)];
            expectNear(p.position, c.formed ? block.p2 + p.normal : block.p1,
                       "index " + std::to_string(c.index) + " particle " + std::to_string(i));
            EXPECT_FLOAT_EQ(p.tangent.y, c.formed ? p.tangent.z : 0.0f);
        }
        // The block flown before is hidden as soon as another one flies.
        if (previous >= 0 && previous != c.block) {
            const GreetingBlock& done = greetings->getBlocks()[size_t(previous)];
            for (int i = done.firstParticle; i < done.endParticle; ++i)
                EXPECT_EQ(particles[size_t(i)].tangent.y, 0.0f) << "block " << previous;
        }
        previous = c.block;
    }
    // Past 0.6 the formed greeting fades out.
    greetings->update(0.0f, 0.8f);
    EXPECT_NEAR(particles[0].tangent.y, particles[0].tangent.z * 0.5f, 1e-6f);
}
