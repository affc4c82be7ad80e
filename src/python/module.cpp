// The extension module korvane._korvane, which the Python package korvane wraps: tables read
// in C++ with the GIL released while a batch is read, and the batch conversion.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/run_batch.h"
#include "export/export_formats.h"
#include "python/batch_conversion.h"
#include "python/python_errors.h"
#include "python/python_messages.h"
#include "python/python_table.h"
#include "python/python_values.h"

namespace py = pybind11;
using namespace korvane;

namespace {

// The factory behind _Table's constructor. The arguments are C++ values by now, so the file can be
// opened and its header read without the GIL; the lock is taken again as the function leaves, by
// return or by exception, before pybind11 touches Python objects.
std::shared_ptr<PythonTable> openPythonTable(const std::string& path, const std::optional<std::string>& codePage,
                                             bool detect, bool deleted) {
    const TableRequest request{{codePage.value_or(std::string()), detect}, deleted};
    const py::gil_scoped_release unlocked;
    return std::make_shared<PythonTable>(path, request);
}

py::dict codePageDict(const PythonTable& table) {
    const CodePageFacts& facts = table.codePage();
    // A code page of 0 means there is none and becomes None. Both arms are wrapped in py::object
    // because the conditional operator needs one common type.
    auto orNone = [](int codePage) { return codePage != 0 ? py::object(py::int_(codePage)) : py::object(py::none()); };
    py::dict dict;
    dict["stated"] = orNone(facts.stated);
    dict["chosen"] = orNone(facts.chosen);
    dict["detected"] = orNone(facts.detected);
    dict["detection_ran"] = facts.detectionRan;
    dict["used"] = orNone(facts.used);
    return dict;
}

py::list fieldTuples(const PythonTable& table) {
    py::list fields;
    for (const FieldFacts& field : table.fields())
        fields.append(py::make_tuple(field.name, field.storedType, field.size, field.decimals, field.valueKind,
                                     field.fieldType));
    return fields;
}

std::size_t checkedRows(long long rows) {
    if (rows < 0) throw RequestError(format(python_messages::kBadBatchRows, rows));
    return static_cast<std::size_t>(rows);
}

// Turns one outcome into the dict that both convert and convert_table hand out, so the keys are
// the same either way. An empty table or target path becomes None, while an empty reason or first
// problem stays an empty string.
py::dict outcomeDict(const TableOutcome& outcome) {
    py::dict result;
    result["table"] = outcome.table.empty() ? py::object(py::none()) : py::object(py::str(outcome.table));
    result["target"] = outcome.target.empty() ? py::object(py::none()) : py::object(py::str(outcome.target));
    result["result"] = tableResultName(outcome.result);
    result["reason"] = outcome.reason;
    result["records"] = outcome.records;
    result["problems"] = outcome.problems;
    result["first_problem"] = outcome.firstProblem;
    return result;
}

// Gathers the loose Python arguments into one request; a code page of None becomes the empty
// string, which ConversionRequest takes as each table's own.
ConversionRequest requestOf(std::vector<std::string> inputs, std::string output, std::string format, int jobs,
                            bool recursive, const std::optional<std::string>& codePage, bool detect, bool deleted) {
    return {std::move(inputs), std::move(output), std::move(format), jobs, recursive, codePage.value_or(std::string()),
            detect, deleted};
}

py::list convertForPython(const std::vector<std::string>& inputs, const std::string& output, const std::string& format,
                          int jobs, bool recursive, const std::optional<std::string>& codePage, bool detect,
                          bool deleted) {
    const ConversionRequest request = requestOf(inputs, output, format, jobs, recursive, codePage, detect, deleted);
    // Declared outside the block so that the outcomes outlive the unlocked stretch: the conversion
    // runs without the GIL, but the dicts below are Python objects and need it held again.
    std::vector<TableOutcome> outcomes;
    {
        const py::gil_scoped_release unlocked;
        outcomes = convertTables(request);
    }
    py::list results;
    for (const TableOutcome& outcome : outcomes) results.append(outcomeDict(outcome));
    return results;
}

}  // namespace

