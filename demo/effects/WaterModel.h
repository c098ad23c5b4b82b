#pragma once

#include "effects/WaterMesh.h"
#include "effects/WaterRecord.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "rend/Mesh.h"
#include "core/Object.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/UniformBuffer.h"

#include <array>
#include <istream>
#include <string>

// The sea's three Gerstner waves. Turns amplitudes, wave numbers, phases and direction
// indices into wave vectors and angular frequencies, writes them with the wave time into
// the uniform block "GerstnerWaveModel" at the offsets the program reports, and evaluates
// the same displaced surface on the processor so that things can float on it.
class WaterModel : public Object
{
public:
    static constexpr int WAVES = WaterRecord::WAVES;
    static constexpr int MEMBER_COUNT = 8;
    // Floats the block's members take: 3 x 4 + 2 x 3 + 1.
    static constexpr int BLOCK_FLOATS = 19;

    // The defaults, with their derived values at time 0.
    WaterModel();

    // Reads the 52-byte record and takes its waves (setWaves). A short, unreadable or
    // refused record leaves the model unchanged: false and one log line naming the file.
    bool readFromStream(std::istream& in, const std::string& fileName);
    // The record alone, checked as readFromStream checks it, for a reader that takes a
    // whole file before it changes anything.
    static bool readWaves(std::istream& in, const std::string& fileName, WaterRecord& waves);
    // Takes the waves and derives them again at the current time. Refused (false, unchanged)
    // when waveFault names a fault.
    bool setWaves(const WaterRecord& waves);
    // Why setWaves would refuse the waves: a value that is not a finite number, a wave
    // number of 0 or below (no wavelength, no speed), a direction index outside 0 to 7.
    static std::string waveFault(const WaterRecord& waves);
    WaterRecord getWaves() const { return m_waves; }

    // The one wave parameter the parts animate; any finite height.
    void setAmplitude(int wave, float amplitude);
    float getAmplitude(int wave) const { return m_waves.amplitude[wave]; }

    // Derives wave vectors and angular frequencies and stores the wave time, without
    // writing any block: what surfacePosition then answers for.
    void setTime(float time);
    float getTime() const { return m_time; }
    float getOmega(int wave) const { return m_omega[wave]; }
    const Vec2& getWaveVector(int wave) const { return m_waveVector[wave]; }

    // Records the byte offset of each of the eight members of the program's block
    // "GerstnerWaveModel". False and one log line naming the program when a member is
    // missing, lies outside that block, is no float vector of enough components or does not
    // fit inside the block with all it takes.
    bool setupUniformBlockIndicies(const RefPtr<Program>& program);
    // setTime, then the members into the next block of the ring, which becomes current.
    // False and one log line when no program's offsets were recorded yet, a member would
    // reach past the buffer's block, or the buffer cannot be mapped.
    bool setupUniformBlock(const RefPtr<UniformBuffer>& uniformBuffer, float time);
    int getMemberOffset(int member) const { return m_memberOffset[member]; }
    static const char* memberName(int member);
    static int memberFloats(int member);

    // The displaced surface point above the rest point (x, z) of the sea plane, at the
    // time and with the waves of the last setTime or setupUniformBlock.
    Vec3 surfacePosition(const Vec2& p) const;

    // Index i points i x 45 degrees counter-clockwise from +x in the x/z plane.
    static const Vec2& direction(int index);

    // The shared radial sea mesh; see WaterMesh.h.
    static RefPtr<Mesh> createWaterMesh(float minRadius, float maxRadius)
    {
        return ::createWaterMesh(minRadius, maxRadius);
    }

private:
    WaterRecord m_waves;
    std::array<int, MEMBER_COUNT> m_memberOffset;
    int m_blockBytes = 0;
    std::array<float, WAVES> m_omega{};
    std::array<Vec2, WAVES> m_waveVector{};
    float m_time = 0.0f;
};
