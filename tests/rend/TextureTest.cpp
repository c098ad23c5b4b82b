/*
 * Checks the texture classes against a real GL context by uploading known texels, sampling them
 * through probeTexture and comparing the floats that come back. Small factories create, bind,
 * upload and unbind, so a test receives a filled texture and binds it again before probing or
 * changing its state. Other tests query GL directly to compare driver state with what the classes
 * report. LogCapture shows both that good paths stay silent and that rejected input leaves the
 * expected message. The fixture selects unit 0 because the probe's sampler reads from there.
 */
#include "ExpectAssertion.h"
#include "TextureProbe.h"

#include "core/RefPtr.h"
#include "rend/RenderBuffer.h"
#include "rend/Texture1D.h"
#include "rend/Texture2D.h"
#include "rend/Texture3D.h"
#include "rend/TextureBuffer.h"
#include "rend/TextureCube.h"
#include "support/LogCapture.h"
#include "support/TestGL.h"

#include <cstring>
#include <functional>

namespace {

class TextureTest : public GLTest
{
protected:
    void SetUp() override
    {
        // The base setup runs before the GL calls below. Alignment 1 means rows are tightly
        // packed; under GL's default of 4, a 6-byte RGB8 row would be padded to 8.
        GLTest::SetUp();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glActiveTexture(GL_TEXTURE0);
    }
};

// Smaller than one 8-bit step (1/255 is about 0.0039), so a channel that is off by one whole step
// fails.
constexpr float kTolerance = 0.003f;

void expectPixels(const std::vector<Rgba>& got, const std::vector<Rgba>& expected, const std::string& what)
{
    // A size mismatch leaves this helper before the loop can index past the shorter vector; the
    // calling test continues.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(near(got[i], expected[i], kTolerance))
            << what << ": probe " << i << " expected " << describe(expected[i]) << ", got " << describe(got[i]);
}

RefPtr<Texture> make1D(int width, int format, const void* pixels)
{
    // The factories use EXPECT because a gtest ASSERT can't be used in a function that returns a
    // value. Uploading works on the bound texture, hence the bind first.
    RefPtr<Texture1D> t(new Texture1D);
    EXPECT_TRUE(t->create(width, format));
    t->bind();
    t->uploadData(pixels);
    t->unbind();
    return t;
}

// Returns the concrete type, since callers go on to change sampling state or generate mipmaps.
RefPtr<Texture2D> make2D(int width, int height, int format, const void* pixels)
{
    RefPtr<Texture2D> t(new Texture2D);
    EXPECT_TRUE(t->create(width, height, format));
    t->bind();
    t->uploadData(pixels);
    t->unbind();
    return t;
}

// Uploads a single 4 x 4 block as one level. The parameter takes 16 bytes for every format, and
// the size argument tells the upload how many of them count: a DXT1 block fills only 8.
RefPtr<Texture> makeCompressed(int format, const uint8_t (&block)[16])
{
    RefPtr<Texture2D> t(new Texture2D);
    EXPECT_TRUE(t->create(4, 4, format));
    t->bind();
    EXPECT_TRUE(t->uploadCompressedData(1, block, getCompressedBlockSize(format)));
    t->unbind();
    return t;
}

// Half floats: 0.5, 2.5, 1.0, -0.5, 2.0, 0.25.
constexpr uint16_t kHalf05 = 0x3800, kHalf25 = 0x4100, kHalf1 = 0x3C00, kHalfM05 = 0xB800, kHalf2 = 0x4000,
                   kHalf025 = 0x3400;

// S3TC 4x4 blocks of one colour: DXT1 red; DXT3 green with 4-bit alpha 8; DXT5 blue with alpha 128.
constexpr uint8_t kDxt1Red[16] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
constexpr uint8_t kDxt3Green[16] = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88,
                                    0xE0, 0x07, 0x00, 0x00, 0, 0, 0, 0};
constexpr uint8_t kDxt5Blue[16] = {0x80, 0x00, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0x00, 0, 0, 0, 0};

// A depth of 0.5 in each depth layout.
constexpr uint16_t kDepth16Half = 0x8000;
constexpr float kDepthFloatHalf = 0.5f;
// Depth sits in the upper 24 bits and stencil in the lower 8. 0x800000 / 0xFFFFFF is a hair above
// 0.5, well between the two shadow references.
constexpr uint32_t kDepth24Stencil8Half = (0x800000u << 8) | 0x55u;
// Mirrors GL's packed 64-bit depth-stencil texel: the float comes first, then a 32-bit word with
// stencil in its low 8 bits. The order and size of the fields are therefore fixed.
struct Depth32FStencil8
{
    float depth;
    uint32_t stencil;
};
// Depth is 0.75 here, which is the red value its case expects.
constexpr Depth32FStencil8 kDepth32FStencil8 = {0.75f, 0x55u};

