#pragma once
// The level timer's counter text: the whole seconds left as minutes:seconds, each part written
// with two digits at least ("01:05"; 100 minutes show as "100:00").
#include <string>

std::string levelTimerText(float secondsLeft);
