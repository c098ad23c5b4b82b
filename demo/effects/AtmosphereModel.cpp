/*
 * Turns clock, site and air settings into a sun direction, a sun colour and scattering
 * coefficients per channel, then copies them into a uniform buffer. A record is read and checked
 * before any field changes; the setters then recompute the derived vectors, so writing the block
 * just packs stored values. Turbidity feeds both the sun colour and the aerosol terms and must be
 * stored before either is computed. The byte layout is stated twice, in kMembers and in
 * writeBlock, and the two have to change together.
 */
#include "effects/AtmosphereModel.h"

#include "core/Log.h"
#include "formats/RecordIO.h"
#include "showformats/SunAngles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Channel wavelengths (red, green, blue) in metres, and the aerosol channel factors.
constexpr double kWavelength[3] = {650e-9, 570e-9, 475e-9};
constexpr double kMieK[3] = {0.685, 0.682, 0.670};

struct Member
{
    const char* name;
    int offset;
};
// Vectors start every 16 bytes. DirectionalityFactor sits at 124 = 112 + 12, in the fourth float
// after BetaMieTheta; the intensity that writeBlock puts at byte 12 has no entry of its own.
constexpr Member kMembers[AtmosphereModel::MEMBER_COUNT] = {
    {"SunColor", 0},      {"SunPosition", 16},  {"SunDirection", 32},
    {"EyePosition", 48},  {"BetaRay", 64},      {"BetaRayTheta", 80},
    {"BetaMie", 96},      {"BetaMieTheta", 112}, {"DirectionalityFactor", 124},
};

Vec3 toVec3(const double v[3]) { return Vec3(float(v[0]), float(v[1]), float(v[2])); }

std::string streamPosition(std::istream& in)
{
    // tellg gives -1 on a failed stream; the log line then simply omits the position.
    std::streamoff at = in.tellg();
    return at >= 0 ? " at byte " + std::to_string(at) : std::string();
}

} // namespace

// Fills the derived vectors from the member defaults, so the getters and writeBlock have usable
// values before a record is read.
AtmosphereModel::AtmosphereModel()
{
    setTimeOfDay(16.0f);
    setRayleighFactor(1000.0f);
    setMieFactor(0.7f);
}

const char* AtmosphereModel::memberName(int member) { return kMembers[member].name; }
int AtmosphereModel::memberOffset(int member) { return kMembers[member].offset; }

bool AtmosphereModel::setParameters(const AtmosphereRecord& r)
{
    if (r.fault())
        return false;
    // Plain fields go in first because the setters below read them: setMieFactor needs the
    // turbidity, setTimeOfDay the day, site and turbidity. Called earlier, they would compute from
    // the previous values.
    m_sunIntensity = r.sunIntensity;
    m_directionalityFactor = r.directionalityFactor;
    m_turbidity = r.turbidity;
    m_julianDay = r.julianDay;
    m_longitude = r.longitude;
    m_latitude = r.latitude;
    m_standardMeridian = r.standardMeridian;
    setRayleighFactor(r.rayleighFactor);
    setMieFactor(r.mieFactor);
    setTimeOfDay(r.timeOfDay);
    return true;
}

bool AtmosphereModel::readFromStream(std::istream& in, const std::string& fileName)
{
    AtmosphereRecord record;
    return readParameters(in, fileName, record) && setParameters(record);
}

bool AtmosphereModel::readParameters(std::istream& in, const std::string& fileName, AtmosphereRecord& record)
{
    // Taken before the read, since a read that runs out of data fails the stream and its position
    // is then lost.
    const std::string where = streamPosition(in);
    // Reading into a local keeps the caller's record untouched on both failure paths.
    AtmosphereRecord read;
    if (!readRecord(in, read)) {
        Log::instance().writeFormatted("%s: the atmosphere record%s ends early (it takes %d bytes)", fileName.c_str(),
                                       where.c_str(), AtmosphereRecord::BYTES);
        return false;
    }
    if (const char* fault = read.fault()) {
        Log::instance().writeFormatted("%s: the atmosphere record%s is refused: %s", fileName.c_str(), where.c_str(),
                                       fault);
        return false;
    }
    record = read;
    return true;
}

