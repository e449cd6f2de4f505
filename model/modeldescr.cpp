/*
 * Builds and maintains the model from a reaction mechanism table. Build parses each reaction line
 * against the model's own species list and records one rate per reaction. It then writes each
 * species' equation as a sum of rate terms, both as text and as coefficient/rate pairs in code.
 * UpdateConstants copies only A, Ea and n into the existing rates. UpdateFromMechanism rebuilds
 * and carries over added reagents, modes, initial concentrations and algebraic expressions by
 * species name. OrderAlgebraic compiles the algebraic equations and sorts them so each one follows
 * those whose species it reads. Build, AddReagent and RemoveReagent keep species, equations and
 * speciesCount the same length.
 */
#include "model/modeldescr.h"

#include <algorithm>

#include <wx/intl.h>

#include "model/lexer.h"
#include "model/notify.h"
#include "model/reacttable.h"

namespace {

void ShowModelError(const wxString& text)
{
    ShowMessage(text, _("Error"), wxOK | wxICON_ERROR);
}

// True when the text is exactly one identifier ('_' a letter); its text
// (without surrounding blanks) goes to name.
bool CheckReagentName(const wxString& text, wxString& name)
{
    // Only '_' is added to the letters, so digits may follow a letter and blanks around the name
    // are skipped. Example: " A_1 " gives "A_1", while "2A" fails because it starts with a number.
    Lexer lexer(text, LexUnderscore);
    const Lexeme first = lexer.Next();
    if (first.type != LexIdent || lexer.Next().type != LexEnd) {
        ShowModelError(_("Illegal reagent name"));
        return false;
    }
    name = first.text;
    return true;
}

// One molecule of one rate: coefficient -1 for a reactant, +1 for a product, summed when terms
// merge. rate indexes rates.
struct Term
{
    int coefficient;
    int rate;
};

}  // namespace

ModelDescr::ModelDescr()
    : species(50), constants(50)
{
    // The built-ins are added before the compiler is given the tables.
    AddBuiltinConstants();
    compiler.SetTables(&constants, &species);
    cellAttr = new wxGridCellAttr;
}

ModelDescr::~ModelDescr()
{
    // Releases the reference from the new wxGridCellAttr in the constructor.
    if (cellAttr)
        cellAttr->DecRef();
}

void ModelDescr::AddBuiltinConstants()
{
    static const struct
    {
        const char* name;
        double value;
    } builtins[] = {
        {"$pi", 3.141592653589793},     {"$srpi", 1.772453850905516},
        {"$e", 2.718281828459045},      {"$ln2", 0.6931471805599453},
        {"$ln10", 2.302585092994046},   {"$lge", 0.4342944819032518},
        {"$sr2", 1.4142135623730951},   {"$sr3", 1.7320508075688772},
        {"$deg", 0.017453292519943295}, {"$rad", 57.29577951308232},
        {"$R", 8.3144621},              {"$Rj", 8.3144621},
        {"$Rc", 1.9872041},             {"$Rla", 0.082057361},
        {"$k", 1.3806488e-23},          {"$Na", 6.02214129e+23},
    };
    for (const auto& b : builtins)
        constants.AddNamed(wxString::FromAscii(b.name), b.value);
    // Records the count right after the built-ins.
    constants.namedCount = constants.GetCount();
}

void ModelDescr::Reset()
{
    if (wxGrid* view = GetView())
        view->ClearSelection();
    species.Clear();
    constants.TruncateToNamed();
    equations.clear();
    rates.clear();
    speciesCount = integratedCount = rateCount = mechSpeciesCount = 0;
    modified = false;
    valid = true;
    built = false;
    pendingNonstandard.Clear();
    pendingInitial.Clear();
    m_pendingShown = false;
}

