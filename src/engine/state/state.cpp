/*
 * Keeps State's defaulted constructor and virtual destructor in one translation unit.
 */
#include "engine/state/state.h"

namespace eng {

State::State() = default;
State::~State() = default;

}  // namespace eng
