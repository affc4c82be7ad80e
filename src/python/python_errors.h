#pragma once

#include <string>

#include "common/exception.h"

namespace korvane {

// An argument the module cannot act on (a code page that names no codec, an unknown export
// format, a batch of no records): korvane.RequestError, also a ValueError, in Python.
class RequestError : public Exception {
public:
    explicit RequestError(const std::string& message) : Exception(message, "ERequestError") {}
};

}  // namespace korvane

namespace pybind11 {
class module_;
}

namespace korvane {

// Adds korvane.Error and its subclasses to the module, and turns the program's exceptions
// into them, with the program's messages:
//   Error
//     TableError       a table that cannot be read (wrong file, damaged header, a read that ends early)
//       ParadoxError   raised by the Paradox reader
//       DbaseError     raised by the dBase reader
//     RequestError     an argument the module cannot act on (also a ValueError)
// Out of memory is MemoryError.
void registerErrors(pybind11::module_& module);

}  // namespace korvane
