#include "python/python_values.h"

#include <datetime.h>

#include <charconv>
#include <cmath>
#include <system_error>

#include "common/error_sink.h"
#include "common/exception.h"
#include "export/record_columns.h"
#include "python/python_messages.h"

namespace korvane {
namespace py = pybind11;
namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
// 1970-01-01 as a day count from 1899-12-30, and the most days whose milliseconds fit 64 bits.
constexpr std::int64_t kUnixEpochDay = 25569;
constexpr double kMostWholeDays = 1e11;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t millisecondsOfDay(const TimeParts& time) {
    return ((std::int64_t{time.hour} * 60 + time.minute) * 60 + time.second) * 1000 + time.millisecond;
}

py::object made(PyObject* object) {
    if (object == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(object);
}

py::object outOfRange(DateTime value, PythonKind kind, const PythonColumn& column, std::size_t recordNumber,
                      ErrorSink& errors) {
    PyErr_Clear();
    std::string text;
    appendIsoValue(text, kind == PythonKind::Date   ? ValueKind::Date
                         : kind == PythonKind::Time ? ValueKind::Time
                                                    : ValueKind::DateTime,
                   value);
    errors.report(ExceptionSender::of(python_messages::kValueSender),
                  format(python_messages::kValueOutOfRange, column.name.c_str(), recordNumber, text.c_str()));
    return py::none();
}

}  // namespace

void importDateTimeApi() {
    PyDateTime_IMPORT;
    if (PyDateTimeAPI == nullptr) throw py::error_already_set();
}

py::object pythonText(std::string_view utf8) {
    PyObject* text = PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace");
    return made(text);
}

py::object pythonBytes(std::string_view bytes) {
    return made(PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size())));
}

py::object pythonDecimal(double value, int decimals) {
    // Kept for the process's life: a Python object must not be released after the interpreter ends.
    static py::object* const decimalType = new py::object(py::module_::import("decimal").attr("Decimal"));
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return (*decimalType)(py::float_(value));
    return (*decimalType)(py::str(text, static_cast<std::size_t>(result.ptr - text)));
}

py::object pythonDateTime(DateTime value, PythonKind kind, const PythonColumn& column, std::size_t recordNumber,
                          ErrorSink& errors) {
    const DateParts date = decodeDate(value);
    const TimeParts time = decodeTime(value);
    PyObject* object = nullptr;
    switch (kind) {
        case PythonKind::Date:
            object = PyDate_FromDate(date.year, date.month, date.day);
            break;
        case PythonKind::Time:
            object = PyTime_FromTime(time.hour, time.minute, time.second, time.millisecond * 1000);
            break;
        default:
            object = PyDateTime_FromDateAndTime(date.year, date.month, date.day, time.hour, time.minute, time.second,
                                                time.millisecond * 1000);
    }
    if (object == nullptr) return outOfRange(value, kind, column, recordNumber, errors);
    return py::reinterpret_steal<py::object>(object);
}

std::int64_t unixMilliseconds(DateTime value, PythonKind kind) {
    // A date is a whole number of days from 1899-12-30, which the calendar parts give alike.
    if (kind == PythonKind::Date && value == std::floor(value) && std::fabs(value) < kMostWholeDays)
        return (static_cast<std::int64_t>(value) - kUnixEpochDay) * kMillisecondsPerDay;
    const TimeParts time = decodeTime(value);
    if (kind == PythonKind::Time) return millisecondsOfDay(time);
    const DateParts date = decodeDate(value);
    const std::int64_t day = daysFromCivil(date.year, date.month, date.day) * kMillisecondsPerDay;
    return kind == PythonKind::Date ? day : day + millisecondsOfDay(time);
}

}  // namespace korvane
