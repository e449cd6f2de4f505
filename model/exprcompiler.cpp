/*
 * Turns expression text into postfix code and, in the same pass, a normalised text. ParseLevel
 * reads tokens through a four-state machine. Operands go straight to the code through Emit, while
 * operators wait on a per-level OpStack that PushOperator flushes by precedence. Each round
 * bracket recurses into a new ParseLevel that is told how many function arguments it must see.
 * Emit keeps `depth`, the stack height the code leaves so far, and Parse appends the end cell only
 * when no error was recorded and at most one value remains. Names resolve against the ConstPool
 * and NameList bound by SetTables.
 */
#include "model/exprcompiler.h"

#include "model/cnumber.h"
#include "model/constpool.h"
#include "model/namelist.h"

// Indexed by code, with {precedence, arity}. End and comma have precedence 0, so pushing a comma
// flushes every pending operator of its level. Functions have precedence 4, so any later operator
// flushes them. Unary signs share precedence 1 with addition, so "-2^2" compiles to 2 2 ^ neg.
const ExprOperator ExprOperators[ExprCodeCount] = {
    {0, 1},  //  0 end of code
    {1, 1},  //  1 unary plus
    {1, 1},  //  2 unary minus
    {1, 2},  //  3 addition
    {1, 2},  //  4 subtraction
    {2, 2},  //  5 multiplication
    {2, 2},  //  6 quotient
    {3, 2},  //  7 power
    {0, 1},  //  8 argument separator
    {4, 1},  //  9 abs
    {4, 2},  // 10 pow
    {4, 1},  // 11 sqrt
    {4, 1},  // 12 exp
    {4, 1},  // 13 exp10
    {4, 1},  // 14 ln
    {4, 1},  // 15 lg
    {4, 1},  // 16 sin
    {4, 1},  // 17 cos
    {4, 1},  // 18 tan
    {4, 1},  // 19 sinh
    {4, 1},  // 20 cosh
    {4, 1},  // 21 tanh
    {4, 1},  // 22 arcsin
    {4, 1},  // 23 arccos
    {4, 1},  // 24 arctan
    {4, 2},  // 25 atan2
    {4, 1},  // 26 rad
    {4, 1},  // 27 deg
    {4, 2},  // 28 min
    {4, 2},  // 29 max
};

// Several spellings map to one code. Because ExprCanonicalName returns the first match, "fabs" is
// written back as "abs" and "log" as "ln".
const ExprFunctionName ExprFunctionNames[ExprFunctionNameCount] = {
    {"abs", ExprFnAbs},       {"fabs", ExprFnAbs},     {"pow", ExprFnPow},
    {"sqrt", ExprFnSqrt},     {"exp", ExprFnExp},      {"exp10", ExprFnExp10},
    {"ext", ExprFnExp10},     {"ln", ExprFnLn},        {"log", ExprFnLn},
    {"lg", ExprFnLg},         {"log10", ExprFnLg},     {"sin", ExprFnSin},
    {"cos", ExprFnCos},       {"tan", ExprFnTan},      {"tg", ExprFnTan},
    {"sinh", ExprFnSinh},     {"cosh", ExprFnCosh},    {"tanh", ExprFnTanh},
    {"arcsin", ExprFnAsin},   {"asin", ExprFnAsin},    {"arccos", ExprFnAcos},
    {"acos", ExprFnAcos},     {"arctan", ExprFnAtan},  {"arctg", ExprFnAtan},
    {"atan", ExprFnAtan},     {"atan2", ExprFnAtan2},  {"rad", ExprFnRad},
    {"deg", ExprFnDeg},       {"min", ExprFnMin},      {"max", ExprFnMax},
};

// This is a linear search, so the entry listed first for a code wins.
const char* ExprCanonicalName(uint32_t code)
{
    for (const ExprFunctionName& f : ExprFunctionNames) {
        if (f.code == code)
            return f.name;
    }
    return "";
}

namespace {

// The parser's states. An operand is due at the start, after '(', after ',' and after a unary
// operator.
enum
{
    StateOperand = 0,   // expecting an operand: start, after '(' or ','
    StateValue = 1,     // after an operand
    StateOperator = 2,  // after an operator
    StateFunction = 3   // after a function name
};

}  // namespace

