// Arbitrary bytes as a node stream: loaded into a plain scene node, whose timeline is then played
// over its whole range. A stream's key counts need not agree with its key frames; nothing may read
// out of bounds or leak.
#include "animationeditor/binary_stream.h"
#include "animationeditor/scene_node.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AE::MemoryBinaryStream stream;
    stream.write(data, std::uint32_t(size));
    AE::ISceneNode node;
    node.load(stream);
    for (float time : {0.0f, 0.05f, 0.5f, 2.0f, 60.0f}) {
        node.setTime(time, true);
        node.update(0.0f);
    }
    return 0;
}
