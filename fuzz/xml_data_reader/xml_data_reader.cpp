// Configuration XML documents of arbitrary bytes: every getter, node and list cursor over the
// parsed tree. A malformed document is a (caught) fatal error; nothing may read out of bounds.
#include "../data_support/fuzz_data_environment.h"
#include "../data_support/read_every_value.h"

#include "core/xml_data_reader.h"

namespace {

void walk(VX::XmlDataReader& reader, int depth)
{
    const pugi::xml_node current = reader.getCurrentNode();
    for (pugi::xml_node child = current.first_child(); child; child = child.next_sibling())
    {
        const std::string key = child.name();
        fuzzdata::readEveryValue(reader, key);
        if (depth < 4)
        {
            reader.enterNode(key);
            for (VX::XmlDataReaderCursor it(reader); it != reader.endCursor(); it.next())
                walk(reader, depth + 1);
            walk(reader, depth + 1);
            reader.leaveNode();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzdata::MemoryReader& memory = fuzzdata::environment();
    memory.setInput(data, size);
    try
    {
        VX::XmlDataReader reader;
        if (reader.load("default", "config"))
            walk(reader, 0);
    }
    catch (const fuzzdata::FatalError&)
    {
    }
    return 0;
}
