/*
 * Turns equation text into numbers in three stages: text to tokens, tokens to an expression tree,
 * tree to a value looked up against named values. For a set of equations it parses every text
 * first, links each equation to the others it names, then evaluates them so that an equation comes
 * after those it uses. Failures travel back as EquationError values and no stage carries on from a
 * broken result. The height limit enforced while parsing is what keeps the recursive functions
 * over the tree within bounds.
 */
#include "document/equations.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <limits>

#include "cad_core/unicode.h"

namespace cad {

namespace {

EquationError parse_error(std::string message) { return EquationError::parse(std::move(message)); }

bool is(const Token& t, Token::Kind kind) { return t.kind == kind; }

// A parsed subtree with its height, so that the height of the whole tree stays bounded.
struct Node {
    Expr expr;
    std::size_t height = 1;
};

// Recursive descent with one method per precedence level: sum calls product, product calls unary,
// unary calls primary, and primary returns to sum inside parentheses. `pos_` moves only forward,
// and an error ends the whole parse.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    std::expected<Expr, EquationError> parse() {
        auto e = sum();
        if (!e) return std::unexpected(e.error());
        // A complete expression may end before the tokens do: "1 2" stops after the 1 and is
        // refused here.
        if (pos_ < tokens_.size()) return std::unexpected(parse_error("unexpected trailing input"));
        return std::move(e->expr);
    }

private:
    using Result = std::expected<Node, EquationError>;

    static Result too_deep() { return std::unexpected(parse_error("expression is nested too deeply")); }

    // A leaf has height 1 and each operator adds one to its taller side, so 1+2+3 has height 3. A
    // flat chain leans left and grows with each operand: 1000 operands just fit, and 1001 are
    // refused.
    template <class Op>
    static Result join(Node left, Node right) {
        std::size_t height = std::max(left.height, right.height) + 1;
        if (height > kMaxExpressionDepth) return too_deep();
        return Node{Expr{Op{std::move(left.expr), std::move(right.expr)}}, height};
    }

    // Folding each new operand into `left` makes the operators group from the left: 8-3-2 becomes
    // (8-3)-2, which is 3.
    Result sum() {
        auto left = product();
        if (!left) return left;
        while (pos_ < tokens_.size() &&
               (is(tokens_[pos_], Token::Kind::Plus) || is(tokens_[pos_], Token::Kind::Minus))) {
            bool plus = is(tokens_[pos_++], Token::Kind::Plus);
            auto right = product();
            if (!right) return right;
            left = plus ? join<Expr::Add>(std::move(*left), std::move(*right))
                        : join<Expr::Subtract>(std::move(*left), std::move(*right));
            if (!left) return left;
        }
        return left;
    }

    // Its operands come from unary, so a sign binds tighter than * or /: -2*3 is (-2)*3, and 2*-3
    // is accepted.
    Result product() {
        auto left = unary();
        if (!left) return left;
        while (pos_ < tokens_.size() &&
               (is(tokens_[pos_], Token::Kind::Star) || is(tokens_[pos_], Token::Kind::Slash))) {
            bool star = is(tokens_[pos_++], Token::Kind::Star);
            auto right = unary();
            if (!right) return right;
            left = star ? join<Expr::Multiply>(std::move(*left), std::move(*right))
                        : join<Expr::Divide>(std::move(*left), std::move(*right));
            if (!left) return left;
        }
        return left;
    }

    Result unary() {
        if (pos_ >= tokens_.size()) return std::unexpected(parse_error("unexpected end of expression"));
        if (is(tokens_[pos_], Token::Kind::Plus) || is(tokens_[pos_], Token::Kind::Minus)) {
            bool minus = is(tokens_[pos_++], Token::Kind::Minus);
            // This count is needed besides the tree height, which is known only once the recursion
            // returns. A run of plus signs adds no height at all, yet each one is another call.
            if (++nesting_ > kMaxExpressionDepth) return too_deep();
            auto inner = unary();
            --nesting_;
            // A leading plus leaves no node in the tree; only a minus wraps its operand.
            if (!inner || !minus) return inner;
            if (inner->height + 1 > kMaxExpressionDepth) return too_deep();
            return Node{Expr{Expr::Negate{std::move(inner->expr)}}, inner->height + 1};
        }
        return primary();
    }

