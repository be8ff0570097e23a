#pragma once
// The small arithmetic language of global variables, configuration overrides and dimension
// equations: tokenizer, parser, expression tree, evaluator and the dependency-ordered evaluation
// of a named set of equations, with the error texts users see.

#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "document/box.h"

namespace cad {

struct Token {
    // The variant names are also the printed forms in "unexpected token {}".
    enum class Kind { Number, Ident, Plus, Minus, Star, Slash, LParen, RParen };
    Kind kind = Kind::Number;
    double number = 0;  // Number
    std::string ident;  // Ident
};
std::string_view token_kind_name(Token::Kind kind);

struct Expr {
    struct Number {
        double value = 0;
    };
    struct Variable {
        std::string name;
    };
    struct Negate {
        Box<Expr> child;
    };
    struct Add {
        Box<Expr> left, right;
    };
    struct Subtract {
        Box<Expr> left, right;
    };
    struct Multiply {
        Box<Expr> left, right;
    };
    struct Divide {
        Box<Expr> left, right;
    };
    std::variant<Number, Variable, Negate, Add, Subtract, Multiply, Divide> node;
};

// Name to value, in byte order of the UTF-8 names.
using EquationValues = std::map<std::string, double>;
// Name to expression text.
using EquationSet = std::map<std::string, std::string>;

struct EquationError {
    enum class Kind { Parse, UndefinedVariable, DivisionByZero, CircularReference };
    Kind kind = Kind::Parse;
    // The parse message, or the undefined name (or sentence) of UndefinedVariable.
    std::string text;
    // The equations of a circular reference, ascending.
    std::vector<std::string> names;

    static EquationError parse(std::string message) { return {Kind::Parse, std::move(message), {}}; }
    static EquationError undefined_variable(std::string name) { return {Kind::UndefinedVariable, std::move(name), {}}; }
    static EquationError division_by_zero() { return {Kind::DivisionByZero, {}, {}}; }
    static EquationError circular_reference(std::vector<std::string> names) {
        return {Kind::CircularReference, {}, std::move(names)};
    }
    friend bool operator==(const EquationError&, const EquationError&) = default;
};

// "parse error: {}", "undefined variable '{}'", "division by zero", "circular reference among: {}".
std::string equation_error_display(const EquationError& error);

// Trees taller than this (a long chain of operators counts as well as nested parentheses) are
// refused, so that a text from a file cannot exhaust the stack of the parser, the evaluator, a
// copy or the destruction of the tree.
inline constexpr std::size_t kMaxExpressionDepth = 1000;

std::expected<std::vector<Token>, EquationError> tokenize_equation(std::string_view text);
std::expected<Expr, EquationError> parse_equation(std::string_view text);
std::expected<double, EquationError> eval_expression(const Expr& expr, const EquationValues& values);
std::set<std::string> expression_variables(const Expr& expr);
void collect_variables(const Expr& expr, std::set<std::string>& into);
std::expected<EquationValues, EquationError> evaluate_equations(const EquationSet& equations);
// Every equation that evaluates, each on its own: one that fails is left out with the equations
// built on it, and the others keep their values. `error` is the failure `evaluate_equations` gives.
struct EachEquation {
    EquationValues values;
    std::optional<EquationError> error;
};
EachEquation evaluate_each_equation(const EquationSet& equations);

}  // namespace cad
