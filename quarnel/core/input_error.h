#pragma once
// The failure kind that carries a message meant for the user as it stands.
// Panels show its message alone; every other exception is shown after "Error: ".
#include <stdexcept>
#include <string>

namespace physics {

class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace physics
