#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "python/table_facts.h"

namespace korvane {

class ErrorSink;

// One column of a batch as Python reads it: its field, kind and the decimals of a
// fixed-point number.
struct PythonColumn {
    std::string name;
    PythonKind kind = PythonKind::Text;
    int decimals = 0;
};

// Makes Python's datetime types usable here; once, when the module is imported.
void importDateTimeApi();

// The values of one record's field as Python objects. A date or time outside what Python's
// datetime holds (years 1 to 9999) is None, and the problem is reported to errors.
pybind11::object pythonText(std::string_view utf8);
pybind11::object pythonBytes(std::string_view bytes);
pybind11::object pythonDecimal(double value, int decimals);
pybind11::object pythonDateTime(DateTime value, PythonKind kind, const PythonColumn& column, std::size_t recordNumber,
                                ErrorSink& errors);

// Milliseconds since 1970-01-01 of a date-time, for NumPy's datetime64[ms]; the same
// calendar parts as the data exports' ISO texts.
std::int64_t unixMilliseconds(DateTime value, PythonKind kind);

}  // namespace korvane
