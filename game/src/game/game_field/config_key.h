#pragma once
// Reading one key of a field configuration document: the reader writes 0 for a missing key, and a
// configuration that leaves a key out means the built-in default, not 0.
#include "core/log_system.h"
#include "core/xml_data_reader.h"

#include <cmath>

#include <string>

template <class T>
void readConfigKey(const VX::XmlDataReader& reader, const std::string& key, T& value,
                   bool (VX::XmlDataReader::*get)(const std::string&, T*) const)
{
    T read{};
    if ((reader.*get)(key, &read))
        value = read;
}

// A delay in seconds: a negative or non-finite one would hold what waits on it for good, so it keeps
// the default with a WARNING naming the document and the key.
inline void readConfigSeconds(const VX::XmlDataReader& reader, const char* document, const std::string& key,
                              float& value)
{
    float read = value;
    readConfigKey(reader, key, read, &VX::XmlDataReader::getFloat);
    if (std::isfinite(read) && read >= 0.0f && read <= 3600.0f)
        value = read;
    else
        VX::logMessage("WARNING: %s: \"%s\" = %g is not a delay in seconds (0..3600); %g is kept", document, key.c_str(),
                       double(read), double(value));
}