PYBIND11_MODULE(_korvane, module) {
    module.doc() = "Paradox and dBase tables read by Korvane's own readers.";
    importDateTimeApi();
    // Runs during the import, before any function of the module can be called, so the translator
    // finds its exception types ready.
    registerErrors(module);

    // Held by shared_ptr because a _Pass shares ownership of its table: a pass stays usable after
    // Python drops its own reference to the table.
    py::class_<PythonTable, std::shared_ptr<PythonTable>>(module, "_Table")
        .def(py::init(&openPythonTable), py::arg("path"), py::arg("codepage") = py::none(), py::arg("detect") = false,
             py::arg("deleted") = false)
        .def_property_readonly("path", &PythonTable::path)
        .def_property_readonly("kind", [](const PythonTable& table) { return pythonTableKind(table.schema().kind); })
        .def_property_readonly("version", [](const PythonTable& table) { return tableVersionCaption(table.schema()); })
        .def_property_readonly("expected_records",
                               [](const PythonTable& table) { return table.schema().expectedRecords; })
        .def_property_readonly("codepage", &codePageDict)
        .def_property_readonly("fields", &fieldTuples)
        .def_property_readonly("problems", [](PythonTable& table) { return table.problems().lines(); })
        .def_property_readonly("closed", &PythonTable::closed)
        .def("count",
             [](PythonTable& table) {
                 // Asked while the GIL is still held. The count then runs without it, since it may
                 // read the file and may wait for another thread's count; waiting with the GIL
                 // held would stall every Python thread.
                 table.requireOpen();
                 const py::gil_scoped_release unlocked;
                 return table.recordCount();
             })
        .def("close", &PythonTable::close)
        .def("pandas_arrays",
             [](const std::shared_ptr<PythonTable>& table, std::size_t part, std::size_t parts, std::size_t readers,
                py::object textNull) {
                 // Checks for a closed table and releases the GIL itself, so neither is done here.
                 // Always gives the pandas form.
                 return wholeTableArrays(table, part, parts, readers, ArrayForm::Pandas, textNull);
             },
             py::arg("part"), py::arg("parts"), py::arg("readers"), py::arg("text_null"));

    py::class_<TablePass>(module, "_Pass")
        .def(py::init([](std::shared_ptr<PythonTable> table, long long rows, std::size_t part, std::size_t parts) {
                 // The shared_ptr is moved into the pass, which keeps the table alive for as long
                 // as the pass exists.
                 return std::make_unique<TablePass>(std::move(table), checkedRows(rows), part, parts);
             }),
             py::arg("table"), py::arg("rows"), py::arg("part") = 0, py::arg("parts") = 1)
        .def_property_readonly("first_record", &TablePass::firstRecord)
        .def("next_arrays",
             [](TablePass& pass, bool pandas, py::object textNull) -> py::object {
                 // None marks the end of the pass, so that a batch is never confused with it.
                 // TablePass::next drops the GIL while it reads and holds it again on return, as
                 // batchArrays needs.
                 if (!pass.next()) return py::none();
                 return batchArrays(pass, pandas ? ArrayForm::Pandas : ArrayForm::Batch, textNull);
             },
             py::arg("pandas") = false, py::arg("text_null") = py::none())
        .def("next_records", [](TablePass& pass) -> py::object {
            // Shares its position with next_arrays: both advance the same pass, so a batch taken
            // in one form is not offered again in the other.
            if (!pass.next()) return py::none();
            return batchRecords(pass);
        });

    module.def("convert", &convertForPython, py::arg("inputs"), py::arg("output"), py::arg("format"),
               py::arg("jobs") = 0, py::arg("recursive") = false, py::arg("codepage") = py::none(),
               py::arg("detect") = false, py::arg("deleted") = false);
    module.def("planned_tables",
               [](const std::vector<std::string>& inputs, const std::string& output, const std::string& format,
                  bool recursive) {
                   // Pairs of strings reach Python as plain tuples, which can be passed to another
                   // process and given to convert_table there.
                   std::vector<std::pair<std::string, std::string>> pairs;
                   for (const PlannedTable& planned :
                        plannedTables(requestOf(inputs, output, format, 1, recursive, std::nullopt, false, false)))
                       pairs.emplace_back(planned.table, planned.target);
                   return pairs;
               },
               py::arg("inputs"), py::arg("output"), py::arg("format"), py::arg("recursive") = false);
    module.def("convert_table",
               [](const std::string& table, const std::string& target, const std::string& format,
                  const std::optional<std::string>& codePage, bool detect, bool deleted) {
                   // The target doubles as the request's output, which convertPlannedTable does
                   // not look at: it takes the path to write from the PlannedTable.
                   const ConversionRequest request = requestOf({table}, target, format, 1, false, codePage, detect, deleted);
                   TableOutcome outcome;
                   {
                       // Covers the conversion alone; outcomeDict builds Python objects and must
                       // wait until the block has ended.
                       const py::gil_scoped_release unlocked;
                       outcome = convertPlannedTable({table, target}, request);
                   }
                   return outcomeDict(outcome);
               },
               py::arg("table"), py::arg("target"), py::arg("format"), py::arg("codepage") = py::none(),
               py::arg("detect") = false, py::arg("deleted") = false);
    module.def("check_json", [](const std::string& path) {
        // The lock is back before pybind11 turns the returned std::string into a str, because the
        // guard is destroyed when the lambda returns.
        const py::gil_scoped_release unlocked;
        return checkTableJson(path);
    }, py::arg("path"));
    module.def("list_tables", &listInputTables, py::arg("path"));
    module.def("formats", [] {
        std::vector<std::string> names;
        // Names are copied into strings, which pybind11 turns into a list of str.
        for (const ExportFormatInfo& format : exportFormats()) names.emplace_back(format.name);
        return names;
    });
}
