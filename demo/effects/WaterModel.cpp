/*
 * Checks and takes wave records, derives the values the shader needs from them, and writes both
 * into a uniform buffer or evaluates them on the processor. A record passes its fault check before
 * it replaces the current waves, and setTime then refreshes the wave vectors and frequencies that
 * both outputs read. Writing a block needs the member offsets from a program first; after that
 * each call sets the time, checks the fit, advances the ring and copies the members. Shader and
 * processor agree only while both use the same time and amplitudes.
 */
#include "effects/WaterModel.h"

#include "formats/RecordIO.h"
#include "core/Log.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kS = 0.70710677f;
constexpr Vec2 kDirections[WaterRecord::DIRECTION_COUNT] = {
    {1.0f, 0.0f}, {kS, kS}, {0.0f, 1.0f}, {-kS, kS}, {-1.0f, 0.0f}, {-kS, -kS}, {0.0f, -1.0f}, {kS, -kS},
};

struct Member
{
    const char* name;
    int floats;
};
// The order is a contract: setupUniformBlock packs its values in this sequence and steps through
// them by these float counts, which must add up to BLOCK_FLOATS. The wave vectors are three
// separate two-float members.
constexpr Member kMembers[WaterModel::MEMBER_COUNT] = {
    {"GerstnerA", 3},  {"GerstnerPhi", 3}, {"GerstnerKLength", 3}, {"GerstnerOmega", 3},
    {"GerstnerK1", 2}, {"GerstnerK2", 2},  {"GerstnerK3", 2},      {"GerstnerTime", 1},
};

constexpr double kGravity = 9.81;

std::string streamPosition(std::istream& in)
{
    // A stream that can't tell its position answers -1, and the message then simply omits it.
    std::streamoff at = in.tellg();
    return at >= 0 ? " at byte " + std::to_string(at) : std::string();
}

} // namespace

WaterModel::WaterModel()
{
    // The offsets mean nothing until a program supplies them; setupUniformBlock is held back by
    // m_blockBytes being 0, not by these -1 values.
    m_memberOffset.fill(-1);
    setTime(0.0f);
}

const char* WaterModel::memberName(int member) { return kMembers[member].name; }
int WaterModel::memberFloats(int member) { return kMembers[member].floats; }
const Vec2& WaterModel::direction(int index) { return kDirections[index]; }

bool WaterModel::setWaves(const WaterRecord& waves)
{
    if (!waves.fault().empty())
        return false;
    m_waves = waves;
    // The frequencies and vectors still belong to the old waves until this call.
    setTime(m_time);
    return true;
}

bool WaterModel::readFromStream(std::istream& in, const std::string& fileName)
{
    WaterRecord record;
    return readWaves(in, fileName, record) && setWaves(record);
}

bool WaterModel::readWaves(std::istream& in, const std::string& fileName, WaterRecord& waves)
{
    // Taken before reading, so messages give the record's start rather than where reading stopped.
    const std::string where = streamPosition(in);
    WaterRecord record;
    if (!readRecord(in, record)) {
        Log::instance().writeFormatted("%s: the water record%s ends early (it takes %d bytes)", fileName.c_str(),
                                       where.c_str(), WaterRecord::BYTES);
        return false;
    }
    const std::string fault = record.fault();
    if (!fault.empty()) {
        Log::instance().writeFormatted("%s: the water record%s is refused: %s", fileName.c_str(), where.c_str(),
                                       fault.c_str());
        return false;
    }
    // The caller's record is written only here, so it keeps its old contents on failure.
    waves = record;
    return true;
}

void WaterModel::setAmplitude(int wave, float amplitude)
{
    // Nothing is derived from the amplitude, so no setTime is needed; the next block written or
    // surface evaluated uses it. NaN and infinity become a flat wave. The wave index is not
    // checked.
    m_waves.amplitude[wave] = std::isfinite(amplitude) ? amplitude : 0.0f;
}

void WaterModel::setTime(float time)
{
    for (int i = 0; i < WAVES; ++i) {
        const float k = m_waves.waveNumber[i];
        // The directions have unit length, so the vector's length is the wave number.
        m_waveVector[i] = direction(m_waves.direction[i]) * k;
        // Deep water: the waves' speed grows with their length.
        m_omega[i] = float(std::sqrt(kGravity * double(k)));
    }
    m_time = time;
}

Vec3 WaterModel::surfacePosition(const Vec2& p) const
{
    // The y of p is the sea plane's z. All three waves take their angle from the rest point, not
    // from the partly displaced one, so their order doesn't matter.
    double x = p.x, y = 0.0, z = p.y;
    for (int i = 0; i < WAVES; ++i) {
        const Vec2& K = m_waveVector[i];
        const double k = m_waves.waveNumber[i];
        const double a = m_waves.amplitude[i];
        const double theta =
            double(K.x) * p.x + double(K.y) * p.y - double(m_omega[i]) * double(m_time) + double(m_waves.phase[i]);
        const double s = std::sin(theta);
        // K / k is the unit direction, which is why a wave number of 0 must be refused earlier.
        // For a wave along +x with amplitude 0.2, an angle of 0 lifts the point by 0.2 without
        // moving it sideways; a quarter turn later it is at rest height and 0.2 back along x.
        x -= double(K.x) / k * a * s;
        y += a * std::cos(theta);
        z -= double(K.y) / k * a * s;
    }
    return Vec3(float(x), float(y), float(z));
}

