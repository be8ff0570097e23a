#pragma once
// The core error of the layers above the kernel: a plain value with a display text for the user
// and a debug text, naming the variant, for logs.

#include <string>
#include <system_error>
#include <variant>

#include "cad_core/ids.h"

namespace cad {

// An operating-system input/output failure: the error code and the system's message.
struct IoError {
    std::error_code code;
    std::string message;

    static IoError from_errno(int err);
    static IoError from_code(std::error_code ec);
    friend bool operator==(const IoError&, const IoError&) = default;
};

class CadError {
public:
    enum class Kind { Kernel, Solver, Feature, DanglingReference, Io, Serialization, Other };

    static CadError kernel(std::string text) { return CadError(Kind::Kernel, std::move(text)); }
    static CadError solver(std::string text) { return CadError(Kind::Solver, std::move(text)); }
    static CadError feature(FeatureId feature, std::string message) {
        CadError e(Kind::Feature, std::move(message));
        e.feature_ = feature;
        return e;
    }
    static CadError dangling_reference(std::string text) { return CadError(Kind::DanglingReference, std::move(text)); }
    static CadError io(IoError error) {
        CadError e(Kind::Io, error.message);
        e.io_ = error.code;
        return e;
    }
    static CadError io_errno(int err) { return io(IoError::from_errno(err)); }
    static CadError serialization(std::string text) { return CadError(Kind::Serialization, std::move(text)); }
    static CadError other(std::string text) { return CadError(Kind::Other, std::move(text)); }

    Kind kind() const { return kind_; }
    // The payload text: the message of Feature, the system message of Io, the text otherwise.
    const std::string& text() const { return text_; }
    const FeatureId& feature_id() const { return feature_; }
    const std::error_code& io_code() const { return io_; }

    // "geometry kernel: {}", "sketch solver: {}", "feature FeatureId(3f2a9c1e) failed: {}",
    // "reference could not be resolved: {}", "io: {}", "serialization: {}", or the text alone.
    std::string to_string() const;

    friend bool operator==(const CadError&, const CadError&) = default;

private:
    CadError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
    Kind kind_;
    std::string text_;
    FeatureId feature_{};
    std::error_code io_{};
};

}  // namespace cad
