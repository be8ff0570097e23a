// STEP and STL exchange. Nothing is ever written straight over the user's file: the library's
// writers, which only know how to write to a named file, write into a private scratch folder
// (mode 0700, a fresh name from mkdtemp), and the finished bytes go to the target through the
// atomic writer. Embedded STEP text is read from memory, so no file with a guessable name is
// ever created in the shared temporary folder.

#include "geometry/occt/step_stl.h"

#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "cad_core/bounded_read.h"
#include "cad_core/fatal.h"
#include "geometry/occt/exchange/step_module.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/op_support.h"
#include "geometry/occt/step_curves.h"
#include "geometry/step_text.h"
#include "platform/atomic_file.h"
#include "platform/modules.h"

namespace cad {

namespace {

// A private folder for one export's intermediate file, removed with everything in it when the
// export ends, whatever its outcome.
class ScratchFolder {
public:
    static std::expected<ScratchFolder, std::string> create() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "cad-export-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(std::generic_category().message(errno));
        return ScratchFolder(std::filesystem::path(pattern));
    }
    ScratchFolder(ScratchFolder&& other) noexcept : dir_(std::move(other.dir_)) { other.dir_.clear(); }
    ScratchFolder& operator=(ScratchFolder&&) = delete;
    ScratchFolder(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        if (dir_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path file(const char* name) const { return dir_ / name; }

private:
    explicit ScratchFolder(std::filesystem::path dir) : dir_(std::move(dir)) {}
    std::filesystem::path dir_;
};

std::string display_path(const std::filesystem::path& path) { return path.string(); }

// The STEP module beside the program (in the lib folder next to its bin folder), else where this
// build put it; loaded once, on first use.
std::expected<const step_module::Api*, std::string> load_step_module() {
    std::string errors;
    for (const std::filesystem::path& path : platform::module_candidates(KORVEX_STEP_MODULE_NAME, KORVEX_STEP_MODULE)) {
        const auto address = platform::open_module_entry(path, step_module::kEntryName);
        using Entry = const step_module::Api* (*)();
        if (address) return reinterpret_cast<Entry>(*address)();
        errors += (errors.empty() ? "" : "; ") + address.error();
    }
    return std::unexpected(errors);
}

KernelResult<const step_module::Api*> step_api() {
    static const std::expected<const step_module::Api*, std::string> api = load_step_module();
    if (!api) return std::unexpected(KernelError::io("STEP support could not be loaded: " + api.error()));
    return *api;
}

// The text of the transferred roots, or the Io error of step_read.
KernelResult<TopoDS_Shape> take_roots(step_module::Reader& reader, const std::string& label) {
    if (reader.transfer_roots() < 1) {
        return std::unexpected(KernelError::io(fmt::format("STEP import: no roots transferred from {}", label)));
    }
    TopoDS_Shape shape = reader.one_shape();
    if (shape.IsNull()) {
        return std::unexpected(KernelError::io(fmt::format("STEP import produced an empty shape from {}", label)));
    }
    return shape;
}

template <class F>
auto guarded_io(const std::string& text, F&& work) -> std::invoke_result_t<F> {
    try {
        OCC_CATCH_SIGNALS
        return work();
    } catch (const Standard_Failure&) {
        return std::unexpected(KernelError::io(text));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return std::unexpected(KernelError::io(text));
    }
}

// Whether a face lies on a surface of revolution of a closed curve (a circle or an ellipse whose
// centre is off the axis, as a half disc makes when its arc's centre sits a hair beside the axis):
// the file holds the whole closed curve turned, and a reader cannot tell which part of it the
// face is when only the axis bounds it. The sphere of radius 20 came back as one face of 10,113
// mm² around 0.03 mm³, both the sphere and the lemon inside it.
bool has_face_on_revolved_closed_curve(const TopoDS_Shape& shape) {
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        TopLoc_Location location;
        Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(f.Current()), location);
        while (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
            surface = trimmed->BasisSurface();
        const auto revolved = Handle(Geom_SurfaceOfRevolution)::DownCast(surface);
        if (revolved.IsNull()) continue;
        Handle(Geom_Curve) meridian = revolved->BasisCurve();
        while (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(meridian)) meridian = trimmed->BasisCurve();
        if (meridian->IsClosed()) return true;
    }
    return false;
}

// The shape the writer is given for a stored one, whose lines and circles the file then holds as
// lines and circles rather than B-splines; a shape with a face on a revolved closed curve goes
// as B-spline faces, each bounded to its own part of its surface; the stored shape itself when
// neither can be made.
TopoDS_Shape shape_to_write(const TopoDS_Shape& stored) {
    try {
        OCC_CATCH_SIGNALS
        if (has_face_on_revolved_closed_curve(stored)) {
            BRepBuilderAPI_NurbsConvert convert(stored, Standard_True);
            if (convert.IsDone()) return convert.Shape();
        }
        return prepared_for_step(stored);
    } catch (const Standard_Failure&) {
        return stored;
    }
}

// The stored shapes of an export handed to the library's STEP writer, in order; refused when
// there are none or one is gone. `failed` starts the texts of the library's own failures.
KernelStatus transfer_for_export(step_module::Writer& writer, StoreView& store, const std::vector<ShapeHandle>& handles,
                                 const std::string& failed) {
    if (handles.empty()) return std::unexpected(KernelError::invalid_input("no shapes to export"));
    std::vector<const TopoDS_Shape*> shapes;
    shapes.reserve(handles.size());
    for (ShapeHandle handle : handles) {
        auto stored = store.get(handle);
        if (!stored) return std::unexpected(stored.error());
        shapes.push_back(*stored);
    }
    return guarded_io(failed, [&]() -> KernelStatus {
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const int status = writer.transfer(shape_to_write(*shapes[i]));
            if (status != IFSelect_RetDone) {
                return std::unexpected(KernelError::io(
                    fmt::format("STEP transfer failed for {}: {}", handles[i].debug(), step_status_name(status))));
            }
        }
        return {};
    });
}

// The library writes what was transferred into the file of that name.
KernelStatus write_transferred(step_module::Writer& writer, const std::filesystem::path& file,
                               const std::string& failed) {
    return guarded_io(failed, [&]() -> KernelStatus {
        const int status = writer.write(file.string().c_str());
        if (status != IFSelect_RetDone) {
            return std::unexpected(KernelError::io(fmt::format("{}: {}", failed, step_status_name(status))));
        }
        return {};
    });
}

// The stored shapes written by the library's STEP writer, as the file's bytes. The locks are held
// only while the library works.
KernelResult<std::string> step_write_bytes(OcctKernel& kernel, const std::vector<ShapeHandle>& handles,
                                           const std::filesystem::path& path) {
    const std::string failed = fmt::format("STEP write failed for {}", quoted_path_text(path));
    auto& impl = OcctKernelAccess::impl(kernel);
    auto api = step_api();
    if (!api) return std::unexpected(api.error());
    PoisonGuard occt(impl.occt_lock);
    StoreView store(impl);
    const std::unique_ptr<step_module::Writer> writer((*api)->new_writer());
    if (auto transferred = transfer_for_export(*writer, store, handles, failed); !transferred)
        return std::unexpected(transferred.error());
    auto scratch = ScratchFolder::create();
    if (!scratch) return std::unexpected(KernelError::io(fmt::format("{}: {}", failed, scratch.error())));
    const std::filesystem::path staged = scratch->file("export.step");
    if (auto written = write_transferred(*writer, staged, failed); !written) return std::unexpected(written.error());
    store.release();
    occt.unlock();
    auto bytes = read_file_bounded(staged, kDocumentReadLimit);
    if (!bytes) return std::unexpected(KernelError::io(fmt::format("{}: {}", failed, bytes.error().text())));
    return std::move(*bytes);
}

std::string patch_failure_text(StepPatchFailure failure, const std::filesystem::path& path) {
    switch (failure) {
        case StepPatchFailure::NotParseable:
            return fmt::format("STEP metadata patch: {} is not a parseable STEP file", display_path(path));
        case StepPatchFailure::NumbersExhausted:
            return fmt::format("STEP metadata patch: {} has no instance numbers left for the colour records",
                               display_path(path));
    }
    fatal("unknown STEP patch failure");
}

KernelStatus write_target(std::string_view bytes, const std::filesystem::path& path, const std::string& prefix) {
    auto done = write_file_atomically(bytes, path);
    if (!done) return std::unexpected(KernelError::io(fmt::format("{}: {}", prefix, done.error().text())));
    return {};
}

}  // namespace

