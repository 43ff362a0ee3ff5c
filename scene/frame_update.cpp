#include "scene/arcball.h"
#include "scene/clock.h"
#include "scene/commands.h"

// The scene's frame step of the shell's frame contract, in a library of its
// own: the shell's tests link the scene for its records and commands but
// put their own frame step in its place, which they can only while no
// member of the archives they link defines one.
void updateScene(std::uint32_t frameDeltaMs) {
    // Before initScene has recorded a window there are no keys to read and no
    // window to post to; the mouse and the clock still run.
    if (currentKeys != nullptr) {
        if (currentWindow != nullptr) {
            applyApplicationKeys();
        }
        applyKeyCommands();
    }
    updateArcball();
    advanceSimulation(frameDeltaMs);
}