constexpr float k64 = 64.0f / 255.0f, k191 = 191.0f / 255.0f;

// Shadow lookups with references below and above the stored 0.5: less passes, greater fails.
const char* kShadowLookup = "texture(tex, vec3(0.5, 0.5, i == 0 ? 0.25 : 0.75))";
// A shadow lookup yields one float, which the probe spreads over four channels: 0.25 < 0.5 gives
// all ones, 0.75 gives all zeros.
const std::vector<Rgba> kShadowResult = {{1, 1, 1, 1}, {0, 0, 0, 0}};

// One row of the upload table. The number of expected pixels is also the probe count, so the
// lookup must be valid for i from 0 to expected.size() - 1.
struct UploadCase
{
    const char* name;
    // Deferred so that the texture is created inside the loop, under that case's own log capture.
    std::function<RefPtr<Texture>()> make;
    const char* sampler;
    const char* lookup;
    std::vector<Rgba> expected;
    const char* declarations = "";
};

} // namespace

// Table-driven round trip: each row makes a texture, samples it and compares. A new format needs
// only a new row. Rows use texelFetch where filtering must not matter, while shadow and cube
// samplers go through texture().
TEST_F(TextureTest, EveryKindAndFormatUploadsAndSamplesBack)
{
    const std::vector<UploadCase> cases = {
        {"1D RGBA8",
         [] {
             // Four RGBA texels of 4 bytes each; texel 3 is white with alpha 0, so alpha is seen
             // to travel separately from colour.
             static const uint8_t p[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
             return make1D(4, PF_RGBA8, p);
         },
         "sampler1D", "texelFetch(tex, i, 0)", {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}}},
        {"2D R8 reads as opaque grey",
         [] {
             // GL alone would read a red-only texture as (r, 0, 0, 1), so the expected grey
             // depends on a swizzle that creation sets up.
             static const uint8_t p[] = {64, 191};
             return make2D(2, 1, PF_R8, p);
         },
         "sampler2D", "texelFetch(tex, ivec2(i, 0), 0)", {{k64, k64, k64, 1}, {k191, k191, k191, 1}}},
        {"2D RG8 reads as grey with the second channel as alpha",
         [] {
             // The same two bytes as the R8 case, but now one texel: 64 becomes the grey and 191
             // the alpha.
             static const uint8_t p[] = {64, 191};
             return make2D(1, 1, PF_RG8, p);
         },
         "sampler2D", "texelFetch(tex, ivec2(0), 0)", {{k64, k64, k64, k191}}},
        {"2D RGB8 reads opaque",
         [] {
             static const uint8_t p[] = {255, 64, 0, 0, 191, 255};
             return make2D(2, 1, PF_RGB8, p);
         },
         "sampler2D", "texelFetch(tex, ivec2(i, 0), 0)", {{1, k64, 0, 1}, {0, k191, 1, 1}}},
        {"2D RGBA8",
         [] {
             // Texels run row by row: i = 2 reads (0, 1), the third texel, which is blue with
             // alpha 0.
             static const uint8_t p[] = {255, 0, 0, 64, 0, 255, 0, 191, 0, 0, 255, 0, 64, 64, 64, 255};
             return make2D(2, 2, PF_RGBA8, p);
         },
         "sampler2D", "texelFetch(tex, ivec2(i % 2, i / 2), 0)",
         {{1, 0, 0, k64}, {0, 1, 0, k191}, {0, 0, 1, 0}, {k64, k64, k64, 1}}},
        {"2D R16F",
         [] {
             // 2.5 lies outside 0 to 1, so clamping or a normalised internal format would show up.
             static const uint16_t p[] = {kHalf05, kHalf25};
             return make2D(2, 1, PF_R16F, p);
         },
         "sampler2D", "texelFetch(tex, ivec2(i, 0), 0)", {{0.5f, 0.5f, 0.5f, 1}, {2.5f, 2.5f, 2.5f, 1}}},
        {"2D R32F",
         [] {
             static const float p[] = {-1.25f, 3.5f};
             return make2D(2, 1, PF_R32F, p);
         },
         "sampler2D", "texelFetch(tex, ivec2(i, 0), 0)", {{-1.25f, -1.25f, -1.25f, 1}, {3.5f, 3.5f, 3.5f, 1}}},
        {"2D RGBA16F",
         [] {
             static const uint16_t p[] = {kHalf1, kHalfM05, kHalf2, kHalf025};
             return make2D(1, 1, PF_RGBA16F, p);
         },
         "sampler2D", "texelFetch(tex, ivec2(0), 0)", {{1, -0.5f, 2, 0.25f}}},
        {"2D RGBA32F",
         [] {
             static const float p[] = {1.5f, -2.0f, 0.125f, 7.0f};
             return make2D(1, 1, PF_RGBA32F, p);
         },
         "sampler2D", "texelFetch(tex, ivec2(0), 0)", {{1.5f, -2, 0.125f, 7}}},
        {"2D DEPTH16 compares with less",
         [] { return make2D(1, 1, PF_DEPTH16, &kDepth16Half); }, "sampler2DShadow", kShadowLookup, kShadowResult},
        {"2D DEPTH24 compares with less",
         [] { return make2D(1, 1, PF_DEPTH24, &kDepthFloatHalf); }, "sampler2DShadow", kShadowLookup, kShadowResult},
        {"2D DEPTH32 compares with less",
         [] { return make2D(1, 1, PF_DEPTH32, &kDepthFloatHalf); }, "sampler2DShadow", kShadowLookup, kShadowResult},
        {"2D DEPTH24_STENCIL8 compares with less",
         [] { return make2D(1, 1, PF_DEPTH24_STENCIL8, &kDepth24Stencil8Half); }, "sampler2DShadow", kShadowLookup,
         kShadowResult},
        {"2D DEPTH24 without comparison reads its depth in every channel",
         [] {
             // Reading a depth texture through a plain sampler is undefined in GL while comparison
             // is on, so the case switches it off first. The state is fetched, edited and set back
             // so that the other fields, the swizzle among them, keep their values. The four equal
             // channels come from that swizzle; the DEPTH32F case below reads (0.5, 0, 0, 1)
             // without one.
             RefPtr<Texture2D> t = make2D(1, 1, PF_DEPTH24, &kDepthFloatHalf);
             TextureState state = t->getTextureState();
             state.depthCompare = false;
             t->bind();
             t->setTextureState(state);
             t->unbind();
             return RefPtr<Texture>(t);
         },
         "sampler2D", "texelFetch(tex, ivec2(0), 0)", {{0.5f, 0.5f, 0.5f, 0.5f}}},
        {"2D DEPTH32F is created without comparison",
         [] { return make2D(1, 1, PF_DEPTH32F, &kDepthFloatHalf); }, "sampler2D", "texelFetch(tex, ivec2(0), 0)",
         {{0.5f, 0, 0, 1}}},
        {"2D DEPTH32F_STENCIL8",
         [] { return make2D(1, 1, PF_DEPTH32F_STENCIL8, &kDepth32FStencil8); }, "sampler2D",
         "texelFetch(tex, ivec2(0), 0)", {{0.75f, 0, 0, 1}}},
        {"2D DXT1", [] { return makeCompressed(PF_DXT1, kDxt1Red); }, "sampler2D", "texelFetch(tex, ivec2(1), 0)",
         {{1, 0, 0, 1}}},
        {"2D DXT3", [] { return makeCompressed(PF_DXT3, kDxt3Green); }, "sampler2D", "texelFetch(tex, ivec2(1), 0)",
         {{0, 1, 0, 8.0f / 15.0f}}},
        {"2D DXT5", [] { return makeCompressed(PF_DXT5, kDxt5Blue); }, "sampler2D", "texelFetch(tex, ivec2(1), 0)",
         {{0, 0, 1, 128.0f / 255.0f}}},
        {"3D RGBA8",
         [] {
             uint8_t p[8 * 4];
             // Every texel gets its own colour, so swapped axes or slices can't go unnoticed. For
             // i = 5 the bytes are 160, 95, 80 and the position is (1, 0, 1). The largest product
             // is 7 * 32 = 224, which fits a byte.
             for (int i = 0; i < 8; ++i) {
                 p[i * 4 + 0] = static_cast<uint8_t>(i * 32);
                 p[i * 4 + 1] = static_cast<uint8_t>(255 - i * 32);
                 p[i * 4 + 2] = static_cast<uint8_t>(i * 16);
                 p[i * 4 + 3] = 255;
             }
             RefPtr<Texture3D> t(new Texture3D);
             EXPECT_TRUE(t->create(2, 2, 2, PF_RGBA8));
             t->bind();
             t->uploadData(p);
             t->unbind();
             return RefPtr<Texture>(t);
         },
         "sampler3D", "texelFetch(tex, ivec3(i % 2, (i / 2) % 2, i / 4), 0)",
         [] {
             // Built by a lambda that is called on the spot, with the same formulas as the upload,
             // scaled to 0 to 1.
             std::vector<Rgba> e;
             for (int i = 0; i < 8; ++i)
                 e.push_back({i * 32 / 255.0f, (255 - i * 32) / 255.0f, i * 16 / 255.0f, 1});
             return e;
         }()},
        {"cube RGBA8, one colour per face",
         [] {
             // Faces are in GL order: +X, -X, +Y, -Y, +Z, -Z. kDirections lists its vectors in the
             // same order, so probe i must return the colour of face i.
             static const uint8_t faces[6][4] = {{255, 0, 0, 255}, {0, 255, 0, 255},   {0, 0, 255, 255},
                                                 {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
             RefPtr<TextureCube> t(new TextureCube);
             EXPECT_TRUE(t->create(1, 1, PF_RGBA8));
             t->bind();
             for (int face = 0; face < CUBE_FACE_COUNT; ++face)
                 t->uploadData(face, faces[face]);
             t->unbind();
             return RefPtr<Texture>(t);
         },
         "samplerCube", "texture(tex, kDirections[i])",
         {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}},
         "const vec3 kDirections[6] = vec3[6](vec3(1, 0, 0), vec3(-1, 0, 0), vec3(0, 1, 0), vec3(0, -1, 0),"
         " vec3(0, 0, 1), vec3(0, 0, -1));"},
    };

    for (const UploadCase& c : cases) {
        // A fresh capture per case, opened before make(), so messages from creation, upload and
        // probing are all charged to the right row.
        LogCapture log;
        RefPtr<Texture> texture = c.make();
        texture->bind();
        // The texture has to be bound while the probe runs, as the probe binds nothing to unit 0
        // itself.
        std::vector<Rgba> got = probeTexture(c.sampler, c.lookup, static_cast<int>(c.expected.size()), c.declarations);
        texture->unbind();
        expectPixels(got, c.expected, c.name);
        EXPECT_EQ(log.text(), "") << c.name << ": GL reported errors";
    }
}

// Creates one texture of each kind without uploading anything and asks GL for its sampling
// parameters, so the values come from the driver and not from the class's own cached state. Depth
// is the row that expects comparison, 3D the row with nearest filters, and the cube the row
// clamped to its edges.
TEST_F(TextureTest, CreationSetsTheDocumentedSamplingState)
{
    struct Case
    {
        const char* name;
        std::function<RefPtr<Texture>()> make;
        GLenum target;
        GLint mag, min, wrapS, wrapR, compare;
    };
    const Case cases[] = {
        {"1D", [] { RefPtr<Texture1D> t(new Texture1D); EXPECT_TRUE(t->create(4, PF_RGBA8)); return RefPtr<Texture>(t); },
         GL_TEXTURE_1D, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT, GL_NONE},
        {"2D depth", [] { RefPtr<Texture2D> t(new Texture2D); EXPECT_TRUE(t->create(4, 4, PF_DEPTH24)); return RefPtr<Texture>(t); },
         GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT, GL_COMPARE_REF_TO_TEXTURE},
        {"3D", [] { RefPtr<Texture3D> t(new Texture3D); EXPECT_TRUE(t->create(2, 2, 2, PF_R8)); return RefPtr<Texture>(t); },
         GL_TEXTURE_3D, GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT, GL_NONE},
        {"cube", [] { RefPtr<TextureCube> t(new TextureCube); EXPECT_TRUE(t->create(4, 4, PF_RGBA8)); return RefPtr<Texture>(t); },
         GL_TEXTURE_CUBE_MAP, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_NONE},
    };
    for (const Case& c : cases) {
        RefPtr<Texture> t = c.make();
        // Fatal, because the queries below would say nothing about this texture without a GL name.
        ASSERT_NE(t->getID(), 0u) << c.name;
        EXPECT_EQ(t->getTarget(), c.target) << c.name;
        t->bind();
        // Reads from whatever is bound to the case's target, so it is valid only between bind()
        // and unbind().
        auto get = [&](GLenum parameter) {
            GLint value = 0;
            glGetTexParameteriv(c.target, parameter, &value);
            return value;
        };
        EXPECT_EQ(get(GL_TEXTURE_MAG_FILTER), c.mag) << c.name;
        EXPECT_EQ(get(GL_TEXTURE_MIN_FILTER), c.min) << c.name;
        EXPECT_EQ(get(GL_TEXTURE_WRAP_S), c.wrapS) << c.name;
        EXPECT_EQ(get(GL_TEXTURE_WRAP_R), c.wrapR) << c.name;
        EXPECT_EQ(get(GL_TEXTURE_COMPARE_MODE), c.compare) << c.name;
        // The compare function has no effect while comparison is off, so it is checked only where
        // the mode enables it.
        if (c.compare != GL_NONE) {
            EXPECT_EQ(get(GL_TEXTURE_COMPARE_FUNC), GL_LESS) << c.name;
        }
        t->unbind();
    }
}

// Covers the state cache in two steps: a real change must reach GL, then the same state set again
// must skip the filter yet resend the swizzle.
TEST_F(TextureTest, SamplingStateSendsOnlyChangedFiltersAndWrapsButAlwaysSwizzle)
{
    RefPtr<Texture2D> t(new Texture2D);
    ASSERT_TRUE(t->create(2, 2, PF_RGBA8));
    t->bind();
    TextureState state = t->getTextureState();
    state.magFilter = NEAREST;
    state.wrapS = MIRRORED_REPEAT;
    // Red and blue are exchanged and alpha is forced to one. Each entry names the source of one
    // output channel, so the red output must report GL_BLUE.
    state.swizzle = {SWIZZLE_BLUE, SWIZZLE_GREEN, SWIZZLE_RED, SWIZZLE_ONE};
    t->setTextureState(state);
    // The getter must return the state just set, as later calls edit a copy of it.
    EXPECT_EQ(t->getTextureState(), state);

    auto get = [](GLenum parameter) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        return value;
    };
    EXPECT_EQ(get(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(get(GL_TEXTURE_WRAP_S), GL_MIRRORED_REPEAT);
    EXPECT_EQ(get(GL_TEXTURE_SWIZZLE_R), GL_BLUE);
    EXPECT_EQ(get(GL_TEXTURE_SWIZZLE_A), GL_ONE);

    // Change GL behind the cache's back: an unchanged filter is not sent again, so GL
    // keeps the foreign value, while the swizzle is rewritten every time.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The counterpart to the filter change: this foreign value must be gone after the next call.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ZERO);
    t->setTextureState(state);
    EXPECT_EQ(get(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(get(GL_TEXTURE_SWIZZLE_R), GL_BLUE);
    t->unbind();
}

// Sets filter and wrap on one shared texture for three cases in turn, so each case must write
// every field that it depends on.
TEST_F(TextureTest, FiltersAndWrapsChangeWhatIsSampled)
{
    // Two texels: black, white. Probes at u = 0.5 (between them) and u = 1.25 (outside).
    static const uint8_t p[] = {0, 0, 0, 255, 255, 255, 255, 255};
    struct Case
    {
        // Used for both magnification and minification, so only values valid for both belong here;
        // a mipmap filter is not valid for magnification.
        int32_t mag;
        int32_t wrap;
        float atMiddle;
        float outside;
    };
    // At u = 0.5 nearest filtering computes 0.5 * 2 = 1 and picks texel 1, white. Linear filtering
    // lies midway between the centres 0.25 and 0.75 and gives 0.5.
    const Case cases[] = {
        {NEAREST, REPEAT, 1.0f, 0.0f},          // 1.25 repeats to 0.25: the black texel
        {LINEAR, CLAMP_TO_EDGE, 0.5f, 1.0f},    // clamped to the white edge
        {NEAREST, MIRRORED_REPEAT, 1.0f, 1.0f}, // 1.25 mirrors to 0.75: white
    };
    RefPtr<Texture2D> t = make2D(2, 1, PF_RGBA8, p);
    for (const Case& c : cases) {
        t->bind();
        TextureState state = t->getTextureState();
        state.magFilter = c.mag;
        // The two probes are neighbouring fragments whose u differs by 0.75, or 1.5 texels, so GL
        // treats the lookup as minified. Setting only the magnification filter would leave the
        // result unchanged.
        state.minFilter = c.mag;
        state.wrapS = c.wrap;
        t->setTextureState(state);
        std::vector<Rgba> got = probeTexture("sampler2D", "texture(tex, vec2(i == 0 ? 0.5 : 1.25, 0.5))", 2);
        t->unbind();
        // Both texels are grey, so the red channel is enough to compare.
        EXPECT_NEAR(got[0][0], c.atMiddle, kTolerance) << "filter " << c.mag << " wrap " << c.wrap;
        EXPECT_NEAR(got[1][0], c.outside, kTolerance) << "filter " << c.mag << " wrap " << c.wrap;
    }
}

TEST_F(TextureTest, GeneratedMipmapsAverageLevelZero)
{
    // Left half red, right half blue: the 1 x 1 level is their mean.
    uint8_t p[4 * 4 * 4];
    // i % 4 is the column, so texels 0, 1, 4 and 5 are red while 2, 3, 6 and 7 are blue.
    for (int i = 0; i < 16; ++i) {
        bool left = (i % 4) < 2;
        p[i * 4 + 0] = left ? 255 : 0;
        p[i * 4 + 1] = 0;
        p[i * 4 + 2] = left ? 0 : 255;
        p[i * 4 + 3] = 255;
    }
    RefPtr<Texture2D> t = make2D(4, 4, PF_RGBA8, p);
    t->bind();
    t->generateMipMaps();
    TextureState state = t->getTextureState();
    // Set so that the probe can reach other levels: without a mipmap filter GL would sample level
    // 0 whatever the requested LOD. Nearest between levels also keeps them from blending.
    state.minFilter = NEAREST_MIPMAP_NEAREST;
    t->setTextureState(state);
    // i * 2 selects levels 0 and 2. At level 0, u = 0.25 hits column 1, still red; level 2 is the
    // single averaged texel. A mean of 127.5 stored as 127 or 128 stays within the tolerance.
    std::vector<Rgba> got = probeTexture("sampler2D", "textureLod(tex, vec2(0.25, 0.5), float(i * 2))", 2);
    t->unbind();
    expectPixels(got, {{1, 0, 0, 1}, {0.5f, 0, 0.5f, 1}}, "levels 0 and 2");
}

// Checks the size arithmetic first, then uploads a hand-built chain in which each level has its
// own colour and samples the levels one by one.
TEST_F(TextureTest, CompressedChainConsumesEveryLevelInSequence)
{
    // 256 x 128 DXT1 with 9 levels: 16384 + 4096 + 1024 + 256 + 64 + 16 + 8 + 8 + 8 bytes.
    EXPECT_EQ(getCompressedChainSize(PF_DXT1, 256, 128, 9), 21864u);
    // DXT5 blocks take 16 bytes against 8 for DXT1, hence exactly double.
    EXPECT_EQ(getCompressedChainSize(PF_DXT5, 256, 128, 9), 2u * 21864u);
    // A level count of 0 is sized as one level: 64 * 32 blocks of 8 bytes.
    EXPECT_EQ(getCompressedChainSize(PF_DXT1, 256, 128, 0), 16384u);

    // Every level one solid colour, so each level sampled alone shows whether the
    // offsets into the chain were right.
    const uint16_t colours[9] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0x07FF, 0xF81F, 0xFFFF, 0x8000, 0x0400};
    std::vector<uint8_t> chain;
    int w = 256, h = 128;
    for (uint16_t c : colours) {
        // Sizes round up to whole blocks. The last level halves to 1 x 0; max() lifts the height
        // to 1, so it still takes one block. Level 7 at 2 x 1 likewise takes one.
        size_t blocks = static_cast<size_t>((std::max(w, 1) + 3) / 4) * ((std::max(h, 1) + 3) / 4);
        for (size_t b = 0; b < blocks; ++b) {
            // The colour is stored low byte first. All-zero index bits select that first colour
            // for the whole block.
            const uint8_t block[8] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8), 0, 0, 0, 0, 0, 0};
            chain.insert(chain.end(), block, block + 8);
        }
        w /= 2;
        h /= 2;
    }
    // Ties the hand-built chain to the size checked above; a mismatch would make the remaining
    // checks meaningless.
    ASSERT_EQ(chain.size(), 21864u);

    RefPtr<Texture2D> t(new Texture2D);
    ASSERT_TRUE(t->create(256, 128, PF_DXT1));
    t->bind();
    {
        // One byte short must be refused, with both sizes in the message. The inner scope ends
        // this capture before the valid upload, which then has to succeed on the same texture.
        LogCapture log;
        EXPECT_FALSE(t->uploadCompressedData(9, chain.data(), chain.size() - 1));
        EXPECT_TRUE(log.contains("Texture2D::uploadCompressedData: 21863 bytes for 9 levels of 256 x 128, 21864 needed"))
            << log.text();
    }
    EXPECT_TRUE(t->uploadCompressedData(9, chain.data(), chain.size()));
    TextureState state = t->getTextureState();
    state.minFilter = NEAREST_MIPMAP_NEAREST;
    t->setTextureState(state);
    // Whole-number LODs with the nearest-level filter return exactly level i, so a wrong offset
    // shows as another level's colour.
    std::vector<Rgba> got = probeTexture("sampler2D", "textureLod(tex, vec2(0.5), float(i))", 9);
    t->unbind();
    std::vector<Rgba> expected;
    // Expands 5-6-5 bits to floats: 0x8000 gives red 16 / 31, about 0.516, and 0x0400 gives green
    // 32 / 63, about 0.508.
    for (uint16_t c : colours)
        expected.push_back({((c >> 11) & 31) / 31.0f, ((c >> 5) & 63) / 63.0f, (c & 31) / 31.0f, 1});
    expectPixels(got, expected, "level i");
}

// The mask 0x5 is binary 101, so the data holds two faces back to back with no gap for the missing
// one between them. The second block must therefore land on +Y and not on -X.
TEST_F(TextureTest, CompressedCubeTakesMaskedFacesInFileOrder)
{
    RefPtr<TextureCube> t(new TextureCube);
    ASSERT_TRUE(t->create(4, 4, PF_DXT1));
    t->bind();
    // Faces +X and +Y present (mask bits 0 and 2): red, then green.
    const uint8_t blocks[16] = {0x00, 0xF8, 0, 0, 0, 0, 0, 0, 0xE0, 0x07, 0, 0, 0, 0, 0, 0};
    {
        LogCapture log;
        // Two faces at one 8-byte block each need 16 bytes, so 8 must be refused with a message.
        EXPECT_FALSE(t->uploadCompressedData(0x5, 1, blocks, 8));
        EXPECT_TRUE(log.contains("TextureCube::uploadCompressedData: 8 bytes for 1 levels of 4 x 4 faces, 16 needed"))
            << log.text();
    }
    LogCapture log;
    EXPECT_TRUE(t->uploadCompressedData(0x5, 1, blocks, sizeof(blocks)));
    EXPECT_EQ(log.text(), "");
    // The third direction, -X, looks at a face the mask leaves out.
    std::vector<Rgba> got = probeTexture("samplerCube", "texture(tex, kDirections[i])", 3,
                                         "const vec3 kDirections[3] = vec3[3](vec3(1, 0, 0), vec3(0, 1, 0),"
                                         " vec3(-1, 0, 0));");
    t->unbind();
    // The absent faces are black in the same compressed format, which keeps the cube
    // complete so the present faces still sample.
    expectPixels(got, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}}, "faces +X, +Y, -X");
}