ExprCompiler::ExprCompiler() = default;

ExprCompiler::~ExprCompiler() = default;

void ExprCompiler::SetTables(ConstPool* constantPool, NameList* speciesList)
{
    constants = constantPool;
    species = speciesList;
}

void ExprCompiler::Reset()
{
    code.clear();
    normText.clear();
    bracketNames = false;
    nesting = 0;
    depth = 0;
    error = ExprOk;
}

bool ExprCompiler::Compile(const wxString& source, bool withBracketNames)
{
    Reset();
    // Identifiers may hold '_' and '$'; a leading '$' marks a named constant in ParseLevel.
    Init(source, LexUnderscore | LexDollar);
    return Parse(withBracketNames);
}

bool ExprCompiler::Parse(bool withBracketNames)
{
    bracketNames = withBracketNames;
    // A depth of 2 or more means values were left with no operator, as in "(a)(b)"-like leftovers,
    // and this is reported as a syntax error.
    if (ParseLevel(0) && depth > 1)
        Fail(ExprErrSyntax);
    if (error) {
        code.clear();
        normText.clear();
        return false;
    }
    code.push_back(CodeEnd);
    return true;
}

// An operand raises the depth by one. An operator pops its arity and pushes one result, so a
// binary operator lowers the depth by one and a unary one leaves it unchanged. The cell is rebuilt
// with its arity bits from ExprOperatorCell.
void ExprCompiler::Emit(uint32_t cell)
{
    if (cell & CodeOperandBit) {
        ++depth;
    } else {
        const uint32_t op = cell & CodeIndexMask;
        depth -= ExprOperators[op].arity - 1;
        cell = ExprOperatorCell(op);
    }
    code.push_back(cell);
    if (depth > ExprMaxDepth || depth < 0)
        Fail(ExprErrComplex);
}

void ExprCompiler::PushOperator(OpStack& stack, uint32_t op)
{
    // Pops pending operators of equal or higher precedence, which makes equal operators
    // left-associative: "8-3-2" gives 8 3 - 2 -, and "2^3^2" gives (2^3)^2.
    while (!error && stack.count > 0 &&
           ExprOperators[op].precedence <= ExprOperators[stack.codes[stack.count - 1]].precedence)
        Emit(stack.codes[--stack.count]);
    // The comma only flushes its level and is never stored or emitted.
    if (op == ExprOpComma)
        return;
    if (stack.count >= ExprMaxPending) {
        Fail(ExprErrComplex);
        return;
    }
    stack.codes[stack.count++] = op;
}

uint32_t ExprCompiler::LookupFunction(const wxString& name)
{
    // Peeks one token and restores the position. Only a name followed by '(' counts as a function,
    // so a bare "sin" goes on to variable lookup and fails there.
    const int32_t saved = pos;
    const Lexeme next = Next();
    pos = saved;
    if (next.type != LexBracket || next.value != LexRoundOpen)
        return 0;
    for (const ExprFunctionName& f : ExprFunctionNames) {
        if (EqualsAsciiNoCase(name, wxString::FromAscii(f.name)))
            return f.code;
    }
    Fail(ExprErrFunction);
    return 0;
}

int ExprCompiler::LookupVariable(const wxString& name, bool bracketMode, wxString& varText)
{
    int index = -1;
    if (bracketMode) {
        // Attribute bit 1 makes a species unnamable in expressions, whether it is named or given
        // by number.
        const int k = species ? species->Find(name) : -1;
        if (k >= 0 && !(species->GetAttr(k) & 1))
            index = k + ExprVarSpecies;
    } else if (name.length() == 1 && name[0] == 't') {
        index = ExprVarTime;
    } else if (name.length() == 1 && name[0] == 'T') {
        index = ExprVarTemperature;
    } else if (name.length() == 1 && name[0] == 'I') {
        index = ExprVarIntensity;
    } else if (name.length() > 1 && (name[0] == 'C' || name[0] == 'c')) {
        const int count = species ? species->GetCount() : 0;
        long n = 0;
        bool digits = true;
        for (size_t i = 1; i < name.length() && digits; ++i) {
            const wxUniChar c = name[i];
            if (c < '0' || c > '9')
                digits = false;
            else if (n <= count)  // stop growing once past any species number
                n = n * 10 + (c.GetValue() - '0');
        }
        // A species that only disabled reactions name has no value, by
        // number as by name.
        if (digits && n >= 1 && n <= count && !(species->GetAttr(static_cast<int>(n) - 1) & 1))
            index = static_cast<int>(n) + 2;  // C1 is species 0, variable 3
    }
    if (index < 0) {
        Fail(ExprErrVariable);
        return -1;
    }
    // The output form follows the member bracketNames set by Compile, not bracketMode. A typed
    // "C2" can therefore normalise to "[name]", and a typed "[name]" to "C2". Index 4 is species
    // 1, written "C2".
    if (index < static_cast<int>(ExprVarSpecies))
        varText = name;
    else if (bracketNames)
        varText = "[" + species->GetName(index - ExprVarSpecies) + "]";
    else
        varText = FormatC("C%d", index - 2);
    return index;
}