    Result primary() {
        if (pos_ >= tokens_.size()) return std::unexpected(parse_error("unexpected end of expression"));
        const Token& t = tokens_[pos_];
        if (is(t, Token::Kind::Number)) {
            ++pos_;
            return Node{Expr{Expr::Number{t.number}}};
        }
        if (is(t, Token::Kind::Ident)) {
            ++pos_;
            return Node{Expr{Expr::Variable{t.ident}}};
        }
        if (is(t, Token::Kind::LParen)) {
            ++pos_;
            if (++nesting_ > kMaxExpressionDepth) return too_deep();
            auto inner = sum();
            // Lowered as soon as the inner expression returns, so that groups side by side, as in
            // (1)+(2), do not add up.
            --nesting_;
            if (!inner) return inner;
            if (pos_ >= tokens_.size() || !is(tokens_[pos_], Token::Kind::RParen))
                return std::unexpected(parse_error("expected ')'"));
            ++pos_;
            return inner;
        }
        // Star, Slash or RParen where an operand belongs.
        return std::unexpected(parse_error("unexpected token " + std::string(token_kind_name(t.kind))));
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    // Open parentheses and unary operators: bounds the parser's own recursion.
    std::size_t nesting_ = 0;
};

}  // namespace

std::string_view token_kind_name(Token::Kind kind) {
    // Indexed by the enum's value, so the order here must match the order of Token::Kind.
    static constexpr std::string_view names[] = {"Number", "Ident", "Plus",   "Minus",
                                                 "Star",   "Slash", "LParen", "RParen"};
    return names[static_cast<std::size_t>(kind)];
}

std::string equation_error_display(const EquationError& error) {
    switch (error.kind) {
        case EquationError::Kind::Parse: return "parse error: " + error.text;
        case EquationError::Kind::UndefinedVariable: return "undefined variable '" + error.text + "'";
        case EquationError::Kind::DivisionByZero: return "division by zero";
        case EquationError::Kind::CircularReference: {
            std::string joined;
            for (std::size_t i = 0; i < error.names.size(); ++i) joined += (i ? ", " : "") + error.names[i];
            return "circular reference among: " + joined;
        }
    }
    return {};
}

