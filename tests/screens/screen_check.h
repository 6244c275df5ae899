#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Reads the script driver's dump of one moment and says what a child could not reach: a control
// (an object a screen reacts to) that leaves the 800 x 480 stage, and, at rest, one whose centre
// lies under a decoration, an object drawn above it that takes no touches itself.
namespace screen_check {

// One line per fault, each naming the screen and the object; empty when the moment is sound.
std::vector<std::string> check(const nlohmann::json& dump, bool atRest);

// The dumps a scenario script writes (`dump FILE` lines), in order.
std::vector<std::string> dumpsOf(const std::string& script);

}  // namespace screen_check
