// The expression compiler: turns the text of a user expression into postfix
// code for the stack machine of evaluate.h and, at the same time, into a
// normalised text. A shunting-yard parser with one recursion
// level per bracket pair.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "model/lexer.h"

class ConstPool;
class NameList;

// Compiled code: 32-bit cells in evaluation order, ended by a cell 0. The
// reaction model also keeps its rate-sum terms {coefficient, rate index} in
// this type; store a negative coefficient as
// static_cast<uint32_t>(c) and read it back as static_cast<int32_t>(cell).
typedef std::vector<uint32_t> Code;

// Code cells.
enum : uint32_t
{
    CodeEnd = 0,                  // end of code
    CodeOperandBit = 0x80000000u, // set: the cell pushes a value
    CodeConstantBit = 0x40000000u,// with CodeOperandBit: a constant, else a variable
    CodePushVariable = 0x80000000u, // | i: push variable i (ExprVar*)
    CodePushConstant = 0xc0000000u, // | i: push constant i of the ConstPool
    CodeIndexMask = 0x0fffffffu,  // variable or constant index, or operator code
    CodeArityMask = 0x30000000u,  // operator cells: arity - 1
    CodeArityShift = 28
};

// Variable numbers of CodePushVariable cells (the evaluator's variable vector).
enum : uint32_t
{
    ExprVarTime = 0,        // t
    ExprVarTemperature = 1, // T
    ExprVarIntensity = 2,   // I
    ExprVarSpecies = 3      // 3 + k: concentration of species k (0-based)
};

// Operator and function codes (low bits of an operator cell).
enum : uint32_t
{
    ExprOpEnd = 0,
    ExprOpPlus = 1,    // unary plus
    ExprOpNeg = 2,     // unary minus
    ExprOpAdd = 3,
    ExprOpSub = 4,
    ExprOpMul = 5,
    ExprOpDiv = 6,
    ExprOpPow = 7,     // '^' or "**"
    ExprOpComma = 8,   // argument separator: flushes, never emitted
    ExprFnAbs = 9,
    ExprFnPow = 10,
    ExprFnSqrt = 11,
    ExprFnExp = 12,
    ExprFnExp10 = 13,
    ExprFnLn = 14,
    ExprFnLg = 15,
    ExprFnSin = 16,
    ExprFnCos = 17,
    ExprFnTan = 18,
    ExprFnSinh = 19,
    ExprFnCosh = 20,
    ExprFnTanh = 21,
    ExprFnAsin = 22,
    ExprFnAcos = 23,
    ExprFnAtan = 24,
    ExprFnAtan2 = 25,
    ExprFnRad = 26,
    ExprFnDeg = 27,
    ExprFnMin = 28,
    ExprFnMax = 29,
    ExprCodeCount = 30
};

// Precedence and arity by code (index 0 .. 29).
struct ExprOperator
{
    uint8_t precedence;
    uint8_t arity;
};
extern const ExprOperator ExprOperators[ExprCodeCount];

// Function names, searched in this order (ASCII case ignored); the first
// name of a code is its canonical name.
struct ExprFunctionName
{
    const char* name;
    uint32_t code;
};
enum { ExprFunctionNameCount = 30 };
extern const ExprFunctionName ExprFunctionNames[ExprFunctionNameCount];

// The canonical name of function code 9 .. 29 ("" for other codes).
const char* ExprCanonicalName(uint32_t code);

// An operator cell for a code, with its arity bits.
inline uint32_t ExprOperatorCell(uint32_t code)
{
    return code | (static_cast<uint32_t>(ExprOperators[code].arity - 1) << CodeArityShift);
}

// Failure kinds (ExprCompiler::error).
enum : uint8_t
{
    ExprOk = 0,
    ExprErrSyntax = 1,    // token out of place, unbalanced brackets, values left over
    ExprErrVariable = 2,  // no such variable or species
    ExprErrConstant = 3,  // no such named constant, or a number that does not convert
    ExprErrFunction = 4,  // a name followed by '(' that is not a function
    ExprErrArgCount = 5,  // wrong number of arguments
    ExprErrComplex = 6    // too complex (limits below)
};

// Limits.
enum
{
    ExprMaxDepth = 64,    // values on the evaluation stack
    ExprMaxPending = 16,  // pending operators in one bracket level
    ExprMaxNesting = 15   // open round brackets
};

class ExprCompiler : public Lexer
{
public:
    ExprCompiler();
    ~ExprCompiler();

    // Binds the tables (not owned). species may be null: then no species
    // can be named.
    void SetTables(ConstPool* constants, NameList* species);

    // Compiles `text`; species are written "[name]" in the normalised text
    // when bracketNames is true, else "C%d". On success the code ends with
    // the cell 0; on failure code and normalised text are empty and `error`
    // holds the kind. Literals are added to the ConstPool as a side effect.
    // The normalised text compiles again to the same value (the task file
    // stores it): a unary sign keeps a blank before an unsigned literal.
    bool Compile(const wxString& text, bool bracketNames);
    // Empties code and normalised text; zeroes flag, nesting, depth, error.
    void Reset();

    const Code& GetCode() const { return code; }
    const wxString& GetNormText() const { return normText; }
    int GetError() const { return error; }

    Code code;              // postfix output
    Lexeme lexeme;          // current token
    wxString normText;      // normalised text
    bool bracketNames = false;
    int32_t nesting = 0;    // open round brackets
    int32_t depth = 0;      // values the code leaves on the stack so far
    uint8_t error = 0;      // ExprOk or ExprErr*
    ConstPool* constants = nullptr;
    NameList* species = nullptr;

protected:
    // The operator stack of one bracket level.
    struct OpStack
    {
        uint32_t codes[ExprMaxPending];
        int count = 0;
    };

    bool Parse(bool bracketNames);
    bool ParseLevel(int argCount);
    void PushOperator(OpStack& stack, uint32_t code);
    void Emit(uint32_t cell);
    void Fail(uint8_t kind)
    {
        if (!error)
            error = kind;
    }
    // Function code for `name` when the next token is '(' (error 4 when it
    // is not a function name), 0 when the next token is not '('. The lexer
    // position is put back.
    uint32_t LookupFunction(const wxString& name);
    // Variable index (ExprVar*) and its normalised text, or -1 (error 2).
    int LookupVariable(const wxString& name, bool bracketMode, wxString& varText);
    // Operator code of an operator token in a state; 0 (error 1) when bad.
    uint32_t OperatorCode(const Lexeme& token, int state);
};
