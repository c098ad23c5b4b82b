// Mesh files: any bytes are parsed or refused, never read past.
#include "formats/MeshReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MeshData mesh;
    // Refused input is as welcome as read input: the fault sought is a crash or an overread.
    static_cast<void>(MeshReader::read(data, size, mesh));
    return 0;
}
