/*
 * Resets ledger lines and folds one into another: movements add up but balances are replaced, so
 * lines must be accumulated in ledger order.
 */
#include "books/ledger_line.h"

void CLedgerLine::Clear() {
  ClearTexts();
  nDirection = 0;
  dDebit = dCredit = dBalance = 0;
}

void CLedgerLine::ClearTexts() {
  sYear.clear();
  sMonth.clear();
  sDay.clear();
  sVoucher.clear();
  sSummary.clear();
  sOperator.clear();
}

void CLedgerLine::Accumulate(const CLedgerLine& o) {
  dDebit += o.dDebit;
  dCredit += o.dCredit;
  // Already a running figure: debits 100 and 50 with balances 100 and 150 end at 150, not 250.
  dBalance = o.dBalance;
  nDirection = dBalance > 0.00001 ? 1 : dBalance < -0.00001 ? -1 : 0;
}

void CQuantityLedgerLine::Clear() {
  ClearTexts();
  // ClearTexts keeps this one, unlike in CLedgerLine.
  sOperator.clear();
  dDebitQty = dDebitAmount = dCreditAmount = dCreditQty = dBalanceAmount = dBalanceQty = 0;
}

void CQuantityLedgerLine::ClearTexts() {
  sYear.clear();
  sMonth.clear();
  sDay.clear();
  sVoucher.clear();
  sSummary.clear();
}

void CQuantityLedgerLine::Accumulate(const CQuantityLedgerLine& o) {
  dDebitQty += o.dDebitQty;
  dDebitAmount += o.dDebitAmount;
  dCreditAmount += o.dCreditAmount;
  dCreditQty += o.dCreditQty;
  // Replaced even by zero, so the last line accumulated decides both balances.
  dBalanceAmount = o.dBalanceAmount;
  dBalanceQty = o.dBalanceQty;
}
