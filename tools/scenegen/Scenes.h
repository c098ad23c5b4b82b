/*
 * Ties each scene file's name to the function that builds its items; builders return their list by
 * value, and sceneFiles() returns one shared table.
 */
#pragma once

#include "showformats/LightwaveItem.h"

#include <string>
#include <vector>

namespace scene {

struct SceneFile
{
    std::string name;
    std::vector<LightwaveItem> (*build)();
};

const std::vector<SceneFile>& sceneFiles();

std::vector<LightwaveItem> space();
std::vector<LightwaveItem> waterIsland();
std::vector<LightwaveItem> awakening();
std::vector<LightwaveItem> chargeAndBlast();
std::vector<LightwaveItem> chargeAndBlastJoints();
std::vector<LightwaveItem> vondrel();

} // namespace scene
