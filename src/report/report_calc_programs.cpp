/*
 * Keeps a compiled program for each cell formula that can have one, so that an unchanged formula
 * is not compiled again and formulas differing only in their references run one program. ProgramOf
 * compares the formula with the text kept for its cell and, when they differ, goes through
 * CompileCell, which looks the shape up in the slot table before it compiles and stores anything.
 * Texts, references, steps and constants lie in shared pools that cells and programs address by
 * position; replaced entries stay there as dead ones until FitCells has them compacted. The object
 * also keeps the number tables of other designated reports and a fetch cache from one calculation
 * to the next.
 */
#include "report/report_calc_programs.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "formula/caculate_child.h"
#include "formula/fetch_cache.h"
#include "formula/make_evaluator.h"
#include "foundation/quick_rounding.h"

namespace qvbb {

namespace {

using calc::Op;
using calc::Step;

constexpr std::size_t kFirstSlots = 64;  // a power of two, doubled as shapes come
// Numbers below 1e9 in size: where the quick roundings hold.
constexpr std::int64_t kMostMillionths = 999'999'999'999'999;

std::uint32_t Target(const Step& step) { return step.a + (static_cast<std::uint32_t>(step.b) << 16); }

// Splits an index over the two 16-bit fields that Target joins again: 70000 becomes a = 4464 and b
// = 1, since 4464 + 65536 = 70000.
void SetTarget(Step& step, std::size_t index) {
  step.a = static_cast<std::uint16_t>(index & 0xFFFF);
  step.b = static_cast<std::uint16_t>(index >> 16);
}

// A report file's context cuts and strips its texts: then they are read through it.
bool KeepsPlainTexts(const CFormulaFileContext& context) {
  // The context changes the text in place, so a probe ending in a control character shows whether
  // it alters texts at all.
  std::string marked = "1\x01";
  context.PlainCellText(marked);
  return marked == "1\x01";
}

}  // namespace

CReportCalcPrograms::CReportCalcPrograms() = default;
CReportCalcPrograms::~CReportCalcPrograms() = default;

// Tries the evaluator on a made-up report of one row and two columns: get(A1) must return the text
// with its leading control character, and sum(B1) must return 1234.5678901 as a number written
// with exactly six decimals. Any other answer, or a failed evaluation, gives false.
bool CReportCalcPrograms::ReportFunctionsAnswer() {
  formula::EvaluatorOptions options;
  formula::DefaultReport preset;
  preset.designation = "calc-probe";
  preset.cells.rows = 1;
  preset.cells.columns = 2;
  preset.cells.cells = std::make_shared<const std::vector<std::string>>(
      std::vector<std::string>{"\x02probe", "1234.5678901"});
  options.defaultReport = std::move(preset);
  formula::PreparedEvaluator made = formula::MakeEvaluator(options);
  std::string value;
  int type = 0;
  if (!made.evaluator->Evaluate(value, type, "get(A1)") || type != kTypeText || value != "\x02probe") return false;
  return made.evaluator->Evaluate(value, type, "sum(B1)") && type == kTypeNumber && value == "1234.567890";
}

// The view points straight into steps_ and refs_, so it holds only until a later call compiles
// another formula or compacts the pools. False means the formula has no program.
bool CReportCalcPrograms::ProgramOf(std::size_t cell, std::string_view formula, View& out) {
  if (cell >= cells_.size()) cells_.resize(cell + 1);
  CellProgram& c = cells_[cell];
  // The lengths are compared first, so memcmp stays within the kept text. A refused formula is
  // kept too and is not tried again while its text stays the same.
  if (c.kept == Kept::None || c.length != formula.size() ||
      std::memcmp(texts_.data() + c.text, formula.data(), formula.size()) != 0)
    CompileCell(c, formula);
  if (c.kept != Kept::Program) return false;
  const Program& p = programs_[c.program];
  out.steps = steps_.data() + p.firstStep;
  out.count = p.stepCount;
  out.refs = refs_.data() + c.refs;
  out.label = p.label;
  out.readsCells = p.readsCells;
  return true;
}

void CReportCalcPrograms::CompileCell(CellProgram& cell, std::string_view formula) {
  // The cell's old text and references stay in the pools and are only counted as dead. This has to
  // come before cell.program is overwritten, because the reference count is read through it.
  if (cell.kept != Kept::None) deadText_ += cell.length;
  if (cell.kept == Kept::Program) deadRefs_ += programs_[cell.program].refCount;
  // Refused is set first, so each early return below leaves a remembered refusal together with its
  // text.
  cell.kept = Kept::Refused;
  cell.text = texts_.size();
  cell.length = static_cast<std::uint32_t>(std::min<std::size_t>(formula.size(), UINT32_MAX));
  texts_.append(formula.substr(0, cell.length));
  if (formula.size() > calc::kLongestFormula) return;
  ++compilations_;
  // A formula of a shape compiled before runs that program with its own references.
  std::uint64_t hash = 0;
  // "get(A1)+get(B2)" and "get(C3)+get(D4)" both have the key "get(#)+get(#)", so the second takes
  // over the first one's program and adds only its own two references.
  const bool shaped = calc::ShapeOf(formula, shapeKey_, shapeRefs_, hash);
  if (shaped) {
    const std::uint32_t known = SlotOf(shapeKey_, hash);
    if (known != 0 && programs_[known - 1].refCount == shapeRefs_.size()) {
      cell.program = known - 1;
      cell.refs = refs_.size();
      refs_.insert(refs_.end(), shapeRefs_.begin(), shapeRefs_.end());
      cell.kept = Kept::Program;
      return;
    }
  }
  if (!calc::CompileFormula(formula, compiled_, designations_)) return;
  ++programsCompiled_;
  // Found by its shape from now on when every reference of the shape is one the program
  // reads (a designation may hold what looks like one).
  const bool byShape = shaped && compiled_.refs == shapeRefs_;
  // A program not found by its shape gets an empty key, which CompactPrograms takes as the sign to
  // leave it out of the slot table.
  const std::uint32_t index = Keep(compiled_, byShape ? shapeKey_ : std::string(), hash);
  if (index == UINT32_MAX) return;  // stays refused
  cell.program = index;
  cell.refs = refs_.size();
  refs_.insert(refs_.end(), compiled_.refs.begin(), compiled_.refs.end());
  cell.kept = Kept::Program;
  if (byShape) {
    // Growing comes before the slot is looked up, since it replaces the table the slot reference
    // points into. With 64 slots the 33rd shape doubles it, as 2 * 33 is more than 64.
    if (2 * (shapes_ + 1) > slots_.size()) GrowSlots();
    std::uint32_t& slot = SlotOf(shapeKey_, hash);
    if (slot == 0) ++shapes_;
    slot = index + 1;
  }
}

std::uint32_t CReportCalcPrograms::Keep(const calc::Program& program, std::string key, std::uint64_t hash) {
  const std::size_t base = constants_.size();
  // Checked before anything is appended, so a refusal leaves the pools as they were. Slots hold
  // the index plus one, which must fit 32 bits as well.
  if (base + program.constants.size() > UINT32_MAX || programs_.size() >= UINT32_MAX - 1) return UINT32_MAX;
  Program p;
  p.firstStep = steps_.size();
  p.stepCount = static_cast<std::uint32_t>(program.steps.size());
  p.refCount = static_cast<std::uint32_t>(program.refs.size());
  p.hash = hash;
  p.key = std::move(key);
  p.label = static_cast<std::int8_t>(program.label);
  p.readsCells = program.readsCells;
  for (const double c : program.constants) {
    constants_.push_back(c);
    // A constant is a whole number of millionths when dividing that number by 1e6 gives
    // its very bits back.
    std::int64_t scaled = 0;
    // 0.25 is 250000 millionths and 250000 / 1e6 gives the same bits back; for 0.1234567 no whole
    // number of millionths does, so it is marked kNotMillionths.
    const bool whole = ScaledRoundingQuick(c, 6, false, scaled) && std::llabs(scaled) <= kMostMillionths &&
                       std::bit_cast<std::uint64_t>(static_cast<double>(scaled) / 1e6) == std::bit_cast<std::uint64_t>(c);
    constantMillionths_.push_back(whole ? scaled : kNotMillionths);
  }
  for (Step step : program.steps) {
    // Constant numbers become positions in the shared pool: constant 2 of a program stored at base
    // 10 becomes 12. Jump targets stay counted from the program's first step, so its steps can be
    // moved without changing them.
    if (step.op == Op::Number) SetTarget(step, base + Target(step));
    steps_.push_back(step);
  }
  programs_.push_back(std::move(p));
  return static_cast<std::uint32_t>(programs_.size() - 1);
}

void CReportCalcPrograms::FitCells(std::size_t cells, std::size_t textBytes) {
  if (cells_.size() > cells) {
    // The cells cut off are counted as dead before they go, because Compact sees only the cells
    // that remain.
    for (std::size_t i = cells; i < cells_.size(); ++i) {
      if (cells_[i].kept != Kept::None) deadText_ += cells_[i].length;
      if (cells_[i].kept == Kept::Program) deadRefs_ += programs_[cells_[i].program].refCount;
    }
    cells_.resize(cells);
  }
  Compact();
  // Room for compiling every formula of a report at once the first time.
  if (texts_.empty()) {
    texts_.reserve(textBytes);
    cells_.reserve(cells);
    refs_.reserve(std::min<std::size_t>(cells, 1 << 20) * 4);
  }
}

// The texts and references of the cells back to back again, when the dead ones outweigh
// the live ones; the programs no cell runs any more go too.
void CReportCalcPrograms::Compact() {
  // Both conditions must hold: dead bytes make up at least half of the two pools, and dead text
  // bytes plus dead references number at least 65536. Small pools are therefore left alone.
  if (2 * deadText_ + 2 * deadRefs_ * sizeof(calc::CellRef) < texts_.size() + refs_.size() * sizeof(calc::CellRef) ||
      deadText_ + deadRefs_ < 65536)
    return;
  std::string texts;
  std::vector<calc::CellRef> refs;
  texts.reserve(texts_.size() - std::min(deadText_, texts_.size()));
  refs.reserve(refs_.size() - std::min(deadRefs_, refs_.size()));
  for (CellProgram& cell : cells_) {
    if (cell.kept == Kept::None) continue;
    const std::uint64_t text = texts.size();
    texts.append(texts_, cell.text, cell.length);
    cell.text = text;
    if (cell.kept != Kept::Program) continue;
    const std::uint64_t first = refs.size();
    const std::uint32_t count = programs_[cell.program].refCount;
    refs.insert(refs.end(), refs_.begin() + static_cast<std::ptrdiff_t>(cell.refs),
                refs_.begin() + static_cast<std::ptrdiff_t>(cell.refs + count));
    cell.refs = first;
  }
  texts_.swap(texts);
  refs_.swap(refs);
  deadText_ = deadRefs_ = 0;
  // Comes last, because the loop above still needs the old program numbers for the reference
  // counts.
  CompactPrograms();
}

void CReportCalcPrograms::CompactPrograms() {
  std::vector<std::uint32_t> renumbered(programs_.size(), UINT32_MAX);
  std::size_t used = 0;
  // Programs are numbered anew in the order in which the cells first use them; UINT32_MAX marks
  // those no cell runs.
  for (const CellProgram& cell : cells_)
    if (cell.kept == Kept::Program && renumbered[cell.program] == UINT32_MAX) renumbered[cell.program] = used++;
  if (used == programs_.size()) return;
  std::vector<Program> programs(used);
  for (std::size_t i = 0; i < programs_.size(); ++i)
    if (renumbered[i] != UINT32_MAX) programs[renumbered[i]] = std::move(programs_[i]);
  std::vector<Step> steps;
  std::vector<double> constants;
  std::vector<std::int64_t> millionths;
  for (Program& p : programs) {
    const std::uint64_t first = steps.size();
    for (std::size_t i = 0; i < p.stepCount; ++i) {
      Step step = steps_[p.firstStep + i];
      if (step.op == Op::Number) {
        const std::size_t index = constants.size();
        // Each Number step gets an entry of its own in the new pools, and the constant and its
        // millionths are added together so that one index serves both.
        constants.push_back(constants_[Target(step)]);
        millionths.push_back(constantMillionths_[Target(step)]);
        SetTarget(step, index);
      }
      steps.push_back(step);
    }
    p.firstStep = first;
  }
  for (CellProgram& cell : cells_)
    if (cell.kept == Kept::Program) cell.program = renumbered[cell.program];
  programs_.swap(programs);
  steps_.swap(steps);
  constants_.swap(constants);
  constantMillionths_.swap(millionths);
  // The shapes again, of the programs left.
  std::fill(slots_.begin(), slots_.end(), 0);
  shapes_ = 0;
  for (std::size_t i = 0; i < programs_.size(); ++i) {
    if (programs_[i].key.empty()) continue;
    SlotOf(programs_[i].key, programs_[i].hash) = static_cast<std::uint32_t>(i + 1);
    ++shapes_;
  }
}

// Returns the slot holding the program of this key, or the free slot where it belongs, which the
// caller recognises by 0 and may fill. The mask works because the table size is a power of two.
// The reference is valid until the table grows.
std::uint32_t& CReportCalcPrograms::SlotOf(std::string_view key, std::uint64_t hash) {
  if (slots_.empty()) slots_.resize(kFirstSlots);
  // Linear probing; the table is never more than half full, so a free slot ends the walk.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    std::uint32_t& slot = slots_[i];
    if (slot == 0) return slot;
    const Program& p = programs_[slot - 1];
    // The hash only saves comparing keys; two shapes with the same hash still get separate slots.
    if (p.hash == hash && p.key == key) return slot;
  }
}