std::expected<std::vector<Token>, EquationError> tokenize_equation(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t start = pos;
        // Decoding moves `pos` past the character, which is why the branches for spaces and
        // operators can simply continue.
        auto c = decode_utf8(text, pos);
        if (!c) return std::unexpected(parse_error("unexpected character '\xEF\xBF\xBD'"));
        char32_t ch = *c;
        if (is_unicode_whitespace(ch)) continue;
        switch (ch) {
            case '(': tokens.push_back({Token::Kind::LParen, 0, {}}); continue;
            case ')': tokens.push_back({Token::Kind::RParen, 0, {}}); continue;
            case '*': tokens.push_back({Token::Kind::Star, 0, {}}); continue;
            case '+': tokens.push_back({Token::Kind::Plus, 0, {}}); continue;
            case '-': tokens.push_back({Token::Kind::Minus, 0, {}}); continue;
            case '/': tokens.push_back({Token::Kind::Slash, 0, {}}); continue;
            default: break;
        }
        if ((ch >= '0' && ch <= '9') || ch == '.') {
            bool seen_point = ch == '.';
            // A digit or point is one byte long, so from here the run can be scanned by bytes.
            pos = start + 1;
            while (pos < text.size()) {
                char d = text[pos];
                if (d >= '0' && d <= '9') {
                    ++pos;
                } else if (d == '.' && !seen_point) {
                    // A second point ends the number: "1.2.3" gives the tokens 1.2 and .3, which
                    // the parser then refuses as trailing input.
                    seen_point = true;
                    ++pos;
                } else {
                    break;
                }
            }
            std::string_view run = text.substr(start, pos - start);
            // from_chars rejects "5." and ".5" forms in some libraries; normalise them first.
            std::string normal(run);
            if (normal.front() == '.') normal.insert(normal.begin(), '0');
            if (normal.back() == '.') normal.push_back('0');
            double value = 0;
            auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value);
            // A lone point must be tested by its original text, since the steps above have turned
            // it into "0.0", which converts without error.
            if (run == "." || res.ec == std::errc::invalid_argument) {
                std::string message = "invalid number '" + std::string(run) + "'";
                return std::unexpected(parse_error(std::move(message)));
            }
            if (res.ec == std::errc::result_out_of_range) {
                // from_chars leaves the value alone when it does not fit: a run too large is
                // infinite, one too small is zero, as the ordinary decimal conversion rounds them.
                bool whole_part = normal.find_first_not_of('0') < normal.find('.');
                // A non-zero digit before the point means the run was too large. Without a point,
                // find returns npos, which is greater than any digit's position, so a long whole
                // number also becomes infinity.
                value = whole_part ? std::numeric_limits<double>::infinity() : 0.0;
            }
            tokens.push_back({Token::Kind::Number, value, {}});
            continue;
        }
        if (is_unicode_alphabetic(ch) || ch == '_') {
            while (pos < text.size()) {
                std::size_t next = pos;
                auto d = decode_utf8(text, next);
                // Bytes that do not decode end the name here and are reported on the next pass of
                // the outer loop.
                if (!d || !(is_unicode_alphabetic(*d) || is_unicode_numeric(*d) || *d == '_')) break;
                pos = next;
            }
            tokens.push_back({Token::Kind::Ident, 0, std::string(text.substr(start, pos - start))});
            continue;
        }
        return std::unexpected(
            parse_error("unexpected character '" + std::string(text.substr(start, pos - start)) + "'"));
    }
    // Reached for text of nothing but whitespace as well as for empty text.
    if (tokens.empty()) return std::unexpected(parse_error("empty expression"));
    return tokens;
}

std::expected<Expr, EquationError> parse_equation(std::string_view text) {
    auto tokens = tokenize_equation(text);
    if (!tokens) return std::unexpected(tokens.error());
    return Parser(std::move(*tokens)).parse();
}

// Recurses over the tree and passes up the first error met. Overflow is not an error: the result
// is then infinity, as floating-point arithmetic gives it.
std::expected<double, EquationError> eval_expression(const Expr& expr, const EquationValues& values) {
    using R = std::expected<double, EquationError>;
    return std::visit(
        [&](const auto& n) -> R {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, Expr::Number>) {
                return n.value;
            } else if constexpr (std::is_same_v<T, Expr::Variable>) {
                auto it = values.find(n.name);
                if (it == values.end()) return std::unexpected(EquationError::undefined_variable(n.name));
                return it->second;
            } else if constexpr (std::is_same_v<T, Expr::Negate>) {
                auto v = eval_expression(*n.child, values);
                if (!v) return v;
                return -*v;
            } else if constexpr (std::is_same_v<T, Expr::Divide>) {
                // The divisor first: x / 0 is a division by zero even when x is undefined.
                auto d = eval_expression(*n.right, values);
                if (!d) return d;
                // Negative zero compares equal to 0.0, so it is refused too.
                if (*d == 0.0) return std::unexpected(EquationError::division_by_zero());
                auto v = eval_expression(*n.left, values);
                if (!v) return v;
                return *v / *d;
            } else {
                auto a = eval_expression(*n.left, values);
                if (!a) return a;
                auto b = eval_expression(*n.right, values);
                if (!b) return b;
                if constexpr (std::is_same_v<T, Expr::Add>) return *a + *b;
                else if constexpr (std::is_same_v<T, Expr::Subtract>) return *a - *b;
                else return *a * *b;
            }
        },
        expr.node);
}

void collect_variables(const Expr& expr, std::set<std::string>& into) {
    std::visit(
        [&](const auto& n) {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, Expr::Variable>) {
                into.insert(n.name);
            } else if constexpr (std::is_same_v<T, Expr::Negate>) {
                // The last branch takes any remaining node to have `left` and `right`; a new kind
                // of node without them needs a branch of its own.
                collect_variables(*n.child, into);
            } else if constexpr (!std::is_same_v<T, Expr::Number>) {
                collect_variables(*n.left, into);
                collect_variables(*n.right, into);
            }
        },
        expr.node);
}