// Probes, rewrites the buffer and probes again without creating the texture anew, which shows that
// the texture refers to the buffer's storage and holds no copy.
TEST_F(TextureTest, BufferTextureReadsTheBuffersCurrentContents)
{
    // Eight floats make two RGBA32F texels; texel 1 starts at index 4.
    const float texels[8] = {1.5f, -2.0f, 0.25f, 1.0f, 3.0f, 0.0f, -0.5f, 2.0f};
    RefPtr<BufferObject> buffer(new BufferObject(BufferObject::TARGET_ARRAY));
    ASSERT_TRUE(buffer->create());
    buffer->bind();
    buffer->bufferData(BufferObject::USAGE_STREAM_DRAW, sizeof(texels), texels);
    buffer->unbind();
    RefPtr<TextureBuffer> t(new TextureBuffer);
    ASSERT_TRUE(t->create(buffer));
    EXPECT_EQ(t->getPixelFormat(), PF_RGBA32F);
    // One reference belongs to this test and the other to the texture, so the storage outlives a
    // caller that lets go of its pointer.
    EXPECT_EQ(buffer->referenceCount(), 2) << "the texture keeps its buffer";

    t->bind();
    expectPixels(probeTexture("samplerBuffer", "texelFetch(tex, i)", 2), {{1.5f, -2, 0.25f, 1}, {3, 0, -0.5f, 2}},
                 "as uploaded");
    // A per-frame rewrite through mapping is what the texture reads next.
    buffer->bind();
    // Mapping works on the bound buffer, and the unmap must come before the next probe: GL does
    // not allow drawing from a buffer that is mapped this way.
    float* mapped = static_cast<float*>(buffer->map());
    ASSERT_NE(mapped, nullptr);
    // Index 4 is the red channel of texel 1, so only that value changes, from 3 to 7.
    mapped[4] = 7.0f;
    buffer->unmap();
    buffer->unbind();
    expectPixels(probeTexture("samplerBuffer", "texelFetch(tex, i)", 2), {{1.5f, -2, 0.25f, 1}, {7, 0, -0.5f, 2}},
                 "after rewriting");
    t->unbind();
}

