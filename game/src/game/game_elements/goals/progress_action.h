#pragma once
// The text of a chip counter's "ProgressAction%i" parameter: "node path[:marker], threshold".
// The threshold is read from two characters after the first comma (the comma is followed by one
// blank), so a text written without the blank loses the threshold's first character. The counter
// looks the node up and starts the animation once its progress reaches the threshold.
#include <string>

struct ProgressActionText {
    std::string path;   // the text before the first ':' (or before the comma without one)
    std::string marker; // empty: the node itself plays
    float threshold = 0.0f;
};

// False, after a warning naming the level parameter `key` (ElementParameters::warn), for a text
// without a comma or with nothing after it: there is no threshold to read.
bool parseProgressAction(const std::string& text, const std::string& key, ProgressActionText& out);