void CReportCalcPrograms::GrowSlots() {
  std::vector<std::uint32_t> old(std::max(kFirstSlots, slots_.size() * 2));
  // The new table must be in place before the loop, since SlotOf probes slots_.
  old.swap(slots_);
  for (const std::uint32_t slot : old)
    if (slot != 0) SlotOf(programs_[slot - 1].key, programs_[slot - 1].hash) = slot;
}

std::shared_ptr<CalcOtherNumbers> CReportCalcPrograms::OtherNumbers(std::size_t designation,
                                                                    const CFormulaFileContext& located) {
  if (others_.size() <= designation) others_.resize(designation + 1);
  std::shared_ptr<CalcOtherNumbers>& kept = others_[designation];
  const formula::ReportCells cells = located.Cells();
  const bool plainTexts = KeepsPlainTexts(located);
  // The array is compared by identity, not by content. The kept object shares ownership of it, so
  // no other array can appear at the same address meanwhile.
  if (kept && kept->array == cells.cells && kept->columns == cells.columns && kept->rows == cells.rows &&
      kept->plainTexts == plainTexts)
    return kept;
  // A new object: a calculation still running with the one before keeps it.
  kept = std::make_shared<CalcOtherNumbers>();
  kept->array = cells.cells;
  kept->columns = std::max(cells.columns, 0);
  kept->rows = std::max(cells.rows, 0);
  kept->plainTexts = plainTexts;
  kept->numbers.assign(static_cast<std::size_t>(kept->columns) * static_cast<std::size_t>(kept->rows),
                       CalcCellNumber{});
  return kept;
}

std::shared_ptr<formula::FetchCache> CReportCalcPrograms::CarriedReports() {
  if (!carried_) carried_ = std::make_shared<formula::FetchCache>();
  // Runs on every request, before the cache is handed out; callers get the same cache object each
  // time.
  carried_->CarryOver();
  return carried_;
}

}  // namespace qvbb
