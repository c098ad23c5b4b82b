/*
 * Runs the data checks on the built data tree, which must give no problems, and then on copies
 * that are each broken in one way. Every broken case names the damage, a function that does it and
 * a piece of the message the report must then hold. The damage is done by byte offset, by text
 * replacement or by rewriting a mesh, and keeps the rest of the file readable where the check
 * aimed at lies behind the parser.
 */
#include "Checks.h"
#include "formats/MeshReader.h"
#include "formats/MeshWriter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(KV_RUN_DIR) + "/data";

// Binary mode keeps every byte, as the cases below cut and patch at fixed offsets. A file that
// cannot be opened gives an empty string.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the built data tree that a test may break.
struct DataCopy
{
    // The folder must be declared before the constructor body copies into it, and the copy lives
    // as long as this object.
    TempDir dir;
    DataCopy() { fs::copy(kData, dir.path(), fs::copy_options::recursive); }
    std::string path(const std::string& name) const { return dir.file(name); }
};

} // namespace

TEST(DataCheck, TheBuiltDataPasses)
{
    LogCapture log;
    Report report;
    checkAll(kData, report);
    // Each problem becomes a failure of its own, so one run lists them all.
    for (const std::string& p : report.problems())
        ADD_FAILURE() << p;
    // At least 100 files must have been looked at; without this, a check that found nothing to
    // read would pass.
    EXPECT_GE(report.filesChecked(), 11 + 23 + 65 + 1);
}