std::string quoted_path_text(const std::filesystem::path& path) {
    const std::string raw = path.string();
    std::string out;
    out.reserve(raw.size() + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        const auto byte = static_cast<unsigned char>(c);
        // The C1 control characters U+0080 to U+009F, written in UTF-8 as C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < raw.size()) {
            const auto next = static_cast<unsigned char>(raw[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                out += fmt::format("\\u{{{:x}}}", next);
                ++i;
                continue;
            }
        }
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\0': out += "\\0"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    out += fmt::format("\\u{{{:x}}}", byte);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
    return out;
}

std::string step_status_name(int status) {
    switch (status) {
        case 0: return "IFSelect_RetVoid";
        case 1: return "IFSelect_RetDone";
        case 2: return "IFSelect_RetError";
        case 3: return "IFSelect_RetFail";
        case 4: return "IFSelect_RetStop";
        default: return fmt::format("IFSelect_ReturnStatus({})", status);
    }
}

double stl_angular_deflection(double linear) { return std::min(0.5, std::max(0.1, 0.5 * std::sqrt(linear))); }

KernelResult<TopoDS_Shape> step_read(const std::filesystem::path& path) {
    const std::string quoted = quoted_path_text(path);
    return guarded_io(fmt::format("STEP read failed for {}", quoted), [&]() -> KernelResult<TopoDS_Shape> {
        auto api = step_api();
        if (!api) return std::unexpected(api.error());
        const std::unique_ptr<step_module::Reader> reader((*api)->new_reader());
        const int status = reader->read_file(path.string().c_str());
        if (status != IFSelect_RetDone) {
            return std::unexpected(
                KernelError::io(fmt::format("STEP read failed for {}: {}", quoted, step_status_name(status))));
        }
        return take_roots(*reader, quoted);
    });
}

KernelResult<TopoDS_Shape> step_read_text(std::string_view text, const std::string& label) {
    return guarded_io(fmt::format("STEP read failed for {}", label), [&]() -> KernelResult<TopoDS_Shape> {
        std::istringstream stream{std::string(text)};
        auto api = step_api();
        if (!api) return std::unexpected(api.error());
        const std::unique_ptr<step_module::Reader> reader((*api)->new_reader());
        const int status = reader->read_stream("embedded.step", stream);
        if (status != IFSelect_RetDone) {
            return std::unexpected(
                KernelError::io(fmt::format("STEP read failed for {}: {}", label, step_status_name(status))));
        }
        return take_roots(*reader, label);
    });
}

KernelStatus step_write(OcctKernel& kernel, const std::vector<ShapeHandle>& handles,
                        const std::filesystem::path& path) {
    const std::string quoted = quoted_path_text(path);
    const std::string failed = fmt::format("STEP write failed for {}", quoted);
    if (!atomic_write_by_name_available()) {
        auto bytes = step_write_bytes(kernel, handles, path);
        if (!bytes) return std::unexpected(bytes.error());
        return write_target(*bytes, path, failed);
    }
    // The library writes the file straight into the atomic save's temporary beside the target,
    // so the text is written once and never read back. The shapes are transferred before the
    // temporary is made, and the transferred model is freed while the file reaches the device.
    auto api = step_api();
    if (!api) return std::unexpected(api.error());
    auto& impl = OcctKernelAccess::impl(kernel);
    PoisonGuard occt(impl.occt_lock);
    StoreView store(impl);
    std::unique_ptr<step_module::Writer> writer((*api)->new_writer());
    KernelStatus transferred = {};
    KernelStatus library = {};
    auto saved = write_file_atomically_by(
        path,
        [&](const std::filesystem::path& temporary) {
            library = write_transferred(*writer, temporary, failed);
            // The flush and the rename need no library lock.
            store.release();
            occt.unlock();
            return library.has_value();
        },
        AlongsideSave{.prepare =
                          [&] {
                              transferred = transfer_for_export(*writer, store, handles, failed);
                              return transferred.has_value();
                          },
                      .while_flushing = [&] { writer.reset(); }});
    if (!transferred) return transferred;
    if (!library) return library;
    if (!saved) return std::unexpected(KernelError::io(fmt::format("{}: {}", failed, saved.error().text())));
    return {};
}

KernelResult<std::vector<ShapeHandle>> OcctKernel::import_step(const std::filesystem::path& path) {
    PoisonGuard occt(impl_->occt_lock);
    auto shape = step_read(path);
    if (!shape) return std::unexpected(shape.error());
    return std::vector<ShapeHandle>{OcctKernelAccess::insert_shape(*this, std::move(*shape))};
}

KernelResult<std::vector<ShapeHandle>> OcctKernel::import_step_bodies(const std::filesystem::path& path) {
    PoisonGuard occt(impl_->occt_lock);
    auto shape = step_read(path);
    if (!shape) return std::unexpected(shape.error());
    TopTools_IndexedMapOfShape solids;
    TopExp::MapShapes(*shape, TopAbs_SOLID, solids);
    std::vector<ShapeHandle> handles;
    if (solids.Extent() > 1) {
        handles.reserve(static_cast<std::size_t>(solids.Extent()));
        for (int i = 1; i <= solids.Extent(); ++i) handles.push_back(OcctKernelAccess::insert_shape(*this, solids(i)));
    } else {
        handles.push_back(OcctKernelAccess::insert_shape(*this, std::move(*shape)));
    }
    return handles;
}

KernelResult<std::vector<ShapeHandle>> OcctKernel::import_step_text(std::string_view step_text) {
    PoisonGuard occt(impl_->occt_lock);
    auto shape = step_read_text(step_text, "embedded STEP text");
    if (!shape) return std::unexpected(shape.error());
    return std::vector<ShapeHandle>{OcctKernelAccess::insert_shape(*this, std::move(*shape))};
}

KernelStatus OcctKernel::export_step(const std::vector<ShapeHandle>& shapes, const std::filesystem::path& path) {
    return step_write(*this, shapes, path);
}

KernelStatus OcctKernel::export_step_with_metadata(const std::vector<StepExportBody>& bodies,
                                                   const std::filesystem::path& path) {
    std::vector<ShapeHandle> handles;
    handles.reserve(bodies.size());
    for (const auto& body : bodies) handles.push_back(body.handle);
    if (!step_bodies_have_metadata(bodies)) return step_write(*this, handles, path);
    // The names and colours go into the text before anything reaches the target, so the target
    // never holds the unpatched file.
    auto bytes = step_write_bytes(*this, handles, path);
    if (!bytes) return std::unexpected(bytes.error());
    auto text = utf8_check_input(path, std::move(*bytes));
    if (!text) {
        return std::unexpected(KernelError::io(
            fmt::format("STEP metadata patch: read {} failed: {}", display_path(path), text.error().text())));
    }
    auto patched = patch_step_text_for_bodies(std::move(*text), bodies);
    if (!patched) return std::unexpected(KernelError::io(patch_failure_text(patched.error(), path)));
    return write_target(*patched, path, fmt::format("STEP metadata patch: write {}", display_path(path)));
}

KernelResult<StepImport> OcctKernel::import_step_with_metadata(const std::filesystem::path& path) {
    auto handles = import_step(path);
    if (!handles) return std::unexpected(handles.error());
    StepImport result;
    result.handles = std::move(*handles);
    // Missing or unreadable names and colours never fail the import.
    if (auto text = read_text_file_bounded(path, kDocumentReadLimit)) {
        StepMetadata metadata = read_step_metadata_from_text(std::move(*text));
        result.name = std::move(metadata.name);
        result.colour = metadata.colour;
    }
    return result;
}

KernelStatus OcctKernel::export_stl(ShapeHandle shape, const std::filesystem::path& path, double deflection) {
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    auto stored = store.get(shape);
    if (!stored) return std::unexpected(stored.error());
    const double linear = deflection > 0.0 ? deflection : 0.1;
    const double angular = stl_angular_deflection(linear);
    const std::string failed = fmt::format("failed to write STL to {}", quoted_path_text(path));
    auto scratch = ScratchFolder::create();
    if (!scratch) return std::unexpected(KernelError::io(failed));
    const std::filesystem::path staged = scratch->file("export.stl");
    auto meshed = occt_guarded_text("STL export: meshing failed", [&]() -> KernelStatus {
        BRepMesh_IncrementalMesh mesher(**stored, linear, Standard_False, angular, Standard_False);
        if (!mesher.IsDone()) return std::unexpected(KernelError::operation_failed("STL export: meshing failed"));
        return {};
    });
    if (!meshed) return meshed;
    auto written = guarded_io(failed, [&]() -> KernelStatus {
        StlAPI_Writer writer;
        if (!writer.Write(**stored, staged.string().c_str())) return std::unexpected(KernelError::io(failed));
        return {};
    });
    if (!written) return written;
    store.release();
    occt.unlock();
    auto bytes = read_file_bounded(staged, kDocumentReadLimit);
    if (!bytes) return std::unexpected(KernelError::io(failed));
    return write_target(*bytes, path, failed);
}

}  // namespace cad