// Returns false at the first reaction that fails to parse. The model is then left empty, with
// built false and no pending lines applied.
bool ModelDescr::Build(ReactTable& mechanism)
{
    species.Clear();
    constants.TruncateToNamed();
    equations.clear();
    rates.clear();
    valid = true;
    built = false;
    rateCount = 0;

    // Each line is parsed as a copy against the model's own species list,
    // so the mechanism's rows keep referring to the mechanism's reagents.
    const int last = std::min<int>(mechanism.lastUsedRow, mechanism.GetRowCount() - 1);
    for (int r = 0; r <= last; ++r) {
        const ReactRec& line = mechanism.GetRow(r);
        if (!line.IsReaction())
            continue;
        ReactRec parsed(line);
        if (!parsed.Parse(&species) || (parsed.flags & ReactEquationError)) {
            species.Clear();
            rates.clear();
            speciesCount = mechSpeciesCount = rateCount = 0;
            return false;
        }
        RateRec rate;
        rate.disabled = parsed.IsDisabled();
        rate.row = r;
        rate.kind = parsed.arrow;
        rate.order = std::max(0, std::min<int>(parsed.order, RateMaxFactors));
        rate.reactantCount = std::max(0, std::min<int>(parsed.reactantCount, RateMaxFactors));
        rate.productCount = std::max(0, std::min<int>(parsed.productCount, RateMaxProducts));
        // Unused slots hold 0, which is also species 0, so readers must stop at the counts.
        for (int i = 0; i < RateMaxFactors; ++i)
            rate.factors[i] = rate.reactants[i] = i < rate.reactantCount ? parsed.reactants[i] : 0;
        for (int i = 0; i < RateMaxProducts; ++i)
            rate.products[i] = i < rate.productCount ? parsed.products[i] : 0;
        rate.A = line.A;
        rate.Ea = line.Ea;
        rate.n = line.n;
        rates.push_back(rate);
        ++rateCount;
    }

    speciesCount = mechSpeciesCount = species.GetCount();
    equations.assign(static_cast<size_t>(speciesCount), EquatRec());

    // A species stays marked "named only by disabled reactions" unless an
    // enabled reaction names it.
    for (int s = 0; s < speciesCount; ++s)
        species.SetAttr(SpeciesDisabledOnly, s);
    for (const RateRec& rate : rates) {
        if (rate.disabled)
            continue;
        for (int i = 0; i < rate.reactantCount; ++i)
            species.SetAttr(0, rate.reactants[i]);
        for (int i = 0; i < rate.productCount; ++i)
            species.SetAttr(0, rate.products[i]);
    }

    for (int i = 0; i < rateCount; ++i) {
        RateRec& rate = rates[static_cast<size_t>(i)];
        rate.text.clear();
        if (rate.disabled)
            continue;
        // Example: the third rate, of kind 2, with factors for species 0 and 1, gives
        // "k3*I*C1*C2". Only the first order factors appear, and disabled rates get empty text.
        rate.text = wxString::Format(wxT("k%d"), i + 1);
        if (rate.kind == 2 || rate.kind == 3)
            rate.text += wxT("*I");
        for (int f = 0; f < rate.order; ++f)
            rate.text += wxString::Format(wxT("*C%d"), rate.factors[f] + 1);
    }

    for (int s = 0; s < speciesCount; ++s) {
        EquatRec& eq = equations[static_cast<size_t>(s)];
        eq.valid = true;
        if (species.GetAttr(s) & SpeciesDisabledOnly) {
            eq.excluded = true;
            eq.equation.clear();
            eq.code.clear();
        } else {
            BuildEquation(s);
        }
    }

    modified = false;
    // Clearing both change flags marks the table as in step with this model.
    mechanism.structureChanged = false;
    mechanism.valuesChanged = false;
    built = true;
    ApplyPending();
    return true;
}

// Example: for rate 0 "A + A -> B", species A gets two -1 terms that merge into "-2*R1" with code
// {-2, 0}, and B gets "R1". A species that appears equally on both sides of a rate drops that
// rate. With no terms left the text is "0".
void ModelDescr::BuildEquation(int s)
{
    if (!IsSpecies(s))
        return;
    std::vector<Term> terms;
    for (int i = 0; i < rateCount; ++i) {
        const RateRec& rate = rates[static_cast<size_t>(i)];
        if (rate.disabled)
            continue;
        // Every reactant molecule counts, also beyond the rate's order (a
        // zero-order reaction still consumes its reactants).
        for (int m = 0; m < rate.reactantCount; ++m)
            if (rate.reactants[m] == s)
                terms.push_back({-1, i});
        for (int m = 0; m < rate.productCount; ++m)
            if (rate.products[m] == s)
                terms.push_back({+1, i});
    }
    // Merge terms of the same rate: a species on both sides nets out.
    std::vector<Term> merged;
    for (const Term& t : terms) {
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [&](const Term& m) { return m.rate == t.rate; });
        if (same != merged.end())
            same->coefficient += t.coefficient;
        else
            merged.push_back(t);
    }

    EquatRec& eq = equations[static_cast<size_t>(s)];
    eq.equation.clear();
    eq.code.clear();
    for (const Term& t : merged) {
        if (t.coefficient == 0)
            continue;
        // A negative coefficient is stored modulo 2^32, so -2 becomes 0xFFFFFFFE.
        eq.code.push_back(static_cast<uint32_t>(t.coefficient));
        eq.code.push_back(static_cast<uint32_t>(t.rate));
        const int magnitude = std::abs(t.coefficient);
        const wxString term = magnitude < 2 ? wxString::Format(wxT("R%d"), t.rate + 1)
                                            : wxString::Format(wxT("%d*R%d"), magnitude, t.rate + 1);
        if (eq.equation.empty())
            eq.equation = (t.coefficient < 0 ? wxT("-") : wxT("")) + term;
        else
            eq.equation += (t.coefficient < 0 ? wxT(" - ") : wxT(" + ")) + term;
    }
    if (eq.equation.empty())
        eq.equation = wxT("0");
}

