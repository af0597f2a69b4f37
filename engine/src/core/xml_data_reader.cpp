/*
 * Loads an XML file into a buddy-allocated block and reads typed values relative to a current
 * element. load fills the block, parses it in place and points mCurrent at "root"; enterNode,
 * leaveNode and the cursor then move mCurrent, and the getters look only at its children. The
 * parsed document points into mBlock, so it must be reset before the block is released. Cursors
 * share the reader's mCurrent, so an inner loop has to finish before the outer cursor steps.
 */
#include "core/xml_data_reader.h"

#include "core/engine_allocators.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/log_system.h"
#include "core/raise_error.h"
#include "core/string_utils.h"
#include "core/xml_values.h"

#include <memory>

namespace VX {

XmlDataReader::~XmlDataReader()
{
    mDocument.reset();
    releaseBlock();
}

// Clearing both fields makes a second call do nothing, so load and the destructor can call this
// whether or not a block is held.
void XmlDataReader::releaseBlock()
{
    if (mBlock != nullptr)
        EngineAllocators::getSingleton()->getBuddyAllocator()->dealloc(mBlock, static_cast<std::uint32_t>(mBlockSize));
    mBlock = nullptr;
    mBlockSize = 0;
}

bool XmlDataReader::load(const std::string& package, const std::string& name)
{
    // Everything from an earlier load goes first, so when the file cannot be opened the reader is
    // left empty and does not show old values.
    mDocument.reset();
    mCurrent = pugi::xml_node();
    releaseBlock();

    std::unique_ptr<File> file(FileSystem::getSingleton()->openFile(package, name));
    if (!file)
        return false;
    const std::int32_t size = std::max(file->size(), 0);
    BuddyAllocator* buddy = EngineAllocators::getSingleton()->getBuddyAllocator();
    void* block = buddy->alloc(static_cast<std::uint32_t>(size));
    if (block == nullptr)
        raiseMissing("xml_data_reader", 152, formatString("%s: %i bytes do not fit the XML allocator", name.c_str(), size));
    mBlock = static_cast<char*>(block);
    mBlockSize = size;

    // Only the bytes actually read are parsed: a damaged zipped file stops early.
    const std::int32_t done = readFully(*file, mBlock, size);
    file.reset();

    // In-place parsing writes into mBlock and keeps pointers to it without taking ownership, so
    // the block must live as long as the document.
    const pugi::xml_parse_result result =
        mDocument.load_buffer_inplace(mBlock, static_cast<std::size_t>(done), pugi::parse_default, pugi::encoding_auto);
    // A document without any element (an empty file) has no root, as older parsers reported it.
    if (!result && result.status != pugi::status_no_document_element)
    {
        logMessage("Failed to parse XML file: %s", name.c_str());
        logMessage("Error description: %s", result.status >= 15 ? "Unknown error" : result.description());
        raiseError("VX", "", "xml_data_reader", 161);
    }
    // Without a "root" child this is a null node; load still returns true, and the getters then
    // report their values as missing.
    mCurrent = mDocument.child("root");
    return true;
}

void XmlDataReader::enterNode(const std::string& key)
{
    mCurrent = mCurrent.child(key.c_str());
}

void XmlDataReader::leaveNode()
{
    // The parent of a null node is null as well, so entering a missing key and leaving again ends
    // on the null node, not on the element where it began.
    mCurrent = mCurrent.parent();
}

bool XmlDataReader::getString(const std::string& key, std::string* out) const
{
    if (!out)
        return false;
    // pugixml lets a null node be queried: a missing child yields an empty attribute text, so the
    // default is written without a branch and only the return value tells the cases apart. The
    // getters below rely on the same behaviour.
    const pugi::xml_node node = mCurrent.child(key.c_str());
    *out = node.attribute("v").value();
    return bool(node);
}

bool XmlDataReader::getBool(const std::string& key, bool* out) const
{
    if (!out)
        return false;
    const pugi::xml_node node = mCurrent.child(key.c_str());
    *out = xml::parseBool(node.attribute("v").value());
    return bool(node);
}

bool XmlDataReader::getInt(const std::string& key, std::int32_t* out) const
{
    if (!out)
        return false;
    const pugi::xml_node node = mCurrent.child(key.c_str());
    *out = xml::parseLong(node.attribute("v").value());
    return bool(node);
}

bool XmlDataReader::getUnsigned(const std::string& key, std::uint32_t* out) const
{
    if (!out)
        return false;
    const pugi::xml_node node = mCurrent.child(key.c_str());
    *out = static_cast<std::uint32_t>(xml::parseLong(node.attribute("v").value()));
    return bool(node);
}

bool XmlDataReader::getFloat(const std::string& key, float* out) const
{
    if (!out)
        return false;
    const pugi::xml_node node = mCurrent.child(key.c_str());
    *out = static_cast<float>(xml::parseDouble(node.attribute("v").value()));
    return bool(node);
}

bool XmlDataReader::getVector2(const std::string& key, Vector2<float>* out) const
{
    if (!out)
        return false;
    const pugi::xml_node node = mCurrent.child(key.c_str());
    out->x = static_cast<float>(xml::parseDouble(node.attribute("v0").value()));
    out->y = static_cast<float>(xml::parseDouble(node.attribute("v1").value()));
    return bool(node);
}

bool XmlDataReader::getRect(const std::string& key, Rect* out) const
{
    if (!out)
        return false;
    const pugi::xml_node node = mCurrent.child(key.c_str());
    out->top = static_cast<float>(xml::parseDouble(node.attribute("v0").value()));
    out->left = static_cast<float>(xml::parseDouble(node.attribute("v1").value()));
    out->bottom = static_cast<float>(xml::parseDouble(node.attribute("v2").value()));
    out->right = static_cast<float>(xml::parseDouble(node.attribute("v3").value()));
    return bool(node);
}

bool XmlDataReader::getColor(const std::string& key, Color* out) const
{
    if (!out)
        return false;
    const pugi::xml_node node = mCurrent.child(key.c_str());
    // A missing element needs its own branch, because reading its channels would give 0 for each
    // instead of opaque white.
    if (!node)
    {
        *out = Color(0xFFFFFFFFu);
        return false;
    }
    // Only the low byte is kept, so 300 becomes 44.
    auto channel = [&](const char* name) {
        return static_cast<std::uint8_t>(xml::parseLong(node.attribute(name).value()) & 0xFF);
    };
    *out = Color::fromBytes(channel("r"), channel("g"), channel("b"), channel("a"));
    return true;
}

XmlDataReaderCursor XmlDataReader::endCursor()
{
    // Cursors compare by mIndex alone, and -1 marks the end, so a running cursor equals this one
    // as soon as next sets its index to -1.
    return XmlDataReaderCursor();
}

// Without a "v0" child mIndex stays -1 and the current element is not moved, so the loop body does
// not run.
XmlDataReaderCursor::XmlDataReaderCursor(XmlDataReader& reader)
    : mReader(&reader), mSaved(reader.getCurrentNode())
{
    const pugi::xml_node first = mSaved.child("v0");
    if (first)
    {
        reader.setCurrentNode(first);
        mIndex = 0;
    }
}

XmlDataReaderCursor::~XmlDataReaderCursor()
{
    // At -1 there is nothing to undo: either no item was entered or next has already gone back to
    // the list.
    if (mIndex != -1 && mReader != nullptr)
        mReader->setCurrentNode(mSaved);
}

void XmlDataReaderCursor::next()
{
    if (mIndex == -1)
        return;
    ++mIndex;
    // The list is found as the parent of the current element, so a loop body that calls enterNode
    // must call leaveNode before the cursor steps.
    const pugi::xml_node list = mReader->getCurrentNode().parent();
    const std::string name = "v" + std::to_string(mIndex);
    const pugi::xml_node item = list.child(name.c_str());
    if (item)
    {
        mReader->setCurrentNode(item);
    }
    else
    {
        mReader->setCurrentNode(list);
        mIndex = -1;
    }
}

}  // namespace VX
