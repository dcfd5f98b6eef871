#pragma once

namespace test_support {

// The process-wide state a start of the program finds, for a test that starts the game anew: the
// random source seeded, the simulated platform services as new, and the game's statics reset.
void StartProcessAfresh();

}  // namespace test_support