// create() takes no size, so the getters are compared with fixed values, and then GL is asked for
// what it really allocated.
TEST_F(TextureTest, RenderBufferIsAlwaysTheFixedDepthStencilSize)
{
    RefPtr<RenderBuffer> r(new RenderBuffer);
    ASSERT_TRUE(r->create());
    EXPECT_EQ(r->getWidth(), 1024);
    EXPECT_EQ(r->getHeight(), 1024);
    EXPECT_EQ(r->getPixelFormat(), PF_DEPTH24_STENCIL8);
    // Bound through GL directly, because the class's own bind() asserts for render buffers, as
    // BrokenPreconditionsStop checks.
    glBindRenderbuffer(GL_RENDERBUFFER, r->getID());
    GLint width = 0, format = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(format, GL_DEPTH24_STENCIL8);
}

TEST_F(TextureTest, DestructionDeletesTheGLName)
{
    // Kept outside the scope so that the name can still be tested after the last reference is
    // gone. GL counts a name as a texture only once it has been bound, so the check inside the
    // scope also shows that creation did that.
    GLuint id = 0;
    {
        RefPtr<Texture2D> t(new Texture2D);
        ASSERT_TRUE(t->create(2, 2, PF_RGBA8));
        id = t->getID();
        EXPECT_TRUE(glIsTexture(id));
    }
    EXPECT_FALSE(glIsTexture(id));
}