bool AtmosphereModel::setTurbidity(float turbidity)
{
    if (!AtmosphereRecord::turbidityAllowed(turbidity))
        return false;
    m_turbidity = turbidity;
    return true;
}

void AtmosphereModel::setTimeOfDay(float hours)
{
    m_timeOfDay = hours;
    const SunAngles sun = SunAngles::at(m_julianDay, m_latitude, m_longitude, m_standardMeridian, hours);
    setSunAngles(sun.zenith, sun.azimuth);
}

float AtmosphereModel::relativeOpticalMass(float zenith)
{
    // The mass is about 1 for a sun overhead and about 36.5 at the horizon, where the cosine is
    // zero and the second term alone keeps the divisor above zero.
    const double z = std::clamp(double(zenith), 0.0, kPi / 2.0);
    const double degrees = z * 180.0 / kPi;
    return float(1.0 / (std::cos(z) + 0.15 * std::pow(93.885 - degrees, -1.253)));
}

void AtmosphereModel::setSunAngles(float zenith, float azimuth)
{
    // The angles are kept unclamped, so the direction can sink below the horizon while the colour
    // stays at its horizon value. A new sun distance reaches the position only here.
    m_sunZenith = zenith;
    m_sunAzimuth = azimuth;
    m_sunDirection = SunAngles{zenith, azimuth}.direction();
    m_sunPosition = m_sunDirection * m_sunDistance;

    const double mass = relativeOpticalMass(zenith);
    const double beta = AtmosphereRecord::angstromBeta(m_turbidity);
    double color[3];
    for (int c = 0; c < 3; ++c) {
        const double micrometres = kWavelength[c] * 1e6;
        // The exponents expect micrometres. At mass 1 this factor passes about 0.95 of red (0.65)
        // and 0.83 of blue (0.475); at the horizon's 36.5 about 0.16 and 0.001, which reddens a
        // low sun.
        const double rayleigh = std::exp(-mass * 0.008735 * std::pow(micrometres, -4.08));
        const double aerosol = std::exp(-mass * beta * std::pow(micrometres, -1.3));
        color[c] = rayleigh * aerosol;
    }
    m_sunColor = toVec3(color);
}

void AtmosphereModel::setRayleighFactor(float x)
{
    m_rayleighFactor = x;
    // Refractivity of air squared, the depolarisation terms and the molecular density.
    const double n = 0.0005801565;
    const double k = kPi * kPi * n * n * 6.105 * double(x) / 1.464647484e26;
    double beta[3], betaTheta[3];
    for (int c = 0; c < 3; ++c) {
        // The inverse fourth power makes blue scatter (650 / 475)^4, about 3.5 times as strongly
        // as red. In each channel beta is 16/3 of betaTheta.
        const double l4 = std::pow(kWavelength[c], 4.0);
        beta[c] = 8.0 * k / (3.0 * l4);
        betaTheta[c] = k / (2.0 * l4);
    }
    m_betaRay = toVec3(beta);
    m_betaRayTheta = toVec3(betaTheta);
}

void AtmosphereModel::setMieFactor(float x)
{
    m_mieFactor = x;
    const double b = AtmosphereRecord::mieConcentration(m_turbidity) * 0.434 * double(x) * 4.0 * kPi * kPi;
    double beta[3], betaTheta[3];
    for (int c = 0; c < 3; ++c) {
        // Aerosol falls off with the square alone, so blue's betaTheta is about 1.9 times red's.
        // kMieK scales just beta, which comes to 2 * kMieK times betaTheta.
        const double l2 = kWavelength[c] * kWavelength[c];
        betaTheta[c] = b / (2.0 * l2);
        beta[c] = b * kMieK[c] / l2;
    }
    m_betaMie = toVec3(beta);
    m_betaMieTheta = toVec3(betaTheta);
}

