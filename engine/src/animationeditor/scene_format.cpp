/*
 * Defines the shared scene format number, which starts at zero.
 */
#include "animationeditor/scene_format.h"

namespace AE {

std::int32_t sceneFormatVersion = 0;

} // namespace AE
