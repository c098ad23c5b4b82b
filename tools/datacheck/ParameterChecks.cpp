/*
 * Reads each part's .dat file record by record in a fixed order, then tests the values in it. A
 * table gives each part its beat range, record order, effects that need passes and envelope rules.
 * Reading must run to the last record first, because the value checks use what was filled on the
 * way. A file that cannot be read ends only its own checks, and the loop goes on to the next part.
 */
#include "Checks.h"

#include "core/Log.h"
#include "core/RefPtr.h"
#include "formats/EnvelopeRecord.h"
#include "math/Envelope.h"
#include "showformats/AtmosphereRecord.h"
#include "showformats/CompositeRecord.h"
#include "formats/RecordIO.h"
#include "showformats/WaterRecord.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace {

struct EnvelopeRule
{
    // Number from an "E<n>" entry of the same part. It must occur in that part's order, because
    // the check looks the envelope up by it.
    int number;
    const char* what;
    std::function<bool(float)> valid;
};

struct PartFile
{
    const char* part;
    // In beats, with the end left out: the next part starts at the same beat, as Space ends and
    // WaterIsland starts at 192.
    float start, end;
    std::vector<std::string> order; // "C", "A", "W", "E<n>"
    std::vector<int> needPasses;    // effect indices that must have a pass count >= 1
    std::vector<EnvelopeRule> rules;
};

// Appends E<from> to E<to>, both included: {"C", "A", "E1", "W"} with 2 and 28 gives 31 entries,
// with E1 read before the water record.
std::vector<std::string> envelopes(std::vector<std::string> head, int from, int to)
{
    for (int i = from; i <= to; ++i)
        head.push_back("E" + std::to_string(i));
    return head;
}

bool fieldOfView(float v) { return v > 0.0f && v < 180.0f; }
bool daylight(float hours) { return hours >= 6.0f && hours <= 19.5f; }

const std::vector<PartFile>& partFiles()
{
    static const std::vector<PartFile> files = {
        {"Space", 0, 192, envelopes({"C", "A"}, 1, 11), {1, 6},
         {{2, "time of day", daylight}}},
        {"WaterIsland", 192, 400, envelopes({"C", "A", "W"}, 1, 25), {1},
         {{6, "field of view", fieldOfView}, {13, "time of day", daylight}}},
        {"Awakening", 400, 528, [] { auto o = envelopes({"C", "A", "E1", "W"}, 2, 29); return o; }(), {},
         {{1, "time of day", daylight}, {3, "field of view", fieldOfView}}},
        {"ChargeAndBlast", 528, 656, envelopes({"C", "A", "E1", "W"}, 2, 28), {},
         {{1, "time of day", daylight}, {3, "field of view", fieldOfView}}},
        {"Vondrel", 656, 720, envelopes({"C", "A", "W"}, 1, 15), {},
         {{1, "time of day", daylight}, {3, "field of view", fieldOfView}}},
    };
    return files;
}

} // namespace

void checkParameterFiles(const std::string& dataDir, Report& report)
{
    for (const PartFile& part : partFiles()) {
        std::string name = std::string(part.part) + ".dat";
        std::ifstream in(dataDir + "/" + name, std::ios::binary);
        report.checked(name);
        if (!in) {
            report.problem(name, "missing");
            continue;
        }
        CompositeRecord composite;
        WaterRecord water;
        AtmosphereRecord atmosphere;
        std::map<int, RefPtr<Envelope>> envs;
        // A break leaves only the record loop, so this flag carries the failure out to the part
        // loop.
        bool complete = true;
        // The records follow one another in a single stream, so an entry out of place in the order
        // would shift the reading of those after it.
        for (const std::string& item : part.order) {
            bool ok = true;
            if (item == "C")
                ok = readRecord(in, composite);
            else if (item == "A")
                ok = readRecord(in, atmosphere);
            else if (item == "W")
                ok = readRecord(in, water);
            else {
                RefPtr<Envelope> env = new Envelope();
                ok = readEnvelopeRecord(in, *env);
                envs[std::stoi(item.substr(1))] = env;
            }
            if (!ok) {
                report.problem(name, (item == "C"   ? std::string("composite record")
                                      : item == "A" ? std::string("atmosphere record")
                                      : item == "W" ? std::string("water record")
                                                    : "envelope " + item.substr(1)) +
                                         " is truncated or invalid");
                complete = false;
                break;
            }
        }
        if (!complete)
            continue;
        // After the last record the stream must stand at the end of the file; even one byte more
        // is reported.
        if (in.peek() != EOF)
            report.problem(name, "bytes left after the last record");
        for (int effect : part.needPasses)
            if (composite.passes[effect] < 1)
                report.problem(name, "pass count of effect " + std::to_string(effect) + " must be at least 1");
        // These three need passes only while switched on, unlike the indices in needPasses, which
        // need them in either case.
        for (int effect : {CompositeRecord::EFFECT_GLOW, CompositeRecord::EFFECT_LIGHT_STREAKS,
                           CompositeRecord::EFFECT_RADIAL_BLUR})
            if (composite.effects[effect] && composite.passes[effect] < 1)
                report.problem(name, "effect " + std::to_string(effect) + " is on with no passes");
        // The same rules by which the show's models refuse a record.
        if (const std::string fault = water.fault(); !fault.empty())
            report.problem(name, "water record: " + fault);
        if (const char* fault = atmosphere.fault())
            report.problem(name, std::string("atmosphere record: ") + fault);
        if (const int bad = composite.badPassCount(); bad >= 0)
            report.problem(name, "pass count of effect " + std::to_string(bad) + " lies outside " +
                                     std::to_string(CompositeRecord::MIN_PASSES) + " to " +
                                     std::to_string(CompositeRecord::MAX_PASSES) + ": the show refuses it");
        for (const EnvelopeRule& rule : part.rules) {
            const Envelope& env = *envs[rule.number];
            // Quarter beats are exact in a float, so b does not drift: 656 to 720 gives 256
            // samples, the last at 719.75. The loop stops at the first bad beat, so one wrong
            // curve gives one line.
            for (float b = part.start; b < part.end; b += 0.25f)
                if (!rule.valid(env.evaluate(b))) {
                    std::ostringstream what;
                    what << "envelope " << rule.number << " (" << rule.what << ") is " << env.evaluate(b)
                         << " at beat " << b;
                    report.problem(name, what.str());
                    break;
                }
        }
    }
}
