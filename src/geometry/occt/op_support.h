#pragma once
// Small helpers shared by the modelling operations of the kernel: point conversions, the text
// of a library exception, and the mapping of a face or edge through an algorithm's history.

#include <BRepTools_History.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <exception>
#include <new>
#include <string>
#include <type_traits>

#include "cad_core/vec.h"
#include "geometry/kernel.h"
#include "geometry/occt/job_progress.h"
#include "geometry/occt/signals.h"

namespace cad {

inline Vec3 to_vec3(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
inline Vec3 to_vec3(const gp_Vec& v) { return {v.X(), v.Y(), v.Z()}; }
inline Vec3 to_vec3(const gp_Dir& d) { return {d.X(), d.Y(), d.Z()}; }
inline gp_Pnt to_pnt(const Vec3& v) { return gp_Pnt(v[0], v[1], v[2]); }
inline gp_Vec to_gp_vec(const Vec3& v) { return gp_Vec(v[0], v[1], v[2]); }

// The library's message of an exception, or its type name when it carries none.
std::string occt_failure_text(const Standard_Failure& failure);

// Where the faces and edges of `operand` went in `result` according to `history`, as
// operand_history (booleans.h) finds them, but each shape of the history looked up in the result by
// identity alone, not matched by its area and centroid: far cheaper, and the same answer wherever
// the result is the shape the algorithm made, untouched since (its faces and edges then are the
// history's own).
ShapeHistory operand_history_by_identity(const TopoDS_Shape& operand, const TopoDS_Shape& result,
                                         const Handle(BRepTools_History) & history);

// Runs library work whose own refusal text also describes a library exception: an exception
// raised inside, or a fault the library turned into one (signals.h), becomes OperationFailed with
// exactly `text`. Work for a job that was stopped
// does not start.
template <class F>
auto occt_guarded_text(const std::string& text, F&& work) -> std::invoke_result_t<F> {
    if (job_cancelled()) return std::unexpected(KernelError::stopped());
    try {
        OCC_CATCH_SIGNALS
        return work();
    } catch (const Standard_Failure& failure) {
        note_library_fault(failure, text);
        return std::unexpected(KernelError::operation_failed(text));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return std::unexpected(KernelError::operation_failed(text));
    }
}

}  // namespace cad
