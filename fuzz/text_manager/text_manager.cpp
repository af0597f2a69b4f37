// Localization documents of arbitrary bytes: parsed, validated as UTF-8 and converted. A malformed
// document or translation is a (caught) fatal error; nothing may read out of bounds.
#include "../data_support/memory_files.h"
#include "text/text_manager.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool kReporter = [] {
        fuzzdata::throwOnFatalErrors();
        return true;
    }();
    (void)kReporter;
    VX::TextManager texts;
    try
    {
        texts.loadStrings(reinterpret_cast<const char*>(data), size);
    }
    catch (const fuzzdata::FatalError&)
    {
    }
    char number[16];
    VX::formatNumber(number, static_cast<std::int32_t>(texts.getTextCount() * 2654435761u));
    (void)texts.getText("SEPARATOR");
    return 0;
}
