#include <cstdlib>

namespace {

// No test touches the player's cache folder: every test program, and every game it starts, keeps its music cache in
// the build tree.
[[maybe_unused]] const bool kTestCacheFolder = ::setenv("VRRUNNER_CACHE_DIR", VR_TEST_CACHE_DIR, 1) == 0;

}  // namespace
