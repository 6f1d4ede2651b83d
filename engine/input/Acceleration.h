#pragma once

namespace engine {

// One accelerometer reading: x, y, z in g (1 = the earth's pull), and the
// time it was taken, in seconds of frame time.
struct Acceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

}  // namespace engine
