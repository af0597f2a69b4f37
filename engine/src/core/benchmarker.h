#pragma once
// Named timing probes for the debug overlay. Created disabled, and nothing enables it, so the
// overlay lists no probes.
#include "core/singleton.h"
#include "core/vtimer.h"

#include <cstdint>
#include <string>

namespace VX {

class Benchmarker : public Singleton<Benchmarker> {
public:
    static constexpr int kProbeCount = 100;

    struct Probe {
        Probe* next = nullptr; // the next probe shown
        float time = 0.0f;     // seconds
        std::string name;
        VTimer timer;          // started when the benchmarker is built
        bool hasValue = false;
    };

    int32_t mDisabled = 1;
    Probe mProbes[kProbeCount];
};

} // namespace VX
