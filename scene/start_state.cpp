/*
 * Turns a start text into scene settings and back, and hashes the resulting state. setStartState
 * edits a private copy of sceneSettings field by field, checks it as a whole and only then writes
 * it back and moves ball 0. startStateText goes the other way, comparing the live settings with
 * the copy of the defaults taken at start-up. Both directions share one number format, so a change
 * to the readers must be matched in floatText and vectorText. sceneStateDigest only reads the
 * shared state.
 */
#include "scene/start_state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "physics/ball_system.h"
#include "scene/arcball.h"
#include "scene/commands.h"
#include "scene/settings.h"

namespace {

// The editor's bounds as the floats it can reach: its smallest radius is the
// float 0.01, which lies just below the number 0.01 and must be allowed.
constexpr float kMinimumRadius = 0.01f;
constexpr float kMaximumRadius = 2.0f;

// Which fields the text named: position picks the wording of the height refusal, radius or
// material triggers the new volume and mass.
struct Given {
    bool position = false, velocity = false, radius = false, material = false, slow = false;
};

// A finite float and nothing after it.
bool readFloat(const std::string& text, float& out) {
    // strtof would skip leading blanks, and for an empty text it stops at the terminator as if 0
    // had been read, so both are turned away first.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // Overflow such as 1e999 comes back infinite and is refused here, as are the words inf and
    // nan.
    if (*end != '\0' || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool readVector(const std::string& text, Vector3& out) {
    const std::size_t first = text.find(',');
    // Without a first comma the search must not go on, since npos + 1 wraps to 0.
    const std::size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos || text.find(',', second + 1) != std::string::npos) return false;
    // A bad y or z leaves the earlier components already written, so `out` must be something the
    // caller can discard.
    return readFloat(text.substr(0, first), out.x) &&
           readFloat(text.substr(first + 1, second - first - 1), out.y) &&
           readFloat(text.substr(second + 1), out.z);
}

int refuse(char* message, std::size_t size, const std::string& line) {
    // A line too long for the buffer is cut and still terminated; with size 0 `message` is not
    // touched.
    if (size > 0) std::snprintf(message, size, "%s", line.c_str());
    return 0;
}

// The start values the program begins with, to tell what a start text must say.
const SceneSettings kDefaultSettings = sceneSettings;

// Unlike ==, this tells -0 from 0, which the round trip has to keep.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(const Vector3& a, const Vector3& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

// The fewest digits that strtof reads back to the same float; a whole
// number that %g would write with an exponent (-10 as -1e+01) in full.
std::string floatText(float value) {
    char text[64];
    // 1.1f fails with one digit ("1") and stops at two ("1.1"); nine digits are enough for any
    // finite float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (sameBits(std::strtof(text, nullptr), value)) break;
    }
    const char* exponent = std::strchr(text, 'e');
    // Negative exponents stay as they are, since %.0f would turn 1e-05 into 0.
    if (exponent != nullptr && std::atoi(exponent + 1) >= 0)
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    return text;
}

std::string vectorText(const Vector3& v) {
    return floatText(v.x) + "," + floatText(v.y) + "," + floatText(v.z);
}

}  // namespace

int setStartState(const char* text, char* message, std::size_t size) {
    SceneSettings s = sceneSettings;
    Given given;
    const std::string all = text != nullptr ? text : "";
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t end = all.find('&', at);
        if (end == std::string::npos) end = all.size();
        const std::string field = all.substr(at, end - at);
        // After the last field this lies past the end and stops the loop. A trailing '&' is
        // accepted, but an empty field between two is refused as unknown.
        at = end + 1;
        const std::size_t equals = field.find('=');
        const std::string name = field.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : field.substr(equals + 1);
        if (name == "position") {
            if (!readVector(value, s.setupPosition))
                return refuse(message, size, "position: three numbers X,Y,Z are allowed");
            given.position = true;
        } else if (name == "velocity") {
            if (!readVector(value, s.setupVelocity))
                return refuse(message, size, "velocity: three numbers X,Y,Z are allowed");
            given.velocity = true;
        } else if (name == "radius") {
            // The range tests run only once the number has been read; a refused value lands in the
            // copy alone.
            if (!readFloat(value, s.setupRadius) || s.setupRadius < kMinimumRadius ||
                s.setupRadius > kMaximumRadius)
                return refuse(message, size, "radius: a number from 0.01 to 2 is allowed");
            // Height against radius is judged after the loop, so radius=2&position=0,0,2 passes in
            // either order, while radius=2 alone fails against the default height of 1.1.
            given.radius = true;
        } else if (name == "material") {
            int index = -1;
            // The match is exact, capitals included.
            for (int i = 0; i < 6; ++i)
                if (value == kMaterials[i].name) index = i;
            if (index < 0)
                return refuse(message, size,
                              "material: Gummi, Alu, Blei, Platin, Kork or Holz is allowed");
            s.materialIndex = index;
            given.material = true;
        } else if (name == "slow") {
            float factor = 0.0f;
            // Powers of two are exact floats, so != is reliable here. The clock divides by this
            // factor, so 0 must not get through.
            if (!readFloat(value, factor) ||
                (factor != 1.0f && factor != 2.0f && factor != 4.0f && factor != 8.0f &&
                 factor != 16.0f))
                return refuse(message, size, "slow: 1, 2, 4, 8 or 16 is allowed");
            s.slowMotionFactor = factor;
            given.slow = true;
        } else {
            return refuse(message, size,
                          name.substr(0, 40) +
                              ": unknown field; position, velocity, radius, material and slow "
                              "are allowed");
        }
    }
    // The editor lowers the ball no further than its radius.
    if (s.setupPosition.z < s.setupRadius)
        return refuse(message, size,
                      given.position ? "position: a height Z of at least the radius is allowed"
                                     : "radius: at most the start height is allowed");
    // Worked out after all fields, volume first because the mass is made from it:
    // radius=1&material=Alu gives about 4.189 m³ and 11310 kg. Without either field both values
    // keep their bits.
    if (given.radius || given.material) {
        s.setupVolume = sphereVolume(s.setupRadius);
        s.setupMass = materialMass(s.setupVolume, s.materialIndex);
    }
    // The first write to shared state, and it must precede placeBallAtStart, which reads
    // sceneSettings. Elapsed time and the running flag carry over unchanged.
    sceneSettings = s;
    placeBallAtStart();
    return 1;
}

