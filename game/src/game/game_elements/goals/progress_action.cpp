/*
 * Splits a progress action text into path, marker and threshold, and refuses a text without a
 * threshold before writing to `out`.
 */
#include "game/game_elements/goals/progress_action.h"

#include "core/log_system.h"
#include "game/game_elements/core/element_parameters.h"


bool parseProgressAction(const std::string& text, const std::string& key, ProgressActionText& out)
{
    const std::size_t comma = text.find(',');
    // Two characters after the comma is at most the text's end, never past it.
    if (comma == std::string::npos || comma + 1 >= text.size()) {
        ElementParameters::warn(key.c_str(), "= \"" + text + "\" has no threshold; it is skipped");
        return false;
    }
    const std::string head = text.substr(0, comma);
    const std::size_t colon = head.find(':');
    // For "door:open, 0.5" the path is "door", the marker "open", and the number is read from
    // index 11, "0.5". Without a colon substr takes the whole head as the path.
    out.path = head.substr(0, colon);
    out.marker = colon == std::string::npos ? std::string() : head.substr(colon + 1);
    out.threshold = ElementParameters::numberText(text.c_str() + comma + 2, "progress action", 0.0f, 0.0f, 1000.0f);
    return true;
}
