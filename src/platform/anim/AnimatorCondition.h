#pragma once
#include <cstdint>
#include <string>

namespace platform {

// A test of one parameter that a transition needs to pass.
struct AnimatorCondition {
    // If / IfNot read bools and triggers; Equals / NotEqual read ints; Greater / Less read ints and floats.
    enum class Mode : std::uint8_t { If, IfNot, Equals, NotEqual, Greater, Less };

    Mode mode = Mode::If;
    std::string parameter;
    float threshold = 0;
    int parameterIndex = -1;  // set by the controller; -1 when the parameter does not fit, and the test fails

    static AnimatorCondition If(std::string p) { return {Mode::If, std::move(p)}; }
    static AnimatorCondition IfNot(std::string p) { return {Mode::IfNot, std::move(p)}; }
    static AnimatorCondition Trigger(std::string p) { return {Mode::If, std::move(p)}; }
    static AnimatorCondition Equals(std::string p, int v) { return {Mode::Equals, std::move(p), float(v)}; }
    static AnimatorCondition NotEqual(std::string p, int v) { return {Mode::NotEqual, std::move(p), float(v)}; }
    static AnimatorCondition Greater(std::string p, float v) { return {Mode::Greater, std::move(p), v}; }
    static AnimatorCondition Less(std::string p, float v) { return {Mode::Less, std::move(p), v}; }
};

}  // namespace platform
