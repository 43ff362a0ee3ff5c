// The simulation clock: real milliseconds to slowed-down simulated time, cut
// into equal sub-steps shorter than 0.1 s.
#pragma once

#include <cstdint>

void advanceSimulation(std::uint32_t frameDeltaMs);
