#pragma once
// Reading one key of a field configuration document: the reader writes 0 for a missing key, and a
// configuration that leaves a key out means the built-in default, not 0.
#include "core/xml_data_reader.h"

#include <string>

template <class T>
void readConfigKey(const VX::XmlDataReader& reader, const std::string& key, T& value,
                   bool (VX::XmlDataReader::*get)(const std::string&, T*) const)
{
    T read{};
    if ((reader.*get)(key, &read))
        value = read;
}
