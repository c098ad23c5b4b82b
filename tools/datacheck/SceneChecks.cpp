/*
 * Loads the show's scene files and tests that their items fit what the parts need, such as their
 * number, the cameras at the end and the time the pipes span. Loading must succeed first, because
 * the later checks read channels without testing them for null. The rules for the machine and for
 * charge and blast are left to the shape classes, whose fault text is reported when it is not
 * empty. A scene that fails to load does not stop the next one.
 */
#include "Checks.h"

#include "showformats/ChargeAndBlastSceneShape.h"
#include "showformats/MachineRigShape.h"
#include "showformats/LightwaveSceneLoader.h"

namespace {

using Items = std::vector<LightwaveItem>;

// Returns true only if the file loads and each item has all its channels, so callers may
// dereference channels[0]. A light is reported but does not make it fail.
bool loadScene(const std::string& dataDir, const std::string& name, Items& items, Report& report)
{
    report.checked(name);
    LightwaveSceneLoader loader;
    if (!loader.load(dataDir + "/scenes/" + name)) {
        report.problem(name, "does not load (see the log line above)");
        return false;
    }
    // Set only after a good load. After a failed one, items still holds the previous scene, so
    // callers use it only on true.
    items = loader.m_items;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == LightwaveItem::KIND_LIGHT)
            report.problem(name, "item " + std::to_string(i) + " is a light; lights shift the items the parts address");
        for (int c = 0; c < LightwaveItem::kChannelCount; ++c)
            if (!items[i].channels[c]) {
                report.problem(name, "item " + std::to_string(i) + " has no channel " + std::to_string(c));
                return false;
            }
    }
    return true;
}

void needItems(const std::string& name, const Items& items, size_t count, Report& report)
{
    if (items.size() < count)
        report.problem(name, std::to_string(items.size()) + " items, at least " + std::to_string(count) + " needed");
}

// The walking machine of items 0 to pieces - 1 and the last cameras, by the parts' own rules.
void checkMachine(const std::string& name, const Items& items, int pieces, MachineRigShape::Linking linking,
                  const std::vector<bool>& targeted, Report& report)
{
    if (std::string fault = MachineRigShape::rigFault(items, pieces, -1, linking); !fault.empty())
        report.problem(name, fault);
    if (std::string fault = MachineRigShape::cameraFault(items, pieces, targeted); !fault.empty())
        report.problem(name, fault);
}

// The last `count` items are cameras; `targeted` lists which of them must carry a target.
void lastCameras(const std::string& name, const Items& items, int count, const std::vector<bool>& targeted,
                 Report& report)
{
    // Camera numbers count from the first of the last items: with 34 items and count 6, camera 0
    // is item 28 and camera 5 is item 33.
    for (int c = 0; c < count && c < int(items.size()); ++c) {
        const LightwaveItem& item = items[items.size() - count + c];
        std::string which = "camera " + std::to_string(c);
        if (item.kind != LightwaveItem::KIND_CAMERA)
            report.problem(name, which + " (item " + std::to_string(items.size() - count + c) + ") is not a camera");
        else if ((item.target >= 0) != targeted[c])
            report.problem(name, which + (targeted[c] ? " needs a target" : " must not have a target"));
    }
}

} // namespace

void checkSceneFiles(const std::string& dataDir, Report& report)
{
    Items items;
    if (loadScene(dataDir, "space.lws", items, report))
        needItems("space.lws", items, 3, report);

    if (loadScene(dataDir, "water_island.lws", items, report)) {
        needItems("water_island.lws", items, 34, report);
        // needItems only reports a short scene, so the size is tested again before items 8 to 27
        // are read by index.
        if (items.size() >= 34) {
            lastCameras("water_island.lws", items, 6, std::vector<bool>(6, false), report);
            for (int i = 8; i <= 27; ++i) {
                const Envelope& x = *items[i].channels[0];
                // The span is end time minus start time of channel 0. An envelope from beat 200 to
                // 200.25 is reported here, while the limit of 0.25 for charge and blast would let
                // it pass.
                if (x.getEndTime() - x.getStartTime() < 1.0f / 3.0f)
                    report.problem("water_island.lws",
                                   "pipe item " + std::to_string(i) + " spans under a third of a beat");
            }
        }
    }

    if (loadScene(dataDir, "transformation_baked_ik.lws", items, report)) {
        needItems("transformation_baked_ik.lws", items, 21, report);
        // The 17 pieces and the four entries of targeted add up to the 21 items needed above; only
        // the third camera is marked as targeted.
        checkMachine("transformation_baked_ik.lws", items, 17, MachineRigShape::LINK_AS_SECOND_CHILD,
                     {false, false, true, false}, report);
    }

    if (loadScene(dataDir, "charge_and_blast_baked_ik.lws", items, report)) {
        const std::string name = "charge_and_blast_baked_ik.lws";
        needItems(name, items, 69, report);
        // What the part itself refuses; then what our show needs beyond it.
        if (std::string fault = ChargeAndBlastSceneShape::sceneFault(items, -1); !fault.empty())
            report.problem(name, fault);
        int pipes = 0, blobs = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            // A comparison adds 1 when it holds, so both are plain counts of exact, case-sensitive
            // names.
            pipes += items[i].name == "Pipe";
            blobs += items[i].name == "Blobs";
            if (items[i].name == "Pipe" &&
                items[i].channels[0]->getEndTime() - items[i].channels[0]->getStartTime() < 0.25f)
                report.problem(name, "pipe item " + std::to_string(i) + " spans under a quarter of a beat");
        }
        if (pipes < 30)
            report.problem(name, std::to_string(pipes) + " \"Pipe\" items, at least 30 needed");
        if (blobs != 1)
            report.problem(name, std::to_string(blobs) + " \"Blobs\" items, exactly 1 needed");
    }

    if (loadScene(dataDir, "charge_and_blast_baked_joints.lws", items, report))
        if (std::string fault = ChargeAndBlastSceneShape::jointsFault(items, -1); !fault.empty())
            report.problem("charge_and_blast_baked_joints.lws", fault);

    if (loadScene(dataDir, "vondrel.lws", items, report)) {
        needItems("vondrel.lws", items, 21, report);
        lastCameras("vondrel.lws", items, 4, std::vector<bool>(4, false), report);
    }
}