// Two kinds of bad size: a zero dimension, and a cube whose faces aren't square. Comparing the
// whole list of lines also rules out extra messages, such as GL errors from a half-made texture.
TEST_F(TextureTest, InvalidSizesFailCreationWithALogLine)
{
    LogCapture log;
    RefPtr<Texture2D> flat(new Texture2D);
    EXPECT_FALSE(flat->create(16, 0, PF_RGBA8));
    // A refused creation must leave no GL name behind.
    EXPECT_EQ(flat->getID(), 0u);
    RefPtr<TextureCube> cube(new TextureCube);
    EXPECT_FALSE(cube->create(16, 8, PF_RGBA8));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Texture2D::create: invalid texture size 16 x 0 x 1",
                                                    "TextureCube::create: faces of 16 x 8 are not square"}));
}

// Each block breaks one precondition, and the string names the condition that has to fail.
// Changing the wording of such a condition in the classes means changing it here too.
TEST_F(TextureTest, BrokenPreconditionsStop)
{
    // PF_UNKNOWN itself still meets the condition, so the first value past it is used.
    EXPECT_ASSERTION(getNativePixelFormatInfo(PF_UNKNOWN + 1), "format <= PF_UNKNOWN");
    EXPECT_ASSERTION(
        {
            RefPtr<RenderBuffer> r(new RenderBuffer);
            EXPECT_TRUE(r->create());
            r->bind();
        },
        "m_type != TEXTURE_RENDER_BUFFER");
    // bind() before create(): the ID is still 0.
    EXPECT_ASSERTION(
        {
            RefPtr<Texture2D> t(new Texture2D);
            t->bind();
        },
        "0 != m_ID");
    // LINEAR_MIPMAP_LINEAR is the highest filter accepted, so one more is the nearest bad value.
    // The other fields keep their defaults, leaving the filter as the only one altered.
    EXPECT_ASSERTION(
        {
            RefPtr<Texture2D> t(new Texture2D);
            EXPECT_TRUE(t->create(2, 2, PF_RGBA8));
            t->bind();
            TextureState state;
            state.minFilter = LINEAR_MIPMAP_LINEAR + 1;
            t->setTextureState(state);
        },
        "state.minFilter <= LINEAR_MIPMAP_LINEAR");
    // wrapR is checked even though a 2D texture has no third coordinate.
    EXPECT_ASSERTION(
        {
            RefPtr<Texture2D> t(new Texture2D);
            EXPECT_TRUE(t->create(2, 2, PF_RGBA8));
            t->bind();
            TextureState state;
            state.wrapR = MIRRORED_REPEAT + 1;
            t->setTextureState(state);
        },
        "state.wrapR <= MIRRORED_REPEAT");
}