uint32_t ExprCompiler::OperatorCode(const Lexeme& token, int state)
{
    uint32_t op = 0;
    switch (token.value) {
    case LexOpMul: op = ExprOpMul; break;
    case LexOpDiv: op = ExprOpDiv; break;
    case LexOpPow: op = ExprOpPow; break;
    // '+' and '-' are unary only where an operand is due. Any operator right after another fails,
    // as does a binary operator where an operand is due.
    case LexOpPlus: op = state == StateOperand ? ExprOpPlus : ExprOpAdd; break;
    case LexOpMinus: op = state == StateOperand ? ExprOpNeg : ExprOpSub; break;
    default: break;
    }
    if (op == 0 || state == StateOperator ||
        (state == StateOperand && ExprOperators[op].arity == 2)) {
        Fail(ExprErrSyntax);
        return 0;
    }
    return op;
}

// n is the number of arguments still expected: 0 for the top level or plain brackets, the
// function's arity after a function name. The loop runs until it is back in the operand state with
// n at 0, which happens only at the end of the text or at this level's ')'.
bool ExprCompiler::ParseLevel(int n)
{
    OpStack stack;
    int state = StateOperand;
    uint32_t function = 0;  // the function whose name was read last (state 3)
    bool passedOver;        // the token was a bracket that changes nothing
    do {
        passedOver = false;
        lexeme = Next();
        switch (lexeme.type) {
        case LexEnd:
            if (state == StateOperator || nesting > 0)
                Fail(ExprErrSyntax);
            state = StateOperand;
            break;

        case LexIdent: {
            if (state == StateValue) {
                Fail(ExprErrSyntax);
                break;
            }
            const wxString name = lexeme.text;
            // The constant's own text, not the typed name, goes into the normalised text.
            if (name[0] == '$') {
                const int index = constants ? constants->Find(name) : -1;
                if (index < 0) {
                    Fail(ExprErrConstant);
                    break;
                }
                normText += constants->GetText(index);
                Emit(CodePushConstant | static_cast<uint32_t>(index));
                state = StateValue;
                break;
            }
            const uint32_t fn = LookupFunction(name);
            if (error)
                break;
            if (fn) {
                normText += wxString::FromAscii(ExprCanonicalName(fn));
                PushOperator(stack, fn);
                function = fn;
                state = StateFunction;
                break;
            }
            wxString varText;
            const int index = LookupVariable(name, false, varText);
            if (index < 0)
                break;
            normText += varText;
            Emit(CodePushVariable | static_cast<uint32_t>(index));
            state = StateValue;
            break;
        }

        case LexNumber: {
            wxString literal = lexeme.text;
            // After an operand, the lexer has taken the sign into the number, as in "a-2". It is
            // split here into a binary operator and an unsigned literal, while an unsigned number
            // in this state ("2 3") is a syntax error.
            if (state == StateValue) {
                const wxUniChar sign = literal.empty() ? wxUniChar(0) : literal[0];
                if (sign != '+' && sign != '-') {
                    Fail(ExprErrSyntax);
                    break;
                }
                literal.erase(0, 1);
                normText += " ";
                normText += sign;
                normText += " ";
                normText += literal;
                PushOperator(stack, sign == '+' ? ExprOpAdd : ExprOpSub);
                if (error)
                    break;
            } else {
                // A unary sign written right before an unsigned literal would
                // fuse with it when the normalised text (the form the task
                // file stores) is compiled again: "- 2^2" is -(2^2), "-2^2"
                // is (-2)^2. A blank keeps the two tokens apart.
                const wxUniChar first = literal.empty() ? wxUniChar(0) : literal[0];
                if (state == StateOperator && !normText.empty() &&
                    (normText.Last() == '+' || normText.Last() == '-') && first != '+' &&
                    first != '-')
                    normText += " ";
                normText += literal;
            }
            // The literal, stripped of any split-off sign, is added to the pool. Error 3 results
            // when the pool refuses it.
            const int index = constants ? constants->AddLiteral(literal) : -1;
            if (index < 0) {
                Fail(ExprErrConstant);
                break;
            }
            Emit(CodePushConstant | static_cast<uint32_t>(index));
            state = StateValue;
            break;
        }

        case LexOperator: {
            const uint32_t op = OperatorCode(lexeme, state);
            if (!op)
                break;
            // Binary '+' and '-' get blanks around them. Other operators are copied as typed, so
            // "**" stays "**".
            if (op == ExprOpAdd)
                normText += " + ";
            else if (op == ExprOpSub)
                normText += " - ";
            else
                normText += lexeme.text;
            PushOperator(stack, op);
            state = StateOperator;
            break;
        }

        case LexBracket:
            switch (lexeme.value) {
            // A species must be written as an identifier between square brackets. Any other token
            // inside fails.
            case LexSquareOpen: {
                if (state == StateValue) {
                    Fail(ExprErrSyntax);
                    break;
                }
                lexeme = Next();
                if (lexeme.type != LexIdent) {
                    Fail(ExprErrSyntax);
                    break;
                }
                wxString varText;
                const int index = LookupVariable(lexeme.text, true, varText);
                if (index < 0)
                    break;
                lexeme = Next();
                if (lexeme.type != LexBracket || lexeme.value != LexSquareClose) {
                    Fail(ExprErrSyntax);
                    break;
                }
                normText += varText;
                Emit(CodePushVariable | static_cast<uint32_t>(index));
                state = StateValue;
                break;
            }
            case LexRoundOpen:
                normText += "(";
                if (state == StateValue) {
                    Fail(ExprErrSyntax);
                    break;
                }
                if (++nesting > ExprMaxNesting) {
                    Fail(ExprErrComplex);
                    break;
                }
                // The inner level receives the arity of the function whose name came just before,
                // else 0. On success the whole bracket counts as one value.
                if (ParseLevel(state == StateFunction ? ExprOperators[function].arity : 0))
                    state = StateValue;
                break;
            case LexRoundClose:
                normText += ")";
                // ')' is a syntax error right after an operator or without an open bracket. With
                // more than one argument still expected, it means too few arguments were given.
                if (state == StateOperator || nesting <= 0)
                    Fail(ExprErrSyntax);
                else if (n > 1)
                    Fail(ExprErrArgCount);
                state = StateOperand;
                // Setting n to 0 lets the loop condition end this level on return.
                n = 0;
                --nesting;
                break;
            default:
                // '{', '}', '<', '>', a lone ']': passed over. It does not
                // end the level either, even in state 0 (so "{x}" is "x").
                passedOver = true;
                break;
            }
            break;

        case LexPunct:
            // Value 1 is the comma. It is allowed only inside a function's argument list and after
            // a complete argument. With n at 1, the last argument has already been read, so
            // another comma means too many arguments.
            if (lexeme.value != 1 || state == StateOperator || n == 0) {
                Fail(ExprErrSyntax);
                break;
            }
            if (n == 1) {
                Fail(ExprErrArgCount);
                break;
            }
            normText += ", ";
            --n;
            PushOperator(stack, ExprOpComma);
            state = StateOperand;
            break;

        default:
            Fail(ExprErrSyntax);
            break;
        }
    } while (!error && (passedOver || state != StateOperand || n > 0));

    // Operators still pending at the level's end are emitted last to first, completing the postfix
    // order. For example, "2*3+4" ends as 2 3 * 4 +.
    while (!error && stack.count > 0)
        Emit(stack.codes[--stack.count]);
    return error == ExprOk;
}
