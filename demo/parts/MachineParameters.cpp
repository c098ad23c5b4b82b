#include "parts/MachineParameters.h"

#include "effects/AtmosphereModel.h"
#include "effects/WaterModel.h"
#include "parts/ParameterFile.h"
#include "post/BlitEngine.h"

bool MachineParameters::read(const char* partName, int envelopeCount)
{
    ParameterFile file;
    if (!file.open(partName))
        return false;
    const std::string& name = file.getFileName();
    envelopes.clear();
    return BlitEngine::readSettings(file.stream(), name, composite) &&
           AtmosphereModel::readParameters(file.stream(), name, atmosphere) && file.readEnvelopes(1, envelopes) &&
           WaterModel::readWaves(file.stream(), name, water) && file.readEnvelopes(envelopeCount - 1, envelopes) &&
           file.close();
}
