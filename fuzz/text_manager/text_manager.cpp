// Localization documents of arbitrary bytes: parsed, validated as UTF-8 and converted. A malformed
// document or translation is a (caught) fatal error; nothing may read out of bounds.
#include "core/raise_error.h"
#include "text/text_manager.h"

#include <cstdint>
#include <string>

namespace {

struct FatalError
{
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool kReporter = [] {
        VX::setErrorReporter([](const std::string&, const std::string&) -> VX::ErrorReply { throw FatalError(); });
        return true;
    }();
    (void)kReporter;
    VX::TextManager texts;
    try
    {
        texts.loadStrings(reinterpret_cast<const char*>(data), size);
    }
    catch (const FatalError&)
    {
    }
    char number[16];
    VX::formatNumber(number, static_cast<std::int32_t>(texts.getTextCount() * 2654435761u));
    (void)texts.getText("SEPARATOR");
    return 0;
}