TEST(DataCheck, BrokenFilesAreNamedWithWhatIsWrong)
{
    struct Case
    {
        // Shown when the case fails, to tell which one it was.
        const char* what;
        std::function<void(const DataCopy&)> breakIt;
        // Only part of the message, so figures that follow it can change without breaking the
        // test.
        const char* expected;
    };
    const Case cases[] = {
        {"truncated parameters",
         [](const DataCopy& d) {
             std::string bytes = readAll(d.path("Space.dat"));
             // Keeps 333 bytes: the composite record (259) and the atmosphere record (44) stay
             // whole, and the cut falls 30 bytes into what follows.
             d.dir.write("Space.dat", bytes.substr(0, 259 + 44 + 30));
         },
         "Space.dat: envelope 1 is truncated or invalid"},
        {"bytes after the records",
         [](const DataCopy& d) { d.dir.write("Vondrel.dat", readAll(d.path("Vondrel.dat")) + "x"); },
         "Vondrel.dat: bytes left after the last record"},
        {"missing parameters", [](const DataCopy& d) { fs::remove(d.path("Awakening.dat")); },
         "Awakening.dat: missing"},
        {"a leg of three pieces",
         [](const DataCopy& d) {
             // Re-parent the fourth leg's foot (item 16) onto the body: that leg keeps three pieces.
             std::string text = readAll(d.path("scenes/transformation_baked_ik.lws"));
             // The last match is the foot of the fourth leg. The low digits of an id are the item
             // number in hexadecimal, so 1000000F is item 15, the foot's old parent, and 10000000
             // is item 0, the body.
             size_t at = text.rfind("ParentItem 1000000F");
             ASSERT_NE(at, std::string::npos);
             // Both strings have 19 characters, so nothing else in the scene moves.
             text.replace(at, 19, "ParentItem 10000000");
             d.dir.write("scenes/transformation_baked_ik.lws", text);
         },
         "transformation_baked_ik.lws: the body has 5 children"},
        {"a leg of five pieces",
         [](const DataCopy& d) {
             // Hang the third leg's foot (item 12) under the fourth leg's foot (item 16).
             std::string text = readAll(d.path("scenes/transformation_baked_ik.lws"));
             size_t at = text.find("ParentItem 1000000B");
             ASSERT_NE(at, std::string::npos);
             // 10000010 is item 16 in hexadecimal, not item 10.
             text.replace(at, 19, "ParentItem 10000010");
             d.dir.write("scenes/transformation_baked_ik.lws", text);
         },
         "transformation_baked_ik.lws: leg 1 (from piece 13) is a chain of 5 pieces"},
        {"a mesh with too few bins",
         [](const DataCopy& d) {
             // Cut the bin section of the cuboid with eight pieces down to its first four bins.
             std::string bytes = readAll(d.path("models/cuboid2-1.rmsh"));
             // Searched from the end, so the same four bytes occurring by chance in earlier data
             // are not taken for the section.
             size_t at = bytes.rfind("IBIN");
             ASSERT_NE(at, std::string::npos);
             uint32_t four = 4;
             bytes.replace(at + 6, 4, reinterpret_cast<const char*>(&four), 4);
             // The count sits 6 bytes after the start of the tag and the bins, 24 bytes each,
             // start at 10. Four bins end at 10 + 96 = 106, so count and length agree and the file
             // is not merely truncated.
             d.dir.write("models/cuboid2-1.rmsh", bytes.substr(0, at + 10 + 4 * 24));
         },
         "cuboid2-1.rmsh: 4 bins, at least 8 needed"},
        {"a sphere turned inside out",
         [](const DataCopy& d) {
             // The planet with the last two corners of every triangle swapped: culled from outside.
             const std::string bytes = readAll(d.path("models/earth-1.rmsh"));
             MeshData mesh;
             ASSERT_TRUE(MeshReader::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mesh));
             const size_t size = mesh.indexSize;
             // The indices are stored as bytes, hence the factor size. With 2-byte indices and i =
             // 3, bytes 8 to 9 change places with bytes 10 to 11, turning a triangle (a, b, c)
             // into (a, c, b). The normals stay as they were, so the two now disagree.
             for (size_t i = 0; i + 2 < mesh.indexCount; i += 3)
                 std::swap_ranges(mesh.indices.begin() + (i + 1) * size, mesh.indices.begin() + (i + 2) * size,
                                  mesh.indices.begin() + (i + 2) * size);
             const std::vector<uint8_t> out = MeshWriter::write(mesh);
             d.dir.write("models/earth-1.rmsh", std::string(out.begin(), out.end()));
         },
         "earth-1.rmsh: triangles turn their back to their normals"},
        {"a greetings picture of the wrong size",
         [](const DataCopy& d) {
             // Without overwrite_existing the copy would fail, as the greetings picture is already
             // there.
             fs::copy_file(d.path("textures/circle.png"), d.path("textures/greetings.png"),
                           fs::copy_options::overwrite_existing);
         },
         "greetings.png: has an alpha channel"},
        {"music cut short",
         [](const DataCopy& d) {
             std::string bytes = readAll(d.path("Tessarine WIP8.mp3"));
             d.dir.write("Tessarine WIP8.mp3", bytes.substr(0, bytes.size() / 2));
         },
         "Tessarine WIP8.mp3: plays"},
        {"a missing texture", [](const DataCopy& d) { fs::remove(d.path("textures/foam.jpg")); }, "foam.jpg: missing"},
        {"a wave without a wave number",
         [](const DataCopy& d) {
             // Vondrel.dat: composite (259 bytes), atmosphere (44), then the water record; its
             // wave numbers start 16 bytes in.
             std::string bytes = readAll(d.path("Vondrel.dat"));
             const float zero = 0.0f;
             // Byte 319 of the file. Four bytes replace four, so the records behind keep their
             // places.
             bytes.replace(259 + 44 + 16, 4, reinterpret_cast<const char*>(&zero), 4);
             d.dir.write("Vondrel.dat", bytes);
         },
         "Vondrel.dat: water record: wave 0 has wave number 0"},
        {"air cleaner than clean air",
         [](const DataCopy& d) {
             // Space.dat's turbidity sits 16 bytes into the atmosphere record.
             std::string bytes = readAll(d.path("Space.dat"));
             const float turbidity = 0.5f;
             // Byte 275 of the file, again without changing its length.
             bytes.replace(259 + 16, 4, reinterpret_cast<const char*>(&turbidity), 4);
             d.dir.write("Space.dat", bytes);
         },
         "Space.dat: atmosphere record: the turbidity is below"},
        {"a camera with a target",
         [](const DataCopy& d) {
             std::string text = readAll(d.path("scenes/vondrel.lws"));
             // A line at the end of a scene file belongs to the last item defined, here the camera
             // the message numbers 3.
             d.dir.write("scenes/vondrel.lws", text + "TargetItem 10000000\n");
         },
         "vondrel.lws: camera 3 must not have a target"},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so the report cannot mention damage done by an earlier one.
        DataCopy data;
        // A failed ASSERT in breakIt leaves only that function: the failure is recorded, and the
        // check below still runs on the unbroken file.
        c.breakIt(data);
        LogCapture log;
        Report report;
        checkAll(data.dir.path(), report);
        EXPECT_TRUE(report.mentions(c.expected)) << c.what << ":\n"
                                                 << [&] {
                                                        // Runs only when the expectation fails, and lists
                                                        // what the report held instead.
                                                        std::string all;
                                                        for (const auto& p : report.problems())
                                                            all += p + "\n";
                                                        return all;
                                                    }();
    }
}
