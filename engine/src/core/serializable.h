// Base of the classes that the engine's XML archive creates by class name (polymorphic entries).
// A serializable class reads its members in load and writes them in save, one VX::nvp each.
#pragma once

namespace VX {

class XmlIArchive;
class XmlOArchive;

class Serializable
{
public:
    virtual ~Serializable() = default;
    virtual void load(XmlIArchive& archive) = 0;
    virtual void save(XmlOArchive& archive) = 0;
};

}  // namespace VX