bool WaterModel::setupUniformBlockIndicies(const RefPtr<Program>& program)
{
    if (!program) {
        Log::instance().writeLine("WaterModel: no program to take the block layout from");
        return false;
    }
    const char* programName = program->getName().c_str();
    if (!program->haveUniformBlock("GerstnerWaveModel")) {
        Log::instance().writeFormatted("%s: no active uniform block GerstnerWaveModel", programName);
        return false;
    }
    const UniformBlockRecord& block = program->getUniformBlock("GerstnerWaveModel");
    // Collected locally and stored only once all members pass, so a failed call keeps the layout
    // of an earlier program.
    std::array<int, MEMBER_COUNT> offsets;
    for (int m = 0; m < MEMBER_COUNT; ++m) {
        const Member& member = kMembers[m];
        if (!program->haveUniform(member.name)) {
            Log::instance().writeFormatted("%s: the block GerstnerWaveModel has no active member %s", programName,
                                           member.name);
            return false;
        }
        const UniformRecord& record = program->getUniform(member.name);
        // For a block member the location is used as its byte offset: three floats at byte 16 end
        // at byte 28, which must not exceed the block's size.
        const int end = record.location + member.floats * int(sizeof(float));
        if (record.blockIndex != block.index || record.location < 0 || end > block.dataSize ||
            record.baseType != GL_FLOAT || record.components < member.floats) {
            Log::instance().writeFormatted(
                "%s: %s (block %d, byte %d, %d components) cannot take its %d floats in GerstnerWaveModel (%d bytes)",
                programName, member.name, record.blockIndex, record.location, record.components, member.floats,
                block.dataSize);
            return false;
        }
        offsets[m] = record.location;
    }
    m_memberOffset = offsets;
    m_blockBytes = block.dataSize;
    return true;
}

bool WaterModel::setupUniformBlock(const RefPtr<UniformBuffer>& buffer, float time)
{
    // The time is taken even when a later check fails, so surfacePosition follows it although no
    // block was written.
    setTime(time);
    if (m_blockBytes <= 0) {
        Log::instance().writeLine("WaterModel: the block's member offsets were never taken from a program");
        return false;
    }
    // A null buffer counts as size 0. No member fits in that, so the loop below returns before the
    // buffer is used.
    const int blockSize = buffer ? buffer->getBlockSize() : 0;
    for (int m = 0; m < MEMBER_COUNT; ++m)
        if (m_memberOffset[m] + kMembers[m].floats * int(sizeof(float)) > blockSize) {
            Log::instance().writeFormatted("WaterModel: %s does not fit in the uniform buffer's %d-byte blocks",
                                           kMembers[m].name, blockSize);
            return false;
        }
    // Moving on before writing leaves the previously filled block untouched. A buffer with a
    // single block is rewritten in place.
    if (buffer->getBlockCount() > 1)
        buffer->nextBlock();
    // Fitting within a block is not enough: the current block must also end inside the buffer's
    // allocated size.
    if (buffer->getBlockOffset(buffer->getCurrentBlock()) + blockSize > buffer->getSize()) {
        Log::instance().writeLine("WaterModel: the uniform buffer has no storage for its current block");
        return false;
    }

    // Packed without gaps in the order of kMembers; the program's own offsets are applied in the
    // copy below.
    float values[BLOCK_FLOATS];
    float* v = values;
    for (int i = 0; i < WAVES; ++i)
        *v++ = m_waves.amplitude[i];
    for (int i = 0; i < WAVES; ++i)
        *v++ = m_waves.phase[i];
    for (int i = 0; i < WAVES; ++i)
        *v++ = m_waves.waveNumber[i];
    for (int i = 0; i < WAVES; ++i)
        *v++ = m_omega[i];
    for (int i = 0; i < WAVES; ++i)
        *v++ = m_waveVector[i].x, *v++ = m_waveVector[i].y;
    *v++ = m_time;

    buffer->bind();
    char* mapped = static_cast<char*>(buffer->mapBlock());
    if (!mapped) {
        buffer->unbind();
        Log::instance().writeLine("WaterModel: the uniform buffer cannot be mapped");
        return false;
    }
    // The mapping discards the block: clear it so the padding between members is defined too.
    std::memset(mapped, 0, size_t(blockSize));
    // Source and destination advance differently: GerstnerK1 starts at float 12 here, whatever
    // byte offset the program gave it.
    const float* source = values;
    for (int m = 0; m < MEMBER_COUNT; ++m) {
        std::memcpy(mapped + m_memberOffset[m], source, sizeof(float) * size_t(kMembers[m].floats));
        source += kMembers[m].floats;
    }
    // Unmapping can report that the contents were lost; the result is then false and the block
    // must not be relied on. The buffer is unbound either way.
    const bool intact = buffer->unmap();
    buffer->unbind();
    if (!intact)
        Log::instance().writeLine("WaterModel: the uniform buffer lost its contents while mapped");
    return intact;
}
