/*
 * Maps the program's C++ exceptions to a family of Python exception types. registerErrors makes
 * the types once, base before subclass, and stores them where the translator can reach them. From
 * then on an exception leaving a bound function passes through that translator, which picks the
 * Python type by the C++ class and keeps the message.
 */
#include "python/python_errors.h"

#include <pybind11/pybind11.h>

#include <new>

#include "dbase/dbf_errors.h"
#include "paradox/paradox_error.h"

namespace korvane {
namespace py = pybind11;
namespace {

// Raw pointers, so that no destructor touches Python objects after the interpreter has shut down.
struct PythonErrors {
    PyObject* error = nullptr;
    PyObject* table = nullptr;
    PyObject* paradox = nullptr;
    PyObject* dbase = nullptr;
    PyObject* request = nullptr;
};

// Made once, when the module is imported, and kept for the process's life.
PythonErrors& pythonErrors() {
    static PythonErrors errors;
    return errors;
}

PyObject* newError(py::module_& module, const char* name, PyObject* bases, const char* doc) {
    const std::string qualified = std::string("korvane.") + name;
    PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, bases, nullptr);
    // A null type means Python has already set an error, which error_already_set carries on.
    if (type == nullptr) throw py::error_already_set();
    Py_INCREF(type);
    module.add_object(name, py::handle(type));
    return type;
}

// The first match wins, and whatever matches none of the named classes counts as a plain
// TableError.
PyObject* errorTypeOf(const Exception& e) {
    const PythonErrors& errors = pythonErrors();
    if (dynamic_cast<const RequestError*>(&e)) return errors.request;
    if (dynamic_cast<const ParadoxError*>(&e) || dynamic_cast<const ParadoxFileOpenError*>(&e)) return errors.paradox;
    if (dynamic_cast<const DbfError*>(&e) || dynamic_cast<const SilentAbort*>(&e) ||
        dynamic_cast<const FileOpenError*>(&e) || dynamic_cast<const ReadError*>(&e) ||
        dynamic_cast<const DatabaseError*>(&e) || dynamic_cast<const InvalidCastError*>(&e))
        return errors.dbase;
    return errors.table;
}

}  // namespace

void registerErrors(py::module_& module) {
    PythonErrors& errors = pythonErrors();
    errors.error = newError(module, "Error", PyExc_Exception, "Every error of korvane.");
    errors.table = newError(module, "TableError", errors.error, "A table that cannot be read.");
    errors.paradox = newError(module, "ParadoxError", errors.table, "A Paradox table that cannot be read.");
    errors.dbase = newError(module, "DbaseError", errors.table, "A dBase, FoxPro or Clipper table that cannot be read.");
    // Two bases, so that Python code can catch it as ValueError too.
    const py::tuple requestBases = py::make_tuple(py::handle(errors.error), py::handle(PyExc_ValueError));
    errors.request = newError(module, "RequestError", requestBases.ptr(), "An argument korvane cannot act on.");

    // pybind11 takes a plain function pointer here, so the lambda captures nothing and goes
    // through pythonErrors().
    py::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const Exception& e) {
            PyErr_SetString(errorTypeOf(e), e.what());
        } catch (const std::bad_alloc&) {
            PyErr_NoMemory();
        } catch (const py::error_already_set&) {
            // Rethrown so that pybind11's own translator deals with it. These clauses must stand
            // before std::exception, from which these types derive.
            throw;
        } catch (const py::builtin_exception&) {
            throw;
        } catch (const std::exception& e) {
            // Standard exceptions land here too: a std::out_of_range becomes korvane.Error, not
            // pybind11's usual IndexError.
            PyErr_SetString(pythonErrors().error, e.what());
        }
    });
}

}  // namespace korvane