std::set<std::string> expression_variables(const Expr& expr) {
    std::set<std::string> out;
    collect_variables(expr, out);
    return out;
}

namespace {

// The equations' values in dependency order, and the first failure met. When `keep_going`, a
// failure leaves out its own equation and those built on it and the rest are still evaluated; the
// first failure is the one a stop at it would report.
EachEquation evaluate_in_order(const EquationSet& equations, bool keep_going) {
    EachEquation out;
    // Records only the first error, and returns true when the caller should stop at once.
    auto fail = [&](EquationError error) {
        if (!out.error) out.error = std::move(error);
        return !keep_going;
    };
    std::map<std::string, Expr> trees;
    for (const auto& [name, text] : equations) {
        auto parsed = parse_equation(text);
        if (!parsed) {
            // The equation's name goes in front of the message, so the user can tell which text of
            // the set is wrong.
            if (fail(parse_error(name + ": " + parsed.error().text))) return out;
            continue;
        }
        trees.emplace(name, std::move(*parsed));
    }

    std::map<std::string, std::size_t> in_degree;
    std::map<std::string, std::vector<std::string>> dependents;
    for (const auto& [name, tree] : trees) {
        // Creates the entry at zero, so that an equation with no dependencies is found when the
        // ready list is filled.
        in_degree[name];
        for (const auto& var : expression_variables(tree)) {
            // A name without a parsed tree makes no link; evaluation reports it as undefined. A
            // link to it would leave the equation waiting forever.
            if (!trees.count(var)) continue;
            ++in_degree[name];
            dependents[var].push_back(name);
        }
    }

    std::deque<std::string> ready;
    for (const auto& [name, degree] : in_degree)
        if (degree == 0) ready.push_back(name);

    std::size_t settled = 0;
    // For a=1, b=a+1, c=a*b the counts start at 0, 1 and 2. Settling a brings b to 0 and c to 1,
    // and settling b brings c to 0, so the values come out as 1, 2 and 2.
    while (!ready.empty()) {
        std::string name = std::move(ready.front());
        ready.pop_front();
        // Counts equations taken from the queue, including those whose evaluation then fails, so
        // that a shortfall at the end means some never became ready.
        ++settled;
        auto value = eval_expression(trees.at(name), out.values);
        if (!value) {
            EquationError error = value.error().kind == EquationError::Kind::UndefinedVariable
                                      ? EquationError::undefined_variable(name + " references undefined global '" +
                                                                          value.error().text + "'")
                                      : value.error();
            if (fail(std::move(error))) return out;
            // Its dependents never become ready: they are left out with it.
            continue;
        }
        out.values[name] = *value;
        std::vector<std::string> now_ready;
        for (const auto& dependent : dependents[name])
            if (--in_degree[dependent] == 0) now_ready.push_back(dependent);
        std::sort(now_ready.begin(), now_ready.end());
        for (auto& n : now_ready) ready.push_back(std::move(n));
    }

    if (settled == trees.size()) return out;
    // What never became ready waits on a cycle, or on an equation that failed.
    std::vector<std::string> stuck;
    // Equations that merely depend on a cycle are listed too: a=b, b=a, c=a names a, b and c. The
    // map's order makes the list ascending.
    for (const auto& [name, degree] : in_degree)
        if (degree > 0) stuck.push_back(name);
    // An earlier error is kept, because the waiting may be only its consequence.
    if (!out.error) out.error = EquationError::circular_reference(std::move(stuck));
    return out;
}

}  // namespace

std::expected<EquationValues, EquationError> evaluate_equations(const EquationSet& equations) {
    EachEquation done = evaluate_in_order(equations, false);
    if (done.error) return std::unexpected(std::move(*done.error));
    return std::move(done.values);
}

EachEquation evaluate_each_equation(const EquationSet& equations) { return evaluate_in_order(equations, true); }

}  // namespace cad