void AtmosphereModel::writeBlock(float* block) const
{
    auto put = [block](int offset, const Vec3& v, float w) {
        // Byte offsets become float indices: 112 gives 28, so w lands in float 31, byte 124. The
        // eight calls below fill all 32 floats, leaving none of the caller's array unset.
        float* p = block + offset / 4;
        p[0] = v.x, p[1] = v.y, p[2] = v.z, p[3] = w;
    };
    put(0, m_sunColor, m_sunIntensity);
    put(16, m_sunPosition, 0.0f);
    put(32, m_sunDirection, 0.0f);
    put(48, m_eyePosition, 0.0f);
    put(64, m_betaRay, 0.0f);
    put(80, m_betaRayTheta, 0.0f);
    put(96, m_betaMie, 0.0f);
    put(112, m_betaMieTheta, m_directionalityFactor);
}

bool AtmosphereModel::setupUniformBlockIndicies(const RefPtr<Program>& program)
{
    if (!program) {
        Log::instance().writeLine("AtmosphereModel: no program to take the block layout from");
        return false;
    }
    const char* programName = program->getName().c_str();
    if (!program->haveUniformBlock("AtmosphereModel")) {
        Log::instance().writeFormatted("%s: no active uniform block AtmosphereModel", programName);
        return false;
    }
    const UniformBlockRecord& block = program->getUniformBlock("AtmosphereModel");
    if (block.dataSize < BLOCK_BYTES) {
        Log::instance().writeFormatted("%s: the block AtmosphereModel holds %d bytes, fewer than %d", programName,
                                       block.dataSize, BLOCK_BYTES);
        return false;
    }
    for (const Member& member : kMembers) {
        if (!program->haveUniform(member.name)) {
            Log::instance().writeFormatted("%s: the block AtmosphereModel has no active member %s", programName,
                                           member.name);
            return false;
        }
        const UniformRecord& record = program->getUniform(member.name);
        // For a block member, location is compared as a byte offset. The block index is checked
        // too, because a matching name and offset could belong to another block.
        if (record.blockIndex != block.index || record.location != member.offset) {
            Log::instance().writeFormatted("%s: %s sits at byte %d of block %d, not at byte %d of AtmosphereModel",
                                           programName, member.name, record.location, record.blockIndex,
                                           member.offset);
            return false;
        }
    }
    return true;
}

bool AtmosphereModel::setupUniformBlock(const RefPtr<UniformBuffer>& buffer)
{
    if (!buffer || buffer->getBlockSize() < BLOCK_BYTES) {
        Log::instance().writeFormatted("AtmosphereModel: the uniform buffer's blocks hold %d bytes, fewer than %d",
                                       buffer ? buffer->getBlockSize() : 0, BLOCK_BYTES);
        return false;
    }
    // A single-block buffer has nowhere to advance and rewrites its one block. With more, the
    // advance happens before the checks below, so a later failure still leaves the ring moved on.
    if (buffer->getBlockCount() > 1)
        buffer->nextBlock();
    if (buffer->getBlockOffset(buffer->getCurrentBlock()) + buffer->getBlockSize() > buffer->getSize()) {
        Log::instance().writeLine("AtmosphereModel: the uniform buffer has no storage for its current block");
        return false;
    }
    float block[BLOCK_BYTES / 4];
    writeBlock(block);
    buffer->bind();
    void* mapped = buffer->mapBlock();
    if (!mapped) {
        buffer->unbind();
        Log::instance().writeLine("AtmosphereModel: the uniform buffer cannot be mapped");
        return false;
    }
    // The block is composed in local memory first, so the mapped range is written in one copy and
    // never read.
    std::memcpy(mapped, block, sizeof(block));
    const bool intact = buffer->unmap();
    buffer->unbind();
    if (!intact)
        Log::instance().writeLine("AtmosphereModel: the uniform buffer lost its contents while mapped");
    return intact;
}