bool ModelDescr::UpdateConstants(ReactTable& mechanism)
{
    // Every rate takes its line's values, also a k set back to 0.
    for (RateRec& rate : rates) {
        // Rates whose row is out of range or no longer a reaction keep their old values. Structure
        // is not re-read, so structural edits still need Build.
        if (rate.row < 0 || rate.row >= mechanism.GetRowCount())
            continue;
        const ReactRec& line = mechanism.GetRow(rate.row);
        if (!line.IsReaction())
            continue;
        rate.A = line.A;
        rate.Ea = line.Ea;
        rate.n = line.n;
    }
    modified = false;
    mechanism.valuesChanged = false;
    return true;
}

bool ModelDescr::RestoreExpression(int s)
{
    EquatRec& eq = equations[static_cast<size_t>(s)];
    constants.TruncateToNamed();
    eq.valid = compiler.Compile(eq.expression, false);
    // On failure the equation shows the stored expression text.
    eq.equation = eq.valid ? compiler.GetNormText() : eq.expression;
    return eq.valid;
}

bool ModelDescr::UpdateFromMechanism(ReactTable& mechanism)
{
    // Settings are kept by name because indices change when Build re-reads the species.
    EqinfoArray remembered;
    remembered.reserve(static_cast<size_t>(speciesCount));
    for (int s = 0; s < speciesCount; ++s) {
        const EquatRec& eq = equations[static_cast<size_t>(s)];
        EquatInfo info;
        info.name = species.GetName(s);
        info.added = (species.GetAttr(s) & SpeciesAdded) != 0;
        info.expression = eq.expression;
        info.mode = eq.mode;
        info.initConc = eq.initConc;
        remembered.push_back(info);
    }
    // Lines kept from a file take effect after the remembered settings,
    // which they were never applied to.
    wxArrayString nonstandard, initial;
    // The pending lines are taken out so that Build's ApplyPending does not apply them before the
    // remembered settings. They are put back on failure.
    nonstandard.swap(pendingNonstandard);
    initial.swap(pendingInitial);

    if (!Build(mechanism)) {
        pendingNonstandard.swap(nonstandard);
        pendingInitial.swap(initial);
        return false;
    }

    // Added reagents are restored first so their settings below find them. A name already present
    // just returns its index.
    for (const EquatInfo& info : remembered)
        if (info.added)
            AddReagent(info.name);
    for (const EquatInfo& info : remembered) {
        const int s = species.IndexOf(info.name);
        if (!IsSpecies(s))
            continue;
        EquatRec& eq = equations[static_cast<size_t>(s)];
        eq.initConc = info.initConc;
        // The differential mode is what Build leaves, so only other modes are copied. Algebraic
        // expressions are recompiled against the new indices.
        if (info.mode != EquatDifferential)
            eq.mode = info.mode;
        if (info.mode == EquatAlgebraic) {
            eq.expression = info.expression;
            eq.code.clear();
            RestoreExpression(s);
        }
    }
    pendingNonstandard.swap(nonstandard);
    pendingInitial.swap(initial);
    ApplyPending();
    valid = AllValid();
    return true;
}

