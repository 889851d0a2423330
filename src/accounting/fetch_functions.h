#pragma once
// The accounting fetch functions of formulas (CZwDataType::EvalFormulaFunction): the
// balances and amounts incurred of accounts over business months, amounts exchanged
// between two accounts, sub-account balance sums, account names and the context of the
// voucher being generated. Only reviewed lines (MK '4') of P0 or PM count.

#include <string>

class CCaculateChild;

namespace qvacc {

/// 0 when the name is not an accounting function (the engine asks the next module), 1
/// with the result text and type (4 number, 5 text), -1 with the evaluator's error set.
/// A database error fails -213 with a detail that names the function; nothing is raised.
[[nodiscard]] int EvalAccountingFunction(CCaculateChild& evaluator, const std::string& name,
                                         const std::string& args, std::string& result, int& resultType);

/// A number as the fetch functions return it: at most `maxDecimals` decimals without
/// trailing zeros below `minDecimals`, no separators, "0" for zero.
[[nodiscard]] std::string FetchNumberText(double value, int minDecimals, int maxDecimals);

}  // namespace qvacc