// Radius 0.5 and factor 4 over the defaults give "radius=0.5&slow=4". Volume and mass are left out
// because setStartState derives them.
std::string startStateText() {
    const SceneSettings& s = sceneSettings;
    const SceneSettings& d = kDefaultSettings;
    std::string text;
    auto add = [&text](const char* name, const std::string& value) {
        text += (text.empty() ? "" : "&") + std::string(name) + "=" + value;
    };
    if (!sameBits(s.setupPosition, d.setupPosition)) add("position", vectorText(s.setupPosition));
    if (!sameBits(s.setupVelocity, d.setupVelocity)) add("velocity", vectorText(s.setupVelocity));
    if (!sameBits(s.setupRadius, d.setupRadius)) add("radius", floatText(s.setupRadius));
    if (s.materialIndex != d.materialIndex && s.materialIndex >= 0 && s.materialIndex < 6) {
        const char* name = kMaterials[s.materialIndex].name;
        // The search is bounded by the array, so a name filling all eight chars would still end
        // there.
        const void* end = std::memchr(name, '\0', sizeof kMaterials[0].name);
        add("material", std::string(name, end != nullptr ? static_cast<const char*>(end) - name
                                                         : sizeof kMaterials[0].name));
    }
    if (!sameBits(s.slowMotionFactor, d.slowMotionFactor)) add("slow", floatText(s.slowMotionFactor));
    return text;
}

namespace {

struct Digest {
    std::uint64_t value = 0xcbf29ce484222325ull;

    void bytes(const void* data, std::size_t size) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // FNV-1a mixes the byte in before multiplying; the product wraps modulo 2^64.
            value ^= p[i];
            value *= 0x100000001b3ull;
        }
    }
    // Little-endian bit patterns, so that the digest is the same on every
    // build whatever its byte order.
    void word(std::uint32_t w) {
        // 0x01020304 goes in as 04, 03, 02, 01.
        const unsigned char b[4] = {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
                                    static_cast<unsigned char>(w >> 16),
                                    static_cast<unsigned char>(w >> 24)};
        bytes(b, 4);
    }
    void real(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        word(bits);
    }
    void vector(const Vector3& v) {
        real(v.x);
        real(v.y);
        real(v.z);
    }
};

}  // namespace

// The order of the calls is part of the result: moving, adding or dropping one changes every
// digest. Without a ball its values are skipped, not hashed as zeros.
std::uint64_t sceneStateDigest() {
    Digest d;
    if (ballSystem != nullptr && ballSystem->ballCount > 0 && ballSystem->balls != nullptr) {
        const Ball& ball = *ballSystem->balls[0];
        d.vector(ball.position);
        d.vector(ball.velocity);
        d.vector(ball.lastContact);
        d.real(ball.radius);
        d.real(ball.mass);
        d.real(ball.restitution);
    }
    const SceneSettings& s = sceneSettings;
    d.vector(s.setupPosition);
    d.vector(s.setupVelocity);
    d.real(s.setupRadius);
    d.real(s.setupVolume);
    d.real(s.setupMass);
    d.word(static_cast<std::uint32_t>(s.materialIndex));
    // One bit per flag, so running with wireframe gives 1 + 4 = 5.
    d.word((s.simulationRunning ? 1u : 0u) | (s.editing ? 2u : 0u) | (s.wireframe ? 4u : 0u));
    d.word(static_cast<std::uint32_t>(s.editTarget));
    d.real(s.elapsedSeconds);
    d.real(s.slowMotionFactor);
    d.real(s.cameraDistance);
    for (float f : sceneTransform.m) d.real(f);
    for (float f : lastRotation.m) d.real(f);
    for (float f : thisRotation.m) d.real(f);
    return d.value;
}