// order needs room for every algebraic species. Returns their count, 0 if there are none, -1 if
// any fails to compile and -2 if they read each other in a cycle. On -2 the order holds the
// compile order.
int ModelDescr::OrderAlgebraic(int* order)
{
    constants.TruncateToNamed();
    int count = 0;
    int failures = 0;
    for (int s = 0; s < speciesCount; ++s) {
        EquatRec& eq = equations[static_cast<size_t>(s)];
        if (eq.excluded || eq.mode != EquatAlgebraic)
            continue;
        order[count++] = s;
        eq.valid = compiler.Compile(eq.equation, true);
        eq.code = eq.valid ? compiler.GetCode() : Code();
        if (!eq.valid)
            ++failures;
    }
    valid = failures == 0;
    if (failures)
        return -1;
    if (count == 0)
        return 0;

    // uses[r * count + c]: equation r reads the species of equation c.
    const size_t a = static_cast<size_t>(count);
    std::vector<uint8_t> uses(a * a, 0);
    for (size_t r = 0; r < a; ++r) {
        for (uint32_t cell : equations[static_cast<size_t>(order[r])].code) {
            // Only variable operands count, and a species variable is its index plus
            // ExprVarSpecies.
            if ((cell & CodeOperandBit) == 0 || (cell & CodeConstantBit) != 0)
                continue;
            const uint32_t variable = cell & CodeIndexMask;
            for (size_t c = 0; c < a; ++c)
                if (variable == static_cast<uint32_t>(order[c]) + ExprVarSpecies)
                    uses[r * a + c] = 1;
        }
    }

    // perm[p]: the equation (row of uses) placed at position p.
    std::vector<size_t> perm(a);
    for (size_t i = 0; i < a; ++i)
        perm[i] = i;
    // Position p gets the first remaining equation that reads none of the remaining ones, itself
    // included, so an equation reading its own species gives -2. Example: eq0 reads eq1 and eq1
    // reads nothing, so the order becomes eq1, eq0.
    for (size_t p = 0; p < a; ++p) {
        size_t found = a;
        for (size_t q = p; q < a && found == a; ++q) {
            bool free = true;
            for (size_t r = p; r < a && free; ++r)
                if (uses[perm[q] * a + perm[r]])
                    free = false;
            if (free)
                found = q;
        }
        if (found == a)
            return -2;
        std::swap(perm[p], perm[found]);
    }
    // The compile order is copied first because order is overwritten while perm is read.
    std::vector<int> species0(order, order + count);
    for (size_t p = 0; p < a; ++p)
        order[p] = species0[perm[p]];
    return count;
}

// Only validity is updated here. The compiled code is not stored.
void ModelDescr::CompileAll()
{
    valid = true;
    constants.TruncateToNamed();
    for (EquatRec& eq : equations) {
        if (eq.excluded || eq.mode != EquatAlgebraic)
            continue;
        eq.valid = compiler.Compile(eq.equation, true);
        if (!eq.valid)
            valid = false;
    }
}

bool ModelDescr::AllValid() const
{
    for (const EquatRec& eq : equations)
        if (!eq.excluded && eq.mode == EquatAlgebraic && !eq.valid)
            return false;
    return true;
}

int ModelDescr::AddReagent(const wxString& text)
{
    wxString name;
    if (!CheckReagentName(text, name))
        return -1;
    const int existing = species.IndexOf(name);
    if (existing >= 0)
        return existing;
    // Returns the existing index for a duplicate name and -1 for a bad name or a failed add. The
    // new equation gets slot -1 and text "0".
    const int index = species.Add(name, SpeciesAdded);
    if (index < 0) {
        ShowModelError(_("It is impossible to add reagent"));
        return -1;
    }
    speciesCount = species.GetCount();
    EquatRec eq;
    eq.slot = -1;
    eq.equation = wxT("0");
    equations.push_back(eq);
    return index;
}

int ModelDescr::RemoveReagent(const wxString& text)
{
    wxString name;
    if (!CheckReagentName(text, name))
        return -1;
    const int index = species.IndexOf(name);
    if (index < 0) {
        ShowModelError(_("There is no such reagent"));
        return -1;
    }
    // Only reagents added by AddReagent can be removed.
    if (!(species.GetAttr(index) & SpeciesAdded) || !IsSpecies(index)) {
        ShowModelError(_("You can not remove this reagent"));
        return -1;
    }
    species.Delete(index);
    // Keeps equations parallel to species.
    equations.erase(equations.begin() + index);
    speciesCount = species.GetCount();
    // Species after the removed one have moved up: the "C%d" texts of the
    // valid algebraic equations are made again from their bracketed form, so
    // none silently names the next species. An expression that named the
    // removed species no longer compiles and shows its stored text.
    for (int s = 0; s < speciesCount; ++s) {
        EquatRec& eq = equations[static_cast<size_t>(s)];
        if (eq.mode == EquatAlgebraic && eq.valid && !eq.expression.empty())
            RestoreExpression(s);
    }
    valid = AllValid();
    return index;
}
